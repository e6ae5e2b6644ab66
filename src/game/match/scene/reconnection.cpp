#include "base/log.h"
#include "engine/assets/localization.h"
#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/timer_bar.h"
#include "game/match/input/player_controller.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/online/match/room_launcher.h"
#include "game/online/match/room_properties.h"
#include "game/skills/action_manager.h"
#include "services/rooms/room_client.h"
#include "services/services.h"

namespace gemward {
namespace {

constexpr float kRetrySeconds = 1;
// Long enough to tell whether the opponent still sends its pulses.
constexpr float kListenSeconds = 2;
// For the other player's snapshot, which comes within seconds when that player is there to save it.
constexpr float kRecoveryWaitSeconds = 30;

RoomClient& Rooms() { return Services::Get().rooms(); }

}  // namespace

void GameSceneMgr::OnDisconnected() {
  LogInfo("[GameSceneMgr] Disconnected from the rooms");
  GameTurnMgr& turns = *GameTurnMgr::instance;
  if (IsSinglePlay() || turns.isDisconnecting) return;
  turns.isDisconnecting = true;
  StopOnlineCounter();
  recoveryWait_.Stop();
  // The menus reconnect on their own.
  if (HasEnded()) return;

  turns.isRecovered = false;
  Rooms().SetPlayerProperties(
      {{player_key::kIsRejoining, true}, {player_key::kCurrentScene, std::string("game")}});
  ShowBlockPopup(Translate("GameScene/Reconnecting_Text"));
  // Counted moves that arrive again after the reconnection are old until the count is back where it was.
  turns.SetActionCount(turns.GetActionCount(), true);
  turns.SetActionCount(0, false);
  ActionManager::instance->OnDisconnectPhoton();
  if (CheckIsReachedMaxDisconnectCount()) return;
  StartRoutine(Reconnect());
}

Routine GameSceneMgr::Reconnect() {
  isReconnectingGameTurnMgr_ = true;
  const GameConfigData& config = GameConfigData::Get();
  for (int retryCount = 0; !Rooms().isConnected(); ++retryCount) {
    if (retryCount >= config.enemyQuitGameLimit || HasEnded()) {
      LogWarning("[GameSceneMgr] Reconnection fail.");
      isReconnectingGameTurnMgr_ = false;
      co_return OnPlayerNotInRoom();
    }
    LogInfo("[GameSceneMgr] ReconnectAndRejoin. Try{}", retryCount);
    GameSparksManager::instance->Reconnect();
    RoomLauncher::instance->ReconnectAndRejoin();
    co_await Seconds(kRetrySeconds);
  }

  for (int retryJoinRoomCount = 0; !Rooms().isInRoom(); ++retryJoinRoomCount) {
    if (retryJoinRoomCount >= config.enemyRejoinRoomLimit || HasEnded()) {
      isReconnectingGameTurnMgr_ = false;
      co_return OnPlayerNotInRoom();
    }
    co_await Seconds(kRetrySeconds);
  }
  isReconnectingGameTurnMgr_ = false;
  GameTurnMgr::instance->isDisconnecting = false;
  const net::RoomPlayer* other = Rooms().otherPlayer();
  if (other && !other->isInactive) {
    StartRoutine(PrepareForRecoverInGame());
  } else {
    EnemyOnlineCounter();
    FetchSnapshotAndRecover();
  }
}

Routine GameSceneMgr::PrepareForRecoverInGame() {
  EnemyOnlineCounter();
  co_await Seconds(kListenSeconds);
  // A save of this client's that the backend has yet to take holds its match from before the drop, which
  // the opponent may since have moved on: landing after the opponent's snapshot, it would take its place.
  // The backend answers each request in the end, if only with a time-out.
  co_await Until([this] { return savesInFlight_ == 0 || HasEnded(); });
  LogInfo("[GameSceneMgr] PrepareForRecoverInGame {}", isEnemyNotConnecting());
  // While this client listened, the opponent may have served the snapshot already, or raised its ready flag
  // for the fetch still under way, or the connection may have gone again: a request now would only make the
  // opponent rebuild over a match that goes on.
  const GameTurnMgr& turns = *GameTurnMgr::instance;
  if (HasEnded() || turns.isRecovered || turns.isDisconnecting || isFetchingSnapshot_) co_return;
  if (TurnExtension::GetRoundNum() <= 0) {
    Rooms().RaiseEvent(static_cast<uint8_t>(EventCode::EvEnemyRecoverFailed));
    co_return OnPlayerNotInRoom();
  }
  if (isEnemyNotConnecting()) co_return FetchSnapshotAndRecover();
  hasAskedAgain_ = false;
  Rooms().RaiseEvent(static_cast<uint8_t>(EventCode::EvEnemyRecoverStart));
  recoveryWait_ = StartRoutine(BoundRecoveryWait());
}

Routine GameSceneMgr::BoundRecoveryWait() {
  co_await Seconds(kRecoveryWaitSeconds);
  if (HasEnded() || GameTurnMgr::instance->isRecovered) co_return;
  LogWarning("[GameSceneMgr] No snapshot came for the recovery");
  OnRecoverFailed();
}

}  // namespace gemward
