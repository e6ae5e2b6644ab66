#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "net/rooms/properties.h"
#include "net/time.h"

// The vocabulary that the rooms and their clients share. docs/protocol.md gives each message's body.
namespace gemward::net {

namespace room_op {

// From a client. The server answers or passes on the first four under the same name.
inline constexpr char kRegions[] = "regions";
inline constexpr char kEvents[] = "events";
inline constexpr char kRoomProperties[] = "roomProperties";
inline constexpr char kPlayerProperties[] = "playerProperties";
inline constexpr char kHello[] = "hello";
inline constexpr char kJoinLobby[] = "joinLobby";
inline constexpr char kJoinRandom[] = "joinRandom";
inline constexpr char kCreate[] = "create";
inline constexpr char kRejoin[] = "rejoin";
inline constexpr char kConfigure[] = "configure";
inline constexpr char kLeave[] = "leave";

// From the server.
inline constexpr char kWelcome[] = "welcome";
inline constexpr char kRedirect[] = "redirect";
inline constexpr char kFailed[] = "failed";
inline constexpr char kLobbyJoined[] = "lobbyJoined";
inline constexpr char kRoomList[] = "roomList";
inline constexpr char kJoined[] = "joined";
inline constexpr char kLeft[] = "left";
inline constexpr char kPlayerEntered[] = "playerEntered";
inline constexpr char kPlayerLeft[] = "playerLeft";
// To one player of a match's room: the signed word that it sat there, which its match start passes on.
inline constexpr char kReceipt[] = "receipt";

}  // namespace room_op

enum class RoomError {
  BadRequest = 1,
  BadTicket = 2,
  BadFilter = 3,
  NoMatchFound = 4,
  TooManyRooms = 5,
  // The room exists but keeps no place for this player.
  NoPlaceKept = 6,
  // The room is a friend match's, and the backend's pass does not name this player in it.
  NotAdmitted = 7,
  RoomGone = 32758,
};

// The events of a frame of raised events, as they stand in it, when the frame is what a sound client sends:
// the op, a whole id, and a list of events of a code of one byte and at most a text. Empty otherwise.
std::optional<std::string_view> RaisedEventsIn(std::string_view frame);

// A change to the settings of a room; what is absent stays.
struct RoomSettings {
  std::optional<bool> isOpen;
  std::optional<bool> isVisible;
  // How long a dropped player keeps its place.
  std::optional<Duration> playerTtl;
  // How long the room outlives the last place in it.
  std::optional<Duration> emptyRoomTtl;

  JsonObject ToJson() const;
  static RoomSettings FromJson(JsonView json);
};

struct RoomPlayer {
  // From 1 in the order of joining, and -1 outside a room.
  int actorNumber = -1;
  std::string userId;
  // It has dropped and may still come back.
  bool isInactive = false;
  Properties properties;

  JsonObject ToJson() const;
  static RoomPlayer FromJson(JsonView json);
};

// A room as its lobby lists it.
struct RoomInfo {
  std::string name;
  int playerCount = 0;
  int maxPlayers = 0;
  bool isOpen = false;

  JsonObject ToJson() const;
  static RoomInfo FromJson(JsonView json);
};

}  // namespace gemward::net
