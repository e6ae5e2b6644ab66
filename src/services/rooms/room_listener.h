#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "net/rooms/protocol.h"

namespace gemward {

enum class DisconnectCause { Requested, ConnectFailed, TicketRefused, ConnectionLost };

struct RoomEvent {
  uint8_t code = 0;
  std::optional<std::string> content;
  int senderId = 0;
};

// What a RoomClient reports, always from its Poll and after its own state has changed.
class RoomListener {
 public:
  virtual ~RoomListener() = default;

  // Connected and in no room: after connecting, after leaving a room and after a failed ReconnectAndRejoin.
  virtual void OnConnectedToMaster() {}
  // Once for each connection, and for each attempt that fails.
  virtual void OnDisconnected(DisconnectCause cause) {}

  virtual void OnJoinedLobby() {}
  virtual void OnRoomListUpdate() {}

  // Also after creating or rejoining it.
  virtual void OnJoinedRoom() {}
  virtual void OnJoinRandomFailed(net::RoomError error) {}
  virtual void OnCreateRoomFailed(net::RoomError error) {}
  virtual void OnRejoinFailed(net::RoomError error) {}
  // After LeaveRoom only; a lost connection is OnDisconnected.
  virtual void OnLeftRoom() {}

  // Another player has joined or come back.
  virtual void OnPlayerEntered(const net::RoomPlayer& player) {}
  // Another player has dropped, and is inactive but still listed, or is gone for good.
  virtual void OnPlayerLeft(const net::RoomPlayer& player) {}
  // These two come for the client's own changes too.
  virtual void OnRoomPropertiesChanged(const net::Properties& changes) {}
  virtual void OnPlayerPropertiesChanged(const net::RoomPlayer& player, const net::Properties& changes) {}
  virtual void OnRoomEvent(const RoomEvent& event) {}
};

}  // namespace gemward
