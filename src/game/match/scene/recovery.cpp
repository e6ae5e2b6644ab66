#include "base/log.h"
#include "engine/assets/localization.h"
#include "engine/widgets/text.h"
#include "game/cards/panels/select_card_panel.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/timer_bar.h"
#include "game/match/input/player_controller.h"
#include "game/match/snapshot/match_snapshot.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/match/game_room_manager.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/online/match/room_properties.h"
#include "game/skills/action_manager.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "game/skills/skill_manager.h"
#include "game/ui/effects/vfx_manager.h"
#include "game/ui/input/extended_input_module.h"
#include "game/ui/popups/popup_manager.h"
#include "services/rooms/room_client.h"
#include "services/services.h"

namespace gemward {
namespace {

// A failed save is tried again after this pause, for as long as this client is in the room.
constexpr float kSaveRetrySeconds = 2;

RoomClient& Rooms() { return Services::Get().rooms(); }
GameTurnMgr& Turns() { return *GameTurnMgr::instance; }

}  // namespace

// ---- Saving

void GameSceneMgr::SetSnapShot(bool needRecover) {
  LogInfo("[GameSceneMgr] SetSnapShot {} {}", roundNum, Turns().isRecovered);
  if (roundNum < 1 || !Turns().isRecovered) return;
  if (needRecover) {
    // This client's match is handed over to the snapshot from here until it has rebuilt from it too.
    if (!isWaitingRecover_) return;
    Turns().isRecovered = false;
    isRecoverSaveOut_ = false;
  }
  SaveSnapshot(needRecover);
}

// A repeat after a failure saves even though a recovery has already cleared `isRecovered`.
void GameSceneMgr::SaveSnapshot(bool needRecover) {
  if (IsSinglePlay() || !Rooms().isInRoom()) return;
  ++savesInFlight_;
  GameSparksManager::instance->SaveMatchSnapshot(roomName, ToText(MatchSnapshot::Take()),
                                                 {this, [this, needRecover](bool success, JsonView) {
                                                    OnSaveMatchSnapshotFinished(needRecover, success);
                                                  }});
}

void GameSceneMgr::OnSaveMatchSnapshotFinished(bool needRecover, bool success) {
  --savesInFlight_;
  if (!success) {
    LogWarning("[GameSceneMgr] OnSaveMatchSnapshotFinished Failed");
    StartRoutine(SaveAgainLater(needRecover));
    return;
  }
  LogInfo("[GameSceneMgr] OnSaveMatchSnapshotFinished {} {}", isWaitingRecover_, needRecover);
  if (needRecover) isRecoverSaveOut_ = true;
  // A routine save that completes now went out before the request, with the match as it was then; the save
  // that the request asks for raises the flag itself. Raising it for both would send the other player
  // fetching twice, perhaps the older snapshot first.
  if (!isWaitingRecover_ || !needRecover) return;
  if (IsMyTurn()) return SetRoomProperty(room_key::SnapshotReady(PlayerIdOf(Side::Mine)), true);
  // The other player holds the turn, so it rebuilds last: this client first rebuilds from its own snapshot.
  FetchSnapshotAndRecover();
}

Routine GameSceneMgr::SaveAgainLater(bool needRecover) {
  co_await Seconds(kSaveRetrySeconds);
  if (!Rooms().isInRoom() || HasEnded()) co_return;
  // A routine save is repeated only while this client's state can be trusted: one that has lost its
  // connection since would put its stale match over the snapshot that a recovery rebuilds from.
  needRecover ? SaveSnapshot(true) : SetSnapShot(false);
}

// On the opponent's turn each of its moves leaves a snapshot behind, so that a client that comes back while
// this one is gone finds the match as it was.
void GameSceneMgr::OnReplayCaughtUp() {
  if (IsSinglePlay() || HasEnded()) return;
  if (isRecoverSaveDue_) {
    isRecoverSaveDue_ = false;
    routineSave_.Stop();
    routineSave_ = StartRoutine(SaveWhenIdle(true));
  } else if (!IsMyTurn() && !isWaitingRecover_ && routineSave_.IsDone()) {
    routineSave_ = StartRoutine(SaveWhenIdle(false));
  }
}

Routine GameSceneMgr::SaveWhenIdle(bool needRecover) {
  co_await Until([this] { return (IsIdle() && savesInFlight_ == 0) || HasEnded(); });
  if (!HasEnded()) SetSnapShot(needRecover);
}

// ---- The connected player

void GameSceneMgr::OnEnemyRecoverStart(JsonView, int senderId) {
  LogInfo("[GameSceneMgr] opponent recovering {} {}", senderId == PlayerIdOf(Side::Mine),
          Turns().eventContentList.size());
  if (!IsFromPeer(senderId) || HasEnded()) return;
  // Before the first turn no snapshot holds the match, so none can be served: both end it now, rather than
  // leave the other player waiting for one.
  if (roundNum < 1) {
    Rooms().RaiseEvent(static_cast<uint8_t>(EventCode::EvEnemyRecoverFailed));
    return OnEnemyRecoverFailed({}, senderId);
  }
  // Both players were away at once, so both ask. The master client serves the snapshot when it kept its
  // scene; the other asks once more, in case its first request went out while the master was still away.
  if (!Turns().isRecovered) {
    if (isRejoin || isRebuilding_ || !Rooms().isMasterClient()) {
      if (!std::exchange(hasAskedAgain_, true))
        Rooms().RaiseEvent(static_cast<uint8_t>(EventCode::EvEnemyRecoverStart));
      return;
    }
    // A request repeated while this client serves the last one changes nothing.
    if (isWaitingRecover_) return;
    Turns().isRecovered = true;
  }
  isWaitingRecover_ = true;
  ShowBlockPopup(Translate("GameScene/EnemyRecovering_Text"));
  if (IsMyTurn()) {
    StartRoutine(WaitCurrentActionFinish());
  } else if (Turns().IsIdle()) {
    SetSnapShot(true);
  } else {
    isRecoverSaveDue_ = true;
  }
}

Routine GameSceneMgr::WaitCurrentActionFinish() {
  ActionManager& actions = *ActionManager::instance;
  actions.ClearActionContentList();
  if (selectCardPanel->isSelecting()) selectCardPanel->Cancel();
  // A turn whose banner still shows here is not yet in the room: a snapshot saved now would send the
  // rejoining player back into the turn before, with the room saying that it is still that player's.
  co_await Until([this] { return HasEnded() || roundNum < 1 || room_->GetTurnData(roundNum).has_value(); });
  co_await Until([&actions] { return !actions.isActionDoing(); });
  co_await Until([&actions] { return actions.isQueueEmpty(); });
  if (!isWaitingRecover_) co_return;
  actions.OnDisconnectPhoton();
  SetSnapShot(true);
}

void GameSceneMgr::OnEnemyRecoverEnd(JsonView, int senderId) {
  if (!IsFromPeer(senderId)) return;
  const bool wasServing = std::exchange(isWaitingRecover_, false);
  isRecoverSaveDue_ = false;
  // The opponent rebuilt from a snapshot that it found saved before this client's was out, as when its
  // request crossed a ready flag: that request is spent. This client's match has stood still behind the popup
  // since the request came, and the opponent's next moves come after this, so it goes on with that match.
  if (wasServing && !isRecoverSaveOut_ && !Turns().isRecovered && !Turns().isDisconnecting) {
    LogInfo("[GameSceneMgr] The opponent rebuilt before this client's snapshot was out");
    Turns().isRecovered = true;
  }
  // The opponent may end its part before this client has rebuilt: until then its match is stale, and a move
  // made on it would reach the opponent and then vanish here under the snapshot.
  if (Turns().isRecovered) HideBlockPopup();
}

void GameSceneMgr::OnEnemyRecoverFailed(JsonView, int senderId) {
  if (!IsFromPeer(senderId) || HasEnded()) return;
  isWaitingRecover_ = false;
  isRecoverSaveDue_ = false;
  HideBlockPopup();
  const bool hasBegun = roundNum > 0;
  if (hasBegun) {
    ApplyConceal(false);
  } else {
    GameEnd(EndGameState::Suspend, false);
  }
  PopupManager::instance->ShowNotice(Translate("GameScene/GameCantStart_text"),
                                     hasBegun ? Action() : WhileAlive(this, [this] { LeaveGameScene(); }));
  playerController->SetInputLayer(PlayerController::InputLayer::Other);
}

void GameSceneMgr::OnNonOwnerRecoverStart(JsonView, int senderId) {
  if (!IsFromPeer(senderId)) return;
  LogInfo("[GameSceneMgr] OnNonOwnerRecoverStart");
  FetchSnapshotAndRecover();
}

void GameSceneMgr::ShowBlockPopup(const std::string& content) {
  if (timebar) timebar->StopCountDown(false);
  blockPopupText_->SetText(content);
  blockPopup_->SetActive(true);
  playerController->SetInputLayer(PlayerController::InputLayer::Other);
}

void GameSceneMgr::HideBlockPopup() {
  if (!blockPopup_->activeSelf()) return;
  blockPopup_->SetActive(false);
  if (!HasEnded()) playerController->SetInputLayer(PlayerController::InputLayer::BattleGround);
}

// ---- Rebuilding

// One fetch at a time, and none while a rejoin rebuilds: a flag that goes up again meanwhile would lay a
// second rebuild over the first, or over a scene that is still being built. The flag may also go up again
// once the rebuild is done, as when saves that were tried again land late: that fetch finds nothing to do.
void GameSceneMgr::FetchSnapshotAndRecover() {
  if (isFetchingSnapshot_ || isRebuilding_) return;
  isFetchingSnapshot_ = true;
  GameSparksManager::instance->GetMatchSnapshot(roomName,
                                                {this, [this](bool success, JsonView data) {
                                                   isFetchingSnapshot_ = false;
                                                   if (isRebuilding_ || (!isRejoin && Turns().isRecovered))
                                                     return LogInfo("[GameSceneMgr] Already rebuilt");
                                                   if (isRejoin) return RecoverBySnapShot(success, data);
                                                   RecoverBySnapShotInGame(success, data);
                                                 }});
}

void GameSceneMgr::OnRecoverFailed() {
  Rooms().RaiseEvent(static_cast<uint8_t>(EventCode::EvEnemyRecoverFailed));
  CallOff("GameScene/Recover_Failed_Text", false);
}

std::optional<Json> GameSceneMgr::SnapshotToResume(bool result, JsonView data, std::string_view purpose) {
  if (HasEnded()) return std::nullopt;
  std::optional<Json> snapshot = result ? ParseJson(data["snapshotJson"].String()) : std::nullopt;
  if (!snapshot || !snapshot->is_object()) {
    LogWarning("[GameSceneMgr] No snapshot to {}", purpose);
    OnRecoverFailed();
    return std::nullopt;
  }
  if (!Rooms().isInRoom() || !Rooms().otherPlayer()) {
    OnPlayerNotInRoom();
    return std::nullopt;
  }
  SetRoomProperty(room_key::SnapshotReady(PlayerIdOf(Side::Enemy)), false);
  return snapshot;
}

void GameSceneMgr::RecoverBySnapShotInGame(bool result, JsonView data) {
  const std::optional<Json> snapshot = SnapshotToResume(result, data, "recover from");
  if (!snapshot) return;
  GameTurnMgr& turns = Turns();
  turns.SetActionCount(std::max(ActionCountExtension::GetActionCount(), 0), true);
  LogDebug("[GameSceneMgr] Snapshot {}", ToText(MatchSnapshot::SeenBy(*snapshot, PlayerIdOf(Side::Mine))));

  // Whatever was under way belongs to the state that is being replaced.
  turns.eventContentList.clear();
  turns.isEventOnGoing = false;
  turns.ClearCachedEvent();
  ActionManager::instance->OnDisconnectPhoton();
  // A skill still on its way, as one that a replayed move began, would land on the rebuilt match.
  SkillManager::instance->StopAllRoutines();
  ChampSkillManager::instance->AbandonUses();
  VFXManager::instance->CancelSkillVfx();
  MatchHold::AbandonAll();
  endingTurn_.Stop();
  playerController->OnRecover();
  ToggleEmotePanel(false);
  if (selectCardPanel->isSelecting()) selectCardPanel->CancelWithoutCallback();
  for (const Side side : kSides) isStartDrawn[side] = true;
  room_->StampLostFirstTurn(JsonView(*snapshot)["firstPlayerId"].Int(turns.firstPlayerId));
  roundNum = TurnExtension::GetRoundNum();

  MatchSnapshot::RestoreInGame(*snapshot);

  const int ownCountBefore = myDisconnectCount;
  enemyDisconnectCount =
      RoomProperties().Get<int32_t>(room_key::DisconnectCount(PlayerIdOf(Side::Enemy))).value_or(0);
  myDisconnectCount =
      RoomProperties().Get<int32_t>(room_key::DisconnectCount(PlayerIdOf(Side::Mine))).value_or(0);

  turns.isRecovered = true;
  recoveryWait_.Stop();
  turns.currentPlayerId = TurnExtension::GetCurrentPlayerId();
  isOnEndingTurn_ = false;
  room_->RecoverTurn();
  LogInfo("[GameSceneMgr] RecoverTurn {} {}", isWaitingRecover_, IsMyTurn());
  if (!IsMyTurn()) SetRoomProperty(room_key::SnapshotReady(PlayerIdOf(Side::Mine)), true);
  turns.SendActionImmediately(EventCode::EvEnemyRecoverEnd);
  if (myDisconnectCount != ownCountBefore) StartRoutine(ShowMyDisconnectCount());
  if (!isWaitingRecover_) HideBlockPopup();
  playerController->SetInputLayer(PlayerController::InputLayer::BattleGround);
  *ExtendedInputModule::blockInput = false;
}

}  // namespace gemward
