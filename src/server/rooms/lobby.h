#pragma once

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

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

  // The whole list follows at the first tick from `notBefore` on, so that asking for it cannot keep the
  // server busy; the changes follow it.
  void Watch(ConnectionId connection, net::Time notBefore);
  void Unwatch(ConnectionId connection);

  struct Listed {
    std::vector<ConnectionId> watchers;
    size_t bytes = 0;
  };

  // Removes what has lapsed and tells the watchers what has changed. Gives those that were sent the whole
  // list, and its bytes for all of them.
  Listed Tick(net::Time now);

  const std::list<Room>& rooms() const { return rooms_; }
  bool IsUnused() const { return rooms_.empty() && watchers_.empty() && newWatchers_.empty(); }

 private:
  std::string EncodeList(bool isComplete) const;

  ServiceHost& host_;
  std::list<Room> rooms_;
  std::set<ConnectionId> watchers_;
  // Each with the time from which it may have the whole list.
  std::map<ConnectionId, net::Time> newWatchers_;
  std::set<std::string> changedNames_;
  // The whole list, encoded once for all who ask until it changes. Empty when it has to be encoded again.
  std::string completeList_;
};

}  // namespace gemward::server
