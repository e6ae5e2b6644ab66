#pragma once

#include <string>

#include "net/rooms/properties.h"
#include "net/rooms/protocol.h"

// What an online match keeps in the properties of its room and players. The helpers work on the room that
// the current client is in; outside one, readers give their default and writers do nothing.
namespace gemward {

namespace room_key {

inline constexpr char kMode[] = "mode";
inline constexpr char kRoundNum[] = "RoundNum";
inline constexpr char kCurrentPlayerId[] = "CurrentPlayerId";
inline constexpr char kTotalActionCount[] = "totalActionCount";

std::string Ready(int playerId);
std::string SnapshotReady(int playerId);
std::string TurnStartTime(int turn);
std::string TurnEnded(int turn);
// What a player brings to the match: its profile text, its deck's card ids joined by "," and its champion.
std::string Profile(int playerId);
std::string DeckCards(int playerId);
std::string Champion(int playerId);
// How often the player has gone silent, as counted by the opponent.
std::string DisconnectCount(int playerId);

}  // namespace room_key

namespace player_key {

inline constexpr char kIsRejoining[] = "rj";
inline constexpr char kCurrentScene[] = "currentScene";

}  // namespace player_key

// The preference that names the room of a match that has not ended.
inline constexpr char kLastRoomPreference[] = "LastRoom";

// A new match room: a dropped player keeps its place for 70 s, and the room outlives its last player by 20 s.
net::RoomSettings MatchRoomSettings();

// For good, so that no rejoin is offered, and the match is over for the launcher. A room that is closed takes
// nobody else back either.
void LeaveMatchRoom(bool closeRoom);

const net::Properties& RoomProperties();
void SetRoomProperty(std::string key, net::PropertyValue value);

// Which turn it is, and when the latest turns began and whether they are ending.
struct TurnExtension {
  // Stamps the turn with the server's time, and forgets an old one.
  static void SetTurnStartTime(int turn, int currentPlayerId);
  // In the server's milliseconds.
  static float GetTurnStart(int turn);
  static void SetCurrentTurnEnd();
  static bool GetTurnEnded();
  static int GetRoundNum();
  static int GetCurrentPlayerId();
};

// How many counted moves have reached their receiver.
struct ActionCountExtension {
  // Replaces the count.
  static void AddActionCount(int count);
  static int GetActionCount();
};

}  // namespace gemward
