#pragma once

#include <list>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/rooms/open_rooms.h"
#include "server/rooms/room.h"

namespace gemward::server {

// The rooms of all lobbies that are not over, and of each player those that it made.
struct RoomTally {
  size_t rooms = 0;
  std::unordered_map<std::string, size_t> byCreator;

  size_t MadeBy(const std::string& userId) const;
};

// The rooms of one lobby of one game version, oldest first, and the clients that watch their list.
class Lobby {
 public:
  Lobby(ServiceHost& host, RoomTally& tally) : host_(host), tally_(tally) {}
  Lobby(const Lobby&) = delete;
  Lobby& operator=(const Lobby&) = delete;
  ~Lobby();

  // The room stays at its address until it is over.
  Room& Add(Room room);
  Room* Find(const std::string& name);
  // The room that has waited longest for such a player.
  Room* Match(const std::string& userId, int maxPlayers, const LobbyFilter& filter);
  // The same, by testing every room in turn.
  Room* MatchByScan(const std::string& userId, int maxPlayers, const LobbyFilter& filter);
  // To be called when the room's entry in the list may have changed; it calls Reindex.
  void Relist(const Room& room);
  // To be called when whether the room waits for players, or when its places lapse, may have changed.
  void Reindex(const Room& room);

  // The whole list follows at the first tick from `notBefore` on, so that asking for it cannot keep the
  // server busy; the changes follow it.
  void Watch(ConnectionId connection, net::Time notBefore);
  // Only these rooms, which the client looks out for, at the next tick and whenever they change: a room that
  // is not listed, or no longer, is among those removed.
  void Watch(ConnectionId connection, std::vector<std::string> names);
  void Unwatch(ConnectionId connection);

  struct Listed {
    std::vector<ConnectionId> watchers;
    size_t bytes = 0;
  };

  // Removes what has lapsed and tells the watchers what has changed. Gives those that were sent the whole
  // list, and its bytes for all of them.
  Listed Tick(net::Time now);

  const std::list<Room>& rooms() const { return rooms_; }
  bool IsUnused() const {
    return rooms_.empty() && watchers_.empty() && newWatchers_.empty() && named_.empty();
  }

 private:
  struct Entry {
    // From 1, in the order in which the rooms were added.
    uint64_t age;
    std::list<Room>::iterator position;
    bool isOpen = false;
    std::optional<net::Time> dueAt;
  };

  std::string EncodeAll() const;
  // The rooms as they are now, oldest first, and the names of those that are over or hidden.
  template <class Names>
  std::string EncodeChanges(const Names& names) const;
  void TellNamedWatchers();
  std::list<Room>::iterator Remove(std::list<Room>::iterator room);

  ServiceHost& host_;
  RoomTally& tally_;
  std::list<Room> rooms_;
  uint64_t roomsAdded_ = 0;
  std::unordered_map<const Room*, Entry> entries_;
  std::unordered_map<std::string, Room*> byName_;
  std::unordered_map<uint64_t, Room*> byAge_;
  // Those that wait for players.
  OpenRooms open_;
  // Each room by when a tick next has something to do with it, and its age.
  std::set<std::pair<net::Time, uint64_t>> due_;
  std::set<ConnectionId> watchers_;
  // Each with the time from which it may have the whole list.
  std::map<ConnectionId, net::Time> newWatchers_;
  // Those that watch some rooms alone, with their names, and each name with its watchers.
  std::unordered_map<ConnectionId, std::vector<std::string>> named_;
  std::unordered_multimap<std::string, ConnectionId> watchedNames_;
  // Of those, the ones that have yet to be sent their first list.
  std::set<ConnectionId> newNamed_;
  std::set<std::string> changedNames_;
  // The whole list, encoded once for all who ask until it changes. Null when it has to be encoded again.
  net::SharedFrame completeList_;
};

}  // namespace gemward::server
