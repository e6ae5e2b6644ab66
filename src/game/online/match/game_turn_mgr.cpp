#include "game/online/match/game_turn_mgr.h"

#include "base/log.h"
#include "engine/assets/binder.h"
#include "game/match/match_hold.h"
#include "game/online/match/game_turn_mgr_listener.h"
#include "game/online/match/room_launcher.h"
#include "game/online/match/room_properties.h"
#include "services/rooms/room_client.h"
#include "services/services.h"

namespace gemward {
namespace {

RoomClient& Rooms() { return Services::Get().rooms(); }

}  // namespace

REGISTER_TYPE(GameTurnMgr);

// Passes on what happens in the room of an online match.
class GameTurnMgr::RoomWatcher : public RoomListener {
 public:
  explicit RoomWatcher(GameTurnMgr& turns) : turns_(turns) {}

  void OnRoomEvent(const RoomEvent& event) override {
    if (event.senderId != turns_.opponentPlayerId()) {
      return LogWarning("[GameTurnMgr] Dropped a move of player {}, who is not in this match",
                        event.senderId);
    }
    turns_.OnEvent(static_cast<EventCode>(event.code), event.content, event.senderId);
  }

  void OnRoomPropertiesChanged(const net::Properties& changes) override {
    if (turns_.gameTurnMgrListener) turns_.gameTurnMgrListener->OnRoomPropertiesChanged(changes);
  }

  void OnRejoinFailed(net::RoomError error) override {
    LogWarning("[GameTurnMgr] The room did not take this client back: {}", static_cast<int>(error));
  }

  void OnDisconnected(DisconnectCause) override {
    if (turns_.gameTurnMgrListener) turns_.gameTurnMgrListener->OnDisconnected();
  }

 private:
  GameTurnMgr& turns_;
};

GameTurnMgr::GameTurnMgr() = default;
GameTurnMgr::~GameTurnMgr() = default;

void GameTurnMgr::Awake() {
  RoomTurnMgr::Awake();
  instance = this;
  if (singlePlayMode) return;
  // A client that rejoins carries on the room's count.
  actionCount_ = std::max(ActionCountExtension::GetActionCount(), 0);
  roomWatcher_ = std::make_unique<RoomWatcher>(*this);
  Rooms().AddListener(*roomWatcher_);
  if (RoomLauncher::instance)
    RoomLauncher::instance->onOtherPlayerDisconnected.Add(this, &GameTurnMgr::OtherPlayerDisconnected);
}

void GameTurnMgr::OnDestroy() {
  if (roomWatcher_) Rooms().RemoveListener(*roomWatcher_);
  if (RoomLauncher::instance) RoomLauncher::instance->onOtherPlayerDisconnected.RemoveOwner(this);
}

void GameTurnMgr::OtherPlayerDisconnected() {
  LogInfo("[GameTurnMgr] OtherPlayerDisconnected");
  if (gameTurnMgrListener) gameTurnMgrListener->OnOtherPlayerDisconnected();
}

void GameTurnMgr::LateUpdate() {
  Replay();
  // Once a frame, since moves arrive in batches.
  const std::optional<int> count = std::exchange(countToPublish_, std::nullopt);
  if (count && ActionCountExtension::GetActionCount() < *count) ActionCountExtension::AddActionCount(*count);
}

void GameTurnMgr::SetActionCount(int count, bool setLast) {
  actionCount_ = count;
  if (setLast) lastActionCount_ = count;
}

void GameTurnMgr::OnEvent(EventCode code, const Content& content, int senderId) {
  const bool isFromPeer = !singlePlayMode && senderId != myPlayerId();
  if (!IsDirect(code)) {
    const bool isOld = actionCount_++ < lastActionCount_;
    LogDebug("[GameTurnMgr] {}{} from {}: {}", isOld ? "Old Event: " : "", EnumName(code), senderId,
             content.value_or("null"));
    if (isOld) return;
    if (isFromPeer) countToPublish_ = actionCount_;
    // A client that has lost its match, or handed it over, takes up the moves again from the snapshot.
    if (!isRecovered || (gameTurnMgrListener && !gameTurnMgrListener->AcceptsCountedMoves())) {
      return LogDebug("[GameTurnMgr] Dropped {}, which reached no match", EnumName(code));
    }
  }

  std::optional<Json> json = content ? ParseJson(*content) : std::optional(Json());
  if (!json) return LogWarning("[GameTurnMgr] Dropped {}, which is not JSON", EnumName(code));
  EventContent event{code, std::move(*json), senderId};

  // During the local turn nothing may wait for the actions here, which could be waiting for that move.
  const bool mustWait = isFromPeer && !IsDirect(code) && !(GetIsMyTurn() && eventContentList.empty());
  if (!mustWait) return StartEvent(event);
  eventContentList.push_back(std::move(event));
  Replay();
}

bool GameTurnMgr::DropsLocalMove(EventCode code) const {
  return RoomTurnMgr::DropsLocalMove(code) || (!isRecovered && !IsDirect(code));
}

void GameTurnMgr::Replay() {
  if (std::exchange(isReplaying_, true)) return;
  while (!IsIdle() && !MatchHold::AnyHeld()) {
    if (isEventOnGoing) {
      EventFinish();
      continue;
    }
    const EventContent event = std::move(eventContentList.front());
    eventContentList.pop_front();
    isEventOnGoing = true;
    StartEvent(event);
  }
  isReplaying_ = false;
}

void GameTurnMgr::EventFinish() {
  isEventOnGoing = false;
  if (eventContentList.empty()) onReplayCaughtUp();
}

void GameTurnMgr::StartEvent(const EventContent& event) {
  if (!gameTurnMgrListener) return;
  if (gameTurnMgrListener->HasEnded() && !IsDirect(event.eventCode)) {
    return LogDebug("Game Ended Ignore Event {}", EnumName(event.eventCode));
  }
  if (!UpdateTurnOwner(event)) {
    return LogWarning("[GameTurnMgr] Dropped {}, which is out of turn", EnumName(event.eventCode));
  }
  Guarded("a move", this, [&] { gameTurnMgrListener->OnMove(event.eventCode, event.json, event.senderId); });
}

bool GameTurnMgr::UpdateTurnOwner(const EventContent& event) {
  switch (event.eventCode) {
    case EventCode::EvWhoPlayFirst: {
      const std::optional<int> id = JsonView(event.json)["playerId"].AsInt();
      if (isFirstPlayerKnown_ || (id != myPlayerId() && id != opponentPlayerId())) return false;
      isFirstPlayerKnown_ = true;
      firstPlayerId = currentPlayerId = *id;
      return true;
    }
    case EventCode::EvPrepareEndTurn: return event.senderId == currentPlayerId;
    case EventCode::EvEndTurn:
      if (event.senderId != currentPlayerId) return false;
      currentPlayerId = PlayerIdOf(Other(turnOwner()));
      return true;
    // Each side sends these before either has a turn, and the match takes each once.
    case EventCode::EvStartGame:
    case EventCode::EvConfirmInitialCard: return true;
    // Only the side whose turn it is acts, so any other counted move was made by no rule, and both clients
    // drop it alike. The computer's moves, and the direct ones that either side may send at any time, pass.
    default: return IsDirect(event.eventCode) || singlePlayMode || event.senderId == currentPlayerId;
  }
}

void GameTurnMgr::LeaveRoom(bool closeRoom) {
  if (singlePlayMode) return;
  Reset();
  LeaveMatchRoom(closeRoom);
}

// Whose turn it is stays as it was, for the effects that are still playing out.
void GameTurnMgr::Reset() {
  if (singlePlayMode) return;
  Rooms().SetPlayerProperties(
      {{player_key::kIsRejoining, false}, {player_key::kCurrentScene, std::string("main")}});
  isEventOnGoing = false;
  eventContentList.clear();
}

}  // namespace gemward
