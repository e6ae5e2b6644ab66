/*
 * Shows a player's card with a battle button, and slides it in and out. Show fills the card,
 * stores both actions and starts the animations; FadeOut plays them in reverse and runs the stored
 * fade-out action. Both go through PlayDeckSelection for the animator and Slide for the card, and
 * neither waits for the motion to end, so isShow_ changes while things still move.
 */
#include "game/menus/friends/select_deck_panel.h"

#include "engine/assets/binder.h"
#include "engine/motion/animator.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/profile/player_profile.h"
#include "game/menus/profile/player_tier_badge.h"
#include "game/menus/profile/popup_parts.h"

namespace gemward {
namespace {

constexpr float kSlideSeconds = .5f;
constexpr float kInfoShownY = 90;
constexpr float kTierShownY = -100;
constexpr float kInfoHiddenY = 1190;
constexpr float kTierHiddenY = 1000;

// One animation serves both ways: direction 1 sets speed 1 and hands 0 to Play, and -1 sets speed
// -1 and hands it 1. A panel without an animator skips this and still slides.
void PlayDeckSelection(const Ref<Animator>& animator, float direction) {
  if (!animator) return;
  animator->SetFloat("direction", direction);
  animator->speed = direction;
  animator->Play("DeckSelectionIn", direction > 0 ? 0 : 1);
}

}  // namespace

REGISTER_TYPE(SelectDeck_Panel);

void SelectDeck_Panel::Describe(Binder& binder) {
  FIELDS(animator, battleBtn, playerInfoRoot, playerTierRoot, profilePicImg, lvLabel, nameLabel, aliasLabel,
         idLabel, winLabel, loseLabel, playerInfoBgGroup, fitframe, tierBadge);
}

Ref<SelectDeck_Panel> SelectDeck_Panel::Create(Node& parent) {
  return CreateStretched<SelectDeck_Panel>(parent, kTemplate);
}

// The listener is added once and looks up the action at the click, so each Show replaces the
// action instead of stacking another listener.
void SelectDeck_Panel::Awake() {
  battleBtn->onClick.Add(this, [this] {
    if (battlebtnOnClick) battlebtnOnClick();
  });
}

void SelectDeck_Panel::Show(const PlayerProfile* profile, Action onBattle, Action onFadeOut) {
  node().SetActive(true);
  SetupPlayerPanel(profile);
  battlebtnOnClick = std::move(onBattle);
  fadeOutCallBack = std::move(onFadeOut);
  PlayDeckSelection(animator, 1);
  Slide(kInfoShownY, kTierShownY, 1);
  isShow_ = true;
}

void SelectDeck_Panel::FadeOut() {
  PlayDeckSelection(animator, -1);
  Slide(kInfoHiddenY, kTierHiddenY, 0);
  // Runs before isShow_ is cleared, so code in this action still sees the panel as shown.
  if (fadeOutCallBack) fadeOutCallBack();
  isShow_ = false;
}

// Each move starts from where the node stands at the call, and only y changes. On Show the info
// root goes to 90 and the tier root to -100; on FadeOut they go to 1190 and 1000, while both
// groups fade to 0.
void SelectDeck_Panel::Slide(float infoY, float tierY, float alpha) {
  const auto moveY = [this](const Ref<Node>& target, float y) {
    const Vec3 from = target->anchoredPosition;
    const Vec3 to{from.x, y, from.z};
    Tween::Between(this, from, to, kSlideSeconds, [target](Vec3 at) {
      // The node may be gone before the half second is over, so it is tested at each step.
      if (target) target->anchoredPosition = at;
    }).Ease(Ease::InOutQuad);
  };
  moveY(playerInfoRoot, infoY);
  moveY(playerTierRoot, tierY);
  playerInfoBgGroup->FadeTo(alpha, kSlideSeconds);
  fitframe->FadeTo(alpha, kSlideSeconds);
}

// The opponent's own words: the labels show them as plain text.
void SelectDeck_Panel::SetupPlayerPanel(const PlayerProfile* profile) {
  // Without a profile the card keeps its earlier contents, though Show still slides it in.
  if (!profile) return;
  nameLabel->SetText(profile->playerName);
  lvLabel->SetText(std::to_string(profile->playerLv));
  idLabel->SetText("ID: " + PlayerProfile::InGameIDString(profile->playerInGameID));
  aliasLabel->SetText(profile->GetPlayerTitle());
  tierBadge->Setup(profile);
  profilePicImg->sprite = ProfileIconSprite(profile->currentIconID);
  winLabel->SetText(std::to_string(profile->winCount));
  loseLabel->SetText("");
}

}  // namespace gemward
