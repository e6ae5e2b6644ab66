#pragma once

#include <list>
#include <set>
#include <string>

#include "server/rooms/room.h"

namespace gemward::server {

// The rooms of one lobby of one game version, oldest first, and the clients that watch their list.
class Lobby {
 public:
  explicit Lobby(ServiceHost& host) : host_(host) {}

  // The room stays at its address until it is over.
  Room& Add(Room room);
  Room* Find(const std::string& name);
  // The room that has waited longest for such a player.
  Room* Match(const std::string& userId, int maxPlayers, const LobbyFilter& filter);
  // To be called when the room's entry in the list may have changed.
  void Relist(const Room& room);

  // The list follows at the next tick, so that asking for it cannot keep the server busy.
  void Watch(ConnectionId connection);
  void Unwatch(ConnectionId connection);

  // Removes what has lapsed and tells the watchers what has changed.
  void Tick(net::Time now);

  const std::list<Room>& rooms() const { return rooms_; }
  bool IsUnused() const { return rooms_.empty() && watchers_.empty() && newWatchers_.empty(); }

 private:
  void SendList(const std::set<ConnectionId>& watchers, bool isComplete);

  ServiceHost& host_;
  std::list<Room> rooms_;
  std::set<ConnectionId> watchers_;
  std::set<ConnectionId> newWatchers_;
  std::set<std::string> changedNames_;
};

}  // namespace gemward::server
