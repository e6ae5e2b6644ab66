/*
 * Reads and writes the state that both clients of a match share through their room's properties,
 * under keys built from a player id or a turn number. Readers look at the current room and fall
 * back to a default when a key is absent. Starting a turn moves the round number, and the other
 * turn helpers use that number to find the keys of the current turn.
 */
#include "game/online/match/room_properties.h"

#include <fmt/format.h>

#include "engine/core/preferences.h"
#include "game/online/match/room_launcher.h"
#include "services/rooms/joined_room.h"
#include "services/rooms/room_client.h"
#include "services/services.h"

namespace gemward {
namespace {

// A turn's keys are dropped once this many later turns have begun and another begins.
constexpr int kLaterTurnsKept = 3;

RoomClient& Rooms() { return Services::Get().rooms(); }

// A missing key and a stored 0 look the same to callers, so 0 also stands for a round, player or
// count not set yet.
int IntProperty(std::string_view key) { return RoomProperties().Get<int32_t>(key).value_or(0); }

}  // namespace

// Both clients must build identical keys, so a change of format here has to reach both. Player 3
// gives "3_Ready", but "snapshotReady3" in the next one.
std::string room_key::Ready(int playerId) { return fmt::format("{}_Ready", playerId); }
std::string room_key::SnapshotReady(int playerId) { return fmt::format("snapshotReady{}", playerId); }
std::string room_key::TurnStartTime(int turn) { return fmt::format("TurnStartTime{}", turn); }
std::string room_key::TurnEnded(int turn) { return fmt::format("TurnEnded{}", turn); }
std::string room_key::Profile(int playerId) { return fmt::format("{}_pp", playerId); }
std::string room_key::DeckCards(int playerId) { return fmt::format("{}_d", playerId); }
std::string room_key::Champion(int playerId) { return fmt::format("{}_c", playerId); }
std::string room_key::DisconnectCount(int playerId) { return fmt::format("{}_disconnectCount", playerId); }

net::RoomSettings MatchRoomSettings() {
  return {.playerTtl = std::chrono::seconds(70), .emptyRoomTtl = std::chrono::seconds(20)};
}

void LeaveMatchRoom(bool closeRoom) {
  // The preference and the launcher's flag are cleared before the room check, so that a match left
  // after its connection was lost is forgotten too.
  Preferences::Get().SetString(kLastRoomPreference, "");
  if (RoomLauncher::instance) RoomLauncher::instance->LeftGame();
  if (!Rooms().isInRoom()) return;
  if (closeRoom) {
    Rooms().ConfigureRoom({.isOpen = false,
                           .isVisible = false,
                           .playerTtl = net::Duration(0),
                           .emptyRoomTtl = net::Duration(0)});
  }
  Rooms().LeaveRoom();
}

const net::Properties& RoomProperties() {
  // Static because the function returns a reference, which must stay valid when there is no room.
  static const net::Properties kNone;
  const JoinedRoom* room = Rooms().isInRoom() ? Rooms().room() : nullptr;
  return room ? room->properties : kNone;
}

void SetRoomProperty(std::string key, net::PropertyValue value) {
  Rooms().SetRoomProperties({{std::move(key), std::move(value)}});
}

void TurnExtension::SetTurnStartTime(int turn, int currentPlayerId) {
  net::Properties changes;
  // The round number read here is still that of the turn before. When turn 6 begins it is 5, so
  // the keys of turn 2 go and turns 3 to 5 stay. Early turns give a number of zero or less, whose
  // keys the Contains check skips.
  const int oldTurn = std::max(GetRoundNum(), 0) - kLaterTurnsKept;
  for (const std::string& key : {room_key::TurnStartTime(oldTurn), room_key::TurnEnded(oldTurn)}) {
    if (RoomProperties().Contains(key)) changes.Set(key, nullptr);
  }
  changes.Set(room_key::TurnStartTime(turn), static_cast<float>(Rooms().serverTime()));
  changes.Set(room_key::kRoundNum, turn);
  changes.Set(room_key::kCurrentPlayerId, currentPlayerId);
  Rooms().SetRoomProperties(changes);
}

float TurnExtension::GetTurnStart(int turn) {
  return RoomProperties().Get<float>(room_key::TurnStartTime(turn)).value_or(0);
}

void TurnExtension::SetCurrentTurnEnd() {
  const int turn = GetRoundNum();
  // A turn whose start was not recorded is not marked as ended. Outside a room there are no
  // properties, so nothing is written.
  if (RoomProperties().Contains(room_key::TurnStartTime(turn)))
    SetRoomProperty(room_key::TurnEnded(turn), true);
}

bool TurnExtension::GetTurnEnded() {
  // Needs no reset between turns: with TurnEnded4 set, a round number of 5 looks up TurnEnded5,
  // which is absent and reads as false.
  return RoomProperties().Get<bool>(room_key::TurnEnded(GetRoundNum())).value_or(false);
}

int TurnExtension::GetRoundNum() { return IntProperty(room_key::kRoundNum); }

int TurnExtension::GetCurrentPlayerId() { return IntProperty(room_key::kCurrentPlayerId); }

// Does not compare with the stored count, so a lower one would overwrite it.
// GameTurnMgr::LateUpdate makes that check before it calls.
void ActionCountExtension::AddActionCount(int count) { SetRoomProperty(room_key::kTotalActionCount, count); }

int ActionCountExtension::GetActionCount() { return IntProperty(room_key::kTotalActionCount); }

}  // namespace gemward
