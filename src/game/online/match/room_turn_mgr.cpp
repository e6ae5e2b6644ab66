#include "game/online/match/room_turn_mgr.h"

#include "game/online/match/game_room_manager.h"
#include "services/rooms/room_client.h"
#include "services/services.h"

namespace gemward {
namespace {

std::optional<std::string> TextOf(const Json& move) {
  return move.is_null() ? std::nullopt : std::optional(ToText(move));
}

}  // namespace

void RoomTurnMgr::Awake() {
  const GameRoomManager& room = *GameRoomManager::instance;
  singlePlayMode = room.IsSinglePlayRoom();
  for (const Side side : kSides) playerIds_[side] = room.player(side).playerID;
}

// A counted move made on a match that a snapshot is about to replace would reach the other client after that
// client has rebuilt from the same snapshot, and be applied twice over.
bool RoomTurnMgr::Drops(EventCode code) const {
  return isDisconnecting || (!singlePlayMode && !IsDirect(code) && !HoldsTrustedMatch());
}

void RoomTurnMgr::SendAction(EventCode code, const Json& move) {
  if (Drops(code)) return;
  const Content content = TextOf(move);
  if (!singlePlayMode) cachedEventInfo_.push_back({code, content});
  OnEvent(code, content, myPlayerId());
}

void RoomTurnMgr::SendActionImmediately(EventCode code, const Json& move) {
  if (Drops(code)) return;
  const Content content = TextOf(move);
  if (!singlePlayMode) Raise({code, content});
  OnEvent(code, content, myPlayerId());
}

void RoomTurnMgr::OpponentPlayerSendAction(EventCode code, const Json& move) {
  if (!isDisconnecting) OnEvent(code, TextOf(move), opponentPlayerId());
}

void RoomTurnMgr::RaiseCachedEvent() {
  for (const EventInfo& event : std::exchange(cachedEventInfo_, {})) Raise(event);
}

// What a lost connection swallows is made good by the recovery, so the result does not matter.
void RoomTurnMgr::Raise(const EventInfo& event) const {
  Services::Get().rooms().RaiseEvent(static_cast<uint8_t>(event.evCode), event.infoStr);
}

}  // namespace gemward
