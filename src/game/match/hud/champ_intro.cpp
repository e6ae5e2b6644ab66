/*
 * Runs the versus screen: LoadPlayerInfo fills both sides' views from the match and triggers the
 * clip, whose last event starts RevealBoard. That routine fades the shade out while the board's
 * canvas fades in, then shows the champions' values and has the match draw the first cards.
 * ShowBattleState and FadeOutShade also work on their own, for a match that skips the intro.
 */
#include "game/match/hud/champ_intro.h"

#include "engine/assets/binder.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/board/champion.h"
#include "game/data/champions/champion_data.h"
#include "game/data/profile/player_profile.h"
#include "game/match/game_scene_mgr.h"
#include "game/ui/items/rank_badge.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

constexpr float kLingerSeconds = 1.5f;
constexpr float kBeforeDrawSeconds = 0.5f;
constexpr char kIntroState[] = "Intro";

}  // namespace

REGISTER_TYPE(ChampIntro);

void ChampIntro::PlayerView::Describe(Binder& binder) {
  FIELDS(name, title, champName, rank, champImage, champFrame, playFirstCG);
}

void ChampIntro::Describe(Binder& binder) {
  FIELDS(players_, anim_, shade_, whoPlayerFirstShowSpd_, canvasFadeOutSpd_);
  METHOD(StartShowingWhoPlayFirst);
  METHOD(OnChampionIntroAnimationEnded);
  METHOD(PlaySFX);
}

void ChampIntro::SetChampFrame(const Sprite& frame) {
  for (const Side side : kSides) players_[side].champFrame->sprite = frame;
}

void ChampIntro::LoadPlayerInfo() {
  // The match must already hold both profiles and both champions, since they are read here without
  // a check.
  const GameSceneMgr& match = *GameSceneMgr::instance;
  for (const Side side : kSides) {
    const PlayerView& view = players_[side];
    const PlayerProfile& profile = match.profile(side);
    const ChampionData& champion = *match.champion(side).GetChampData();
    view.name->SetText(profile.playerName);
    view.title->SetText(profile.GetPlayerTitle());
    view.rank->Show(profile);
    view.champName->SetTerm(champion.TermOf("Name"));
    view.champImage->sprite = champion.portrait;
  }
  // Only the clip's last event reveals the board, so without the clip the board is revealed at once.
  if (anim_ && anim_->HasState(kIntroState)) {
    anim_->SetTrigger("StartIntro");
  } else {
    StartRoutine(RevealBoard());
  }
}

void ChampIntro::StartShowingWhoPlayFirst() {
  players_[SideOf(GameSceneMgr::instance->isPlayerPlayFirst)].playFirstCG->FadeTo(1, whoPlayerFirstShowSpd_);
}

void ChampIntro::PlaySFX(const std::string& name) { SoundManager::instance->PlaySFX(name); }

Routine ChampIntro::RevealBoard() {
  co_await Seconds(kLingerSeconds);
  GameSceneMgr& match = *GameSceneMgr::instance;
  PlaySFX("VS_ground");
  for (const Side side : kSides) match.champion(side).GetComponent<Animator>()->SetTrigger("GoToStartPos");
  // Both fades take canvasFadeOutSpd_ seconds and run together, so awaiting the shade's covers the
  // canvas's too.
  match.dynamicsCanvasCG->alpha = 0;
  match.dynamicsCanvasCG->FadeTo(1, canvasFadeOutSpd_);
  co_await FadeOutShade(canvasFadeOutSpd_);
  ShowBattleState();
  co_await Seconds(kBeforeDrawSeconds);
  match.InitialDraw();
}

void ChampIntro::ShowBattleState() {
  const GameSceneMgr& match = *GameSceneMgr::instance;
  // After the intro the fade has already brought this to 1, but a restored match has had no such
  // fade.
  match.dynamicsCanvasCG->alpha = 1;
  for (const Side side : kSides) match.champion(side).ShowIconNVal();
}

Tween ChampIntro::FadeOutShade(float seconds) {
  return shade_->FadeTo(0, seconds).Ease(Ease::Linear).OnComplete(this, [this] {
    // The animator may be missing, as LoadPlayerInfo allows for. The shade's node goes inactive
    // only now, since it has to stay active to be seen fading.
    if (anim_) anim_->SetEnabled(false);
    shade_->node().SetActive(false);
  });
}

}  // namespace gemward
