#include "server/rooms/lobby.h"

#include <algorithm>

namespace gemward::server {

Room& Lobby::Add(Room room) { return rooms_.emplace_back(std::move(room)); }

Room* Lobby::Find(const std::string& name) {
  const auto found =
      std::find_if(rooms_.begin(), rooms_.end(), [&](const Room& room) { return room.name() == name; });
  return found == rooms_.end() ? nullptr : &*found;
}

Room* Lobby::Match(const std::string& userId, int maxPlayers, const LobbyFilter& filter) {
  for (Room& room : rooms_) {
    if (room.IsOfferedTo(userId, maxPlayers, filter)) return &room;
  }
  return nullptr;
}

void Lobby::Relist(const Room& room) { changedNames_.insert(room.name()); }

void Lobby::Watch(ConnectionId connection, net::Time notBefore) { newWatchers_[connection] = notBefore; }

void Lobby::Unwatch(ConnectionId connection) {
  watchers_.erase(connection);
  newWatchers_.erase(connection);
}

Lobby::Listed Lobby::Tick(net::Time now) {
  // One pass over the rooms, which may be thousands.
  rooms_.remove_if([&](Room& room) {
    const bool hasFreed = room.FreeLapsedPlaces(now);
    const bool isOver = room.IsOver(now);
    if (hasFreed || isOver) Relist(room);
    return isOver;
  });

  if (!changedNames_.empty()) {
    completeList_.clear();
    if (!watchers_.empty()) {
      const std::string changes = EncodeList(false);
      for (const ConnectionId watcher : watchers_) host_.SendEncoded(watcher, changes);
    }
    changedNames_.clear();
  }
  Listed listed;
  for (auto watcher = newWatchers_.begin(); watcher != newWatchers_.end();) {
    if (watcher->second > now) {
      ++watcher;
      continue;
    }
    if (completeList_.empty()) completeList_ = EncodeList(true);
    host_.SendEncoded(watcher->first, completeList_);
    listed.bytes += completeList_.size();
    listed.watchers.push_back(watcher->first);
    watchers_.insert(watcher->first);
    watcher = newWatchers_.erase(watcher);
  }
  return listed;
}

std::string Lobby::EncodeList(bool isComplete) const {
  JsonArray listed;
  std::set<std::string> removed = isComplete ? std::set<std::string>() : changedNames_;
  for (const Room& room : rooms_) {
    if (room.isVisible() && (isComplete || removed.erase(room.name())))
      listed.push_back(room.Info().ToJson());
  }
  return net::Encode({.op = net::room_op::kRoomList,
                      .body = JsonObject{{"rooms", std::move(listed)}, {"removed", ToJsonArray(removed)}}});
}

}  // namespace gemward::server
