/*
 * Converts the rooms' message parts to JSON and back, each ToJson writing the keys that its
 * FromJson reads. The readers fill their structs by position, so the order of values must follow
 * the order of the fields in the header: two swapped bools would still compile.
 */
#include "net/rooms/protocol.h"

namespace gemward::net {
namespace {

std::optional<Duration> ReadDuration(JsonView json) {
  const std::optional<int> milliseconds = json.AsInt();
  return milliseconds ? std::optional(Duration(*milliseconds)) : std::nullopt;
}

}  // namespace

// Writes only the settings that are present, because an absent key tells the reader to leave that
// setting alone.
JsonObject RoomSettings::ToJson() const {
  JsonObject json;
  if (isOpen) json["isOpen"] = *isOpen;
  if (isVisible) json["isVisible"] = *isVisible;
  if (playerTtl) json["playerTtl"] = playerTtl->count();
  if (emptyRoomTtl) json["emptyRoomTtl"] = emptyRoomTtl->count();
  return json;
}

RoomSettings RoomSettings::FromJson(JsonView json) {
  return {json["isOpen"].AsBool(), json["isVisible"].AsBool(), ReadDuration(json["playerTtl"]),
          ReadDuration(json["emptyRoomTtl"])};
}

JsonObject RoomPlayer::ToJson() const {
  return {{"actor", actorNumber},
          {"userId", userId},
          {"isInactive", isInactive},
          {"properties", properties.ToJson()}};
}

// Properties that cannot be read leave the player with an empty table instead of failing the whole
// player.
RoomPlayer RoomPlayer::FromJson(JsonView json) {
  return {json["actor"].Int(), json["userId"].String(), json["isInactive"].Bool(),
          Properties::FromJson(json["properties"]).value_or(Properties())};
}

JsonObject RoomInfo::ToJson() const {
  return {{"name", name}, {"playerCount", playerCount}, {"maxPlayers", maxPlayers}, {"isOpen", isOpen}};
}

RoomInfo RoomInfo::FromJson(JsonView json) {
  return {json["name"].String(), json["playerCount"].Int(), json["maxPlayers"].Int(), json["isOpen"].Bool()};
}

}  // namespace gemward::net
