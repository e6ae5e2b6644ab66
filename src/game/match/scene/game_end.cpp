/*
 * Ends a match by a result, a concession or a call-off, and takes the player back to the menus. A
 * concession travels as a move: ApplyConceal sends it and OnConceal turns it into a result for
 * GameEnd. GameEnd and CallOff both return early once the match has ended and both shut the
 * controls through CloseBattleControls. GameEnd then leaves the room and fells the loser in
 * FinishMatch, while CallOff leaves the room at once and shows a notice that leads to
 * LeaveGameScene.
 */
#include "base/log.h"
#include "engine/assets/localization.h"
#include "engine/core/clock.h"
#include "engine/core/enum_names.h"
#include "engine/widgets/canvas_group.h"
#include "game/ai/single_play_mode_manager.h"
#include "game/board/champion.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/end_turn_button.h"
#include "game/match/hud/in_game_main_menu.h"
#include "game/match/hud/timer_bar.h"
#include "game/match/input/player_controller.h"
#include "game/menus/story/story_manager.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/match/game_room_manager.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/online/match/room_launcher.h"
#include "game/online/platform/flurry_manager.h"
#include "game/skills/action_manager.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

constexpr int64_t kMillisPerSecond = 1000;

// The tutorial state in which a new player comes out of each tutorial match, to be led on in the main menu.
constexpr std::pair<std::string_view, int> kFirstRunExits[] = {{"Tutorial1", 1}, {"Tutorial2", 9}};

const char* SceneAfterStory(std::string_view storyId) {
  // Story and state must match as a pair: Tutorial1 in state 1 leads to the main scene, but
  // Tutorial1 in state 9 leads to the story scene. The profile has to be up to date before this is
  // asked.
  const std::pair exit(storyId, GameSaveManager::instance->playerProfile.tutorialState);
  return std::ranges::count(kFirstRunExits, exit) > 0 ? kMainScene : kStoryScene;
}

void LeaveFor(const char* scene) {
  SceneLoader::instance->LoadScene(scene, {.loadingMode = LoadingMode::Short});
}

}  // namespace

// Only announces the concession; the result is set in OnConceal. The flag names the side that
// gives up, not the one that sends.
void GameSceneMgr::ApplyConceal(bool isMine) {
  if (HasEnded()) return;
  FlurryManager::LogEvent(FlurryManager::KEY_CONCEAL);
  GameTurnMgr::instance->SendNonRoomCacheAction(EventCode::EvConceal,
                                                JsonObject{{"whoConceal", PlayerIdOf(SideOf(isMine))}});
}

void GameSceneMgr::OnConcealClicked() {
  if (roundNum > 0 && !HasEnded()) inGameMainMenu_->ConcealOnClick();
}

// The opponent concedes for this player only when this client is gone from the match (away, waiting for the
// match to be recovered, or having given the recovery up), or when the opponent's champion skill has won the
// match by its condition, as this client sees once it has replayed what came before.
void GameSceneMgr::OnConceal(JsonView move, int senderId) {
  const std::optional<int> id = move["whoConceal"].AsInt();
  // A missing id is an empty optional, which differs from both player ids, so it is turned away
  // here and the dereference below has a value.
  if (id != PlayerIdOf(Side::Mine) && id != PlayerIdOf(Side::Enemy)) {
    return LogWarning("[GameSceneMgr] A concession names no player of this match");
  }
  const bool isMine = IsMine(SideOfPlayer(*id));
  const GameTurnMgr& turns = *GameTurnMgr::instance;
  const bool isAway = turns.isDisconnecting || !turns.isRecovered || isRejoin || isRebuilding_;
  if (isMine && IsFromPeer(senderId) && !isAway) return void(StartRoutine(WeighConcession()));
  GameEnd(isMine ? EndGameState::Lose : EndGameState::Win, true);
}

Routine GameSceneMgr::WeighConcession() {
  // Moves received earlier may still be playing out and may complete the skill's condition, so the
  // skill is asked only once the match is idle. The match may also end during the wait, and then
  // there is nothing left to weigh.
  co_await Until([this] { return IsIdle() || HasEnded(); });
  if (HasEnded()) co_return;
  if (!ChampSkillManager::instance->skill(Side::Enemy).HasWon()) {
    co_return LogWarning("[GameSceneMgr] Refused the opponent's concession in this player's name");
  }
  GameEnd(EndGameState::Lose, true);
}

// The refused move is logged even after the match has ended, but the concession is sent only while
// it still runs. It names the opponent, so OnConceal makes it a win for this player.
void GameSceneMgr::EndByOpponentFault(std::string_view what, JsonView move) {
  LogWarning("[GameSceneMgr] Refused the opponent's {}, against the rules: {}", what, ToText(move.json()));
  if (HasEnded()) return;
  LogInfo("[GameSceneMgr] The opponent concedes by its fault");
  ApplyConceal(false);
}

void GameSceneMgr::GameEnd(EndGameState result, bool isConceal) {
  // The first result stands: a later concession or defeat changes neither finalResult nor the
  // logged events.
  if (HasEnded()) return;
  finalResult = result;
  LogDebug("[GameSceneMgr] The match ends: {}{}", EnumName(result), isConceal ? ", conceded" : "");
  CloseBattleControls();

  // A start time of zero means that none was recorded, and the length then keeps the value it had.
  // Otherwise part seconds are dropped: 90999 milliseconds give 90.
  if (gameStartMillis_ != 0) {
    gameLength_ = static_cast<int>((Clock::Get().UnixMillis() - gameStartMillis_) / kMillisPerSecond);
  }
  FlurryManager::LogEvent(FlurryManager::KEY_GAME_LENGTH, {{"GameLength", std::to_string(gameLength_)}});
  if (result == EndGameState::Win) {
    FlurryManager::LogEvent(FlurryManager::KEY_WIN_GAME,
                            {{"DeckID", profile(Side::Mine).currentChoosingDeckID},
                             {"Condition", isConceal ? "Conceal" : "WinGame"}});
  }
  StartRoutine(FinishMatch(result));
  UpdateAfterGame();
}

void GameSceneMgr::CloseBattleControls() {
  // The state changes before onGameEnded runs, so listeners already find the match over. The
  // end-of-turn routine and the queued actions are stopped first, so that neither carries on
  // behind them.
  myGameState = GameState::EndGame;
  turnEnded = true;
  endingTurn_.Stop();
  ActionManager::instance->ClearActionContentList();
  onGameEnded();

  playerController->OnEndTurn();
  playerController->SetInputLayer(PlayerController::InputLayer::Other);
  ToggleEmotePanel(false);
  // The fade begun in FinishInitialDraw may still be running. Left alive, it would go on raising
  // the alpha, and its completion would let the buttons take input again.
  Tween::KillAll(overlayButtonCanvas_);
  overlayButtonCanvas_->alpha = 0;
  overlayButtonCanvas_->SetTakesInput(false);
  endTurnButton->SetHighLight(false);
  endTurnButton->SetInteractable(false);
  // There may be no time bar. This test comes last because the return must skip nothing but the
  // bar's own calls.
  if (!timebar) return;
  timebar->StopCountDown(false);
  timebar->StopLoadingIcon();
}

Routine GameSceneMgr::FinishMatch(EndGameState result) {
  // Whatever ended the match may still have to write the move from which the opponent learns of it.
  co_await EndOfFrame();
  // The cached moves have to go out before the room is left, or the opponent would not receive the
  // last of them.
  GameTurnMgr::instance->RaiseCachedEvent();
  GameTurnMgr::instance->LeaveRoom(true);
  // A suspended match ends here, with the room left but no champion shown as beaten.
  if (result == EndGameState::Suspend) co_return;

  if (result == EndGameState::Win && battleMode() == BattleMode::Story) {
    // The hook runs before the flag is first read, so a pause that it sets holds back the defeat
    // animation.
    SinglePlayModeManager::instance->OnBeforeWinGameAnim();
    co_await Until([this] { return !room_->pauseWinGameAnim; });
  }
  SoundManager::instance->PlaySFX("champExplode");
  // A side falls unless it is the winner: Win fells the enemy, Lose fells this player, and any
  // other result that gets this far fells both.
  const PerSide<bool> hasFallen{.mine = result != EndGameState::Win, .enemy = result != EndGameState::Lose};
  for (const Side side : kSides) {
    if (!hasFallen[side]) continue;
    champion(side).ResetHighlightState();
    champion(side).PlayDefeat();
  }
}

void GameSceneMgr::ShowCannotFindEnemy() { CallOff("GameScene/GameCantStart_text", true); }

void GameSceneMgr::OnPlayerNotInRoom() { CallOff("GameScene/NotInRoom_Text", false); }

// Ends the match without a result.
void GameSceneMgr::CallOff(std::string_view reasonTerm, bool closeRoom) {
  if (HasEnded()) return;
  // No result is set and FinishMatch is not started, so no defeat is played and the player leaves
  // by way of the notice.
  CloseBattleControls();
  GameTurnMgr::instance->LeaveRoom(closeRoom);
  PopupManager::instance->ShowNotice(Translate(reasonTerm), WhileAlive(this, [this] { LeaveGameScene(); }));
}

void GameSceneMgr::LeaveGameScene() {
  // Sets the flag and tests its old value in one step, so a second call neither fetches the record
  // nor loads a scene again.
  if (std::exchange(isLeavingGameScene_, true)) return;
  // A reconnection that never got back into the room leaves nothing for the menu to rejoin.
  if (RoomLauncher::instance) RoomLauncher::instance->isRejoining = false;
  // Training goes straight to the main scene without fetching the player's record.
  if (battleMode() == BattleMode::Training) return LeaveFor(kMainScene);
  const bool isStory = battleMode() == BattleMode::Story;
  if (isStory) StoryManager::instance->ClearCurrentStory();
  const auto onRecord = [this, isStory](bool success, JsonView record) {
    // The record is stored before the scene is chosen, because SceneAfterStory reads the tutorial
    // state from the profile. If the fetch fails, the old profile stays and the player leaves all
    // the same.
    if (success) GameSaveManager::instance->playerProfile.SetPlayerInfoByGSData(record, true);
    LeaveFor(isStory ? SceneAfterStory(storyId_) : kMainScene);
  };
  GameSparksManager::instance->GetPlayerInfo({this, onRecord});
}

}  // namespace gemward
