/*
 * Takes a finished match from its result to the result screen. UpdateAfterGame reports the result
 * to the backend, OnAddEXPFinished turns the reply into profile values, rewards and a filled
 * result page, and ShowResult plays the victory or defeat effect before it opens that page. The
 * report and the effect run apart, since ShowResult starts from the end of the death animation.
 * They meet at isResultSaved_, for which ShowResult waits; it is set by a saved reply, or at once
 * for a training match.
 */
#include "engine/assets/localization.h"
#include "engine/core/latch.h"
#include "game/ai/single_play_mode_manager.h"
#include "game/cards/panels/card_preview_controller.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/player_info.h"
#include "game/match/result/battle_result_page.h"
#include "game/match/tutorial/tutorial_game_manager.h"
#include "game/menus/story/story_manager.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/match/game_room_manager.h"
#include "game/ui/animation/animation_listener.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

using EndGameState = GameSceneMgr::EndGameState;

// What the backend calls a result.
int ResultCode(EndGameState result) {
  // Suspend is 2, a win 1 and a loss 0; any result other than Suspend and Win is reported as 0
  // too.
  if (result == EndGameState::Suspend) return 2;
  return result == EndGameState::Win ? 1 : 0;
}

// The result page counts up from these.
void SetValuesBeforeMatch(PlayerProfile& profile, JsonView reply, BattleMode mode) {
  // The state before the match is the new total less the gain: a latestEXP of 530 with an addEXP
  // of 30 gives 500.
  profile.SetTotalEXP(reply["latestEXP"].Int() - reply["addEXP"].Int());
  // A score or coin total that the reply leaves out stays as the profile has it, since there is
  // nothing to take the gain from.
  if (const auto score = reply["latestRankScore"].AsInt())
    profile.SetRankScore(*score - reply["addRankScore"].Int());
  if (const auto coins = reply["latestGoldCoin"].AsInt())
    profile.playerCoin = *coins - reply["addGoldCoin"].Int();
  if (const auto streak = reply["winStreakTemp"].AsInt()) profile.SetWinStreak(*streak, mode);
}

void SetValuesAfterMatch(PlayerProfile& profile, JsonView reply, BattleMode mode) {
  profile.SetTotalEXP(reply["latestEXP"].Int());
  if (const auto streak = reply["latestWinStreak"].AsInt()) profile.SetWinStreak(*streak, mode);
  if (const auto score = reply["latestRankScore"].AsInt()) profile.SetRankScore(*score);
  // The current value is the fallback, so a reply without this field does not set the count to
  // zero.
  profile.playerCoin = reply["latestGoldCoin"].Int(profile.playerCoin);
  profile.playerSilverCoin = reply["latestSilverCoin"].Int(profile.playerSilverCoin);
  profile.battleCount = reply["battleCount"].Int(profile.battleCount);
  profile.winCount = reply["winCount"].Int(profile.winCount);
}

// Adds on top of what the profile holds, so it must run after SetValuesAfterMatch, which would
// overwrite coins added before it.
void ClaimItem(const RewardData& reward) {
  GameSaveManager& save = *GameSaveManager::instance;
  PlayerProfile& profile = save.playerProfile;
  switch (reward.itemType) {
    case ItemType::Diamond: profile.playerCrystal += reward.quantity; break;
    case ItemType::Gold: profile.playerCoin += reward.quantity; break;
    case ItemType::SilverCoin: profile.playerSilverCoin += reward.quantity; break;
    case ItemType::Dust: profile.SetPlayerDust(profile.GetPlayerDust() + reward.quantity); break;
    case ItemType::Card: save.AddOwnCard(reward.itemInfo, reward.quantity); break;
    default: profile.AddOwnedItem(reward.itemType, reward.itemID, reward.quantity);
  }
}

}  // namespace

// Also the retry path: the notice for a failed request calls it again, so it must be able to run
// more than once for one match. finalResult must be set by then, as the battle branch dereferences
// it.
void GameSceneMgr::UpdateAfterGame() {
  if (battleMode() == BattleMode::Training) {
    isResultSaved_ = true;
    return;
  }
  PopupManager::instance->ShowLoading();
  if (battleMode() == BattleMode::Story) {
    const StoryManager& story = *StoryManager::instance;
    return GameSparksManager::instance->UpdatePlayerAfterStory(
        story.currentStoryID, story.currentStoryLevel, finalResult == EndGameState::Win,
        info(Side::Mine).GetCoinAmount(), {this, &GameSceneMgr::OnAddEXPFinished});
  }
  const GameRoomManager::PlayerData& mine = room_->myPlayerData;
  const GameRoomManager::PlayerData& enemy = room_->opponentPlayerData;
  GameSparksManager::instance->UpdatePlayerAfterBattle(
      battleMode(), ResultCode(*finalResult), mine.champID, mine.GetDeckColorListString(), enemy.champID,
      enemy.GetDeckColorListString(), enemyProfile_->playerInGameID, enemyProfile_->playerName, gameLength_,
      roomName, info(Side::Mine).GetCoinAmount(), {this, &GameSceneMgr::OnAddEXPFinished});
}

void GameSceneMgr::OnAddEXPFinished(bool success, JsonView data) {
  PopupManager::instance->DismissLoading();
  if (!success) {
    PopupManager::instance->ShowNotice(
        GameSparksManager::GetResultMessage(data, Translate("Menu/ConfirmNetwork_Text")),
        WhileAlive(this, [this] { UpdateAfterGame(); }));
    return;
  }

  StoryManager::ForgetRecoverStory();
  const BattleMode mode = battleMode();
  PlayerProfile& myProfile = GameSaveManager::instance->playerProfile;
  gains_ = {data["addEXP"].Int(), data["addGoldCoin"].Int(), data["addRankScore"].Int()};
  if (mode == BattleMode::Ranking) myProfile.getExp = gains_.addEXP;

  const std::vector<RewardData> rewards = RewardData::ListFromJson(data["rewards"]);
  // The coins among the rewards come on top of the new total, and the page counts them too.
  for (const RewardData& reward : rewards) {
    if (reward.itemType == ItemType::Gold) gains_.addGoldCoin += reward.quantity;
  }
  // The page must be filled between the two calls: with 120 coins after the match and 20 gained,
  // Init sees a profile with 100, and only then does the profile move on to 120 and take the
  // rewards.
  SetValuesBeforeMatch(myProfile, data, mode);
  battleResultPage_->Init(room_->myPlayerData.champID, myProfile, mode, rewards);
  SetValuesAfterMatch(myProfile, data, mode);
  std::ranges::for_each(rewards, ClaimItem);
  // Last, since it lets ShowResult go on to a page that Init must have filled.
  isResultSaved_ = true;
}

void GameSceneMgr::OnDeathAnimationEnded() {
  // finalResult is tested first, so a death animation that ends before there is a result does not
  // use up the flag, and a second one afterwards does not start a second ShowResult.
  if (finalResult && !std::exchange(deathAnimationPlayed_, true)) StartRoutine(ShowResult());
}

Routine GameSceneMgr::ShowResult() {
  const bool isVictory = finalResult == EndGameState::Win;
  previewController->HideHandCardPreview();
  co_await Until([this] { return isResultSaved_; });
  if (isVictory && battleMode() == BattleMode::Story) {
    SinglePlayModeManager::instance->OnBeforeShowWinResultAnim();
    co_await Until([this] { return !room_->pauseWinGameResult; });
  }
  co_await LoadResultEffect(isVictory);
  // A tutorial has no result page: it goes on to what comes after it.
  if (TutorialGameManager::instance) co_return TutorialGameManager::instance->OnResultEffectPlayed();

  // Whatever is not a win, Suspend included, is shown as a loss.
  battleResultPage_->ShowResult(isVictory ? EndGameState::Win : EndGameState::Lose,
                                battleMode() == BattleMode::Ranking, gains_.addRankScore, gains_.addEXP,
                                gains_.addGoldCoin, info(Side::Mine).GetCoinAmount(), battleMode());
}

// Ends at the effect's first event, or at once when there is no effect.
Routine GameSceneMgr::LoadResultEffect(bool isVictory) {
  SoundManager::instance->StopBGM();
  const auto load = AssetBundleManager::instance->LoadAssetFromBundle<Template>(
      isVictory ? "BattleVictory" : "BattleDefeated", "game_battle");
  co_await load;
  const Template effect = load.asset();
  // A missing template ends only the effect; ShowResult still goes on.
  if (!effect) co_return;

  SoundManager::instance->PlaySFX(isVictory ? winBgmName_ : loseBgmName_);
  // Only a clip's event leads on, so an effect without one is shown and passed at once.
  const Ref<AnimationListener> listener = Instantiate<AnimationListener>(effect, battleResultEffectRT_);
  if (!listener || !listener->animator) co_return;
  const Latch cue;
  listener->callStringEventCallback = cue;
  co_await cue;
}

}  // namespace gemward
