#pragma once

#include <string>
#include <vector>

#include "net/rooms/protocol.h"

namespace gemward {

// The room that a client is in, as far as the client knows.
struct JoinedRoom {
  std::string name;
  // With the client's own changes at once, before their echo.
  net::Properties properties;
  // By actor number, the local and the inactive players included.
  std::vector<net::RoomPlayer> players;
  int masterActorNumber = 0;

  int playerCount() const { return static_cast<int>(players.size()); }
};

}  // namespace gemward
