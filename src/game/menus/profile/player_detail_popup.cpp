/*
 * Shows a card for one player, with two configurable action buttons and a pair of buttons to
 * switch players. Setup stores the actions and decides which buttons appear, PlayerSetup fills in
 * the profile, and Show and FadeOut move the card in and out. The buttons work only once the card
 * has fully appeared. isShow_ stays true until a fade out has finished, and Setup relies on it to
 * leave a visible card's opacity alone.
 */
#include "game/menus/profile/player_detail_popup.h"

#include "engine/assets/binder.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/profile/player_profile.h"
#include "game/menus/profile/player_tier_badge.h"
#include "game/menus/profile/popup_parts.h"
#include "game/ui/controls/button_ex.h"

namespace gemward {
namespace {

constexpr float kFadeSeconds = .2f;

}  // namespace

REGISTER_TYPE(PlayerDetailPopup);

void PlayerDetailPopup::Describe(Binder& binder) {
  FIELDS(flash, mainGroup, bg, leftButton, rightButton, switchLeftButton, switchRightButton, closeButton,
         buttonGroup, profilePicImg, lvLabel, nameLabel, aliasLabel, idLabel, wonlostLabel, tierBadge);
}

Ref<PlayerDetailPopup> PlayerDetailPopup::Create(Node& parent) {
  return CreateStretched<PlayerDetailPopup>(parent, kTemplate);
}

void PlayerDetailPopup::Awake() {
  // The handlers are registered once and look up the stored action at each click, so Setup can
  // replace the actions without touching the buttons. The switch action receives true for left and
  // false for right.
  switchLeftButton->onClick.Add(this, [this] {
    if (onSwitchPlayer_) onSwitchPlayer_(true);
  });
  switchRightButton->onClick.Add(this, [this] {
    if (onSwitchPlayer_) onSwitchPlayer_(false);
  });
  leftButton->onClick.Add(this, [this] {
    if (onLeftClick_) onLeftClick_(playerProfile_);
  });
  rightButton->onClick.Add(this, [this] {
    if (onRightClick_) onRightClick_(playerProfile_);
  });
  closeButton->onClick.Add(this, [this] {
    if (isShow_) FadeOut(false);
  });
}

void PlayerDetailPopup::Setup(const std::string& leftText, ProfileAction onLeft, const std::string& rightText,
                              ProfileAction onRight, SwitchAction onSwitch) {
  onLeftClick_ = std::move(onLeft);
  onRightClick_ = std::move(onRight);
  onSwitchPlayer_ = std::move(onSwitch);
  if (const Ref<Text> label = leftButton->Label()) label->SetText(leftText);
  if (const Ref<Text> label = rightButton->Label()) label->SetText(rightText);
  // An empty action hides its button, so a caller leaves out a choice by passing none.
  leftButton->node().SetActive(static_cast<bool>(onLeftClick_));
  rightButton->node().SetActive(static_cast<bool>(onRightClick_));
  SetupSwitchButton(static_cast<bool>(onSwitchPlayer_));
  // A card already shown only changes its buttons; one to be shown waits for its fade.
  if (isShow_) return;
  mainGroup->alpha = 0;
  SetButtonsInteractable(false);
}

void PlayerDetailPopup::SetupSwitchButton(bool shown) {
  switchLeftButton->node().SetActive(shown);
  switchRightButton->node().SetActive(shown);
}

void PlayerDetailPopup::PlayerSetup(PlayerProfile* profile) {
  // Profiles are compared by address: passing the same object again does not refresh the labels,
  // even if its contents have changed. Only the pointer is kept, so the profile must stay alive
  // while the card can still pass it to a click action.
  if (!profile || profile == playerProfile_) return;
  playerProfile_ = profile;
  Fill();
}

// Names and titles are the player's own words: the labels show them as plain text.
void PlayerDetailPopup::Fill() {
  // Dereferenced without a check, which holds because PlayerSetup turns null away before it calls
  // this.
  const PlayerProfile& profile = *playerProfile_;
  nameLabel->SetText(profile.playerName);
  lvLabel->SetText(std::to_string(profile.playerLv));
  idLabel->SetText("ID: " + PlayerProfile::InGameIDString(profile.playerInGameID));
  aliasLabel->SetText(profile.GetPlayerTitle());
  tierBadge->Setup(&profile);
  profilePicImg->sprite = ProfileIconSprite(profile.currentIconID);
  // Only the number of wins is written, with no losses beside it.
  wonlostLabel->SetText(std::to_string(profile.winCount));
}

void PlayerDetailPopup::Show() {
  node().SetActive(true);
  isShow_ = true;
  // A fade out still under way would pull the same alpha back down, so it is stopped before the
  // new fade starts.
  fade_.Kill();
  fade_ = mainGroup->FadeTo(1, kFadeSeconds).OnComplete(this, [this] {
    mainGroup->alpha = 1;
    SetButtonsInteractable(true);
  });
}

void PlayerDetailPopup::FadeOut(bool shouldDestroy) {
  // Buttons are disabled at the start of the fade, not at its end, so a second click cannot start
  // another action while the card disappears.
  SetButtonsInteractable(false);
  fade_.Kill();
  fade_ = FadeAway(*this, *mainGroup, kFadeSeconds, shouldDestroy, [this] { isShow_ = false; });
}

void PlayerDetailPopup::SetButtonsInteractable(bool interactable) {
  // The close button is in the list too, so the card cannot be closed by it during a fade.
  for (const Ref<ButtonEx>& button :
       {leftButton, rightButton, switchLeftButton, switchRightButton, closeButton})
    button->interactable = interactable;
}

}  // namespace gemward
