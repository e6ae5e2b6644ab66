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

void Lobby::Watch(ConnectionId connection) { newWatchers_.insert(connection); }

void Lobby::Unwatch(ConnectionId connection) {
  watchers_.erase(connection);
  newWatchers_.erase(connection);
}

void Lobby::Tick(net::Time now) {
  for (Room& room : rooms_) {
    if (room.FreeLapsedPlaces(now) || room.IsOver(now)) Relist(room);
  }
  rooms_.remove_if([&](const Room& room) { return room.IsOver(now); });

  if (!changedNames_.empty()) SendList(watchers_, false);
  SendList(newWatchers_, true);
  changedNames_.clear();
  watchers_.merge(newWatchers_);
}

void Lobby::SendList(const std::set<ConnectionId>& watchers, bool isComplete) {
  if (watchers.empty()) return;
  JsonArray listed;
  std::set<std::string> removed = isComplete ? std::set<std::string>() : changedNames_;
  for (const Room& room : rooms_) {
    if (room.isVisible() && (isComplete || removed.erase(room.name())))
      listed.push_back(room.Info().ToJson());
  }
  const net::Message list{
      .op = net::room_op::kRoomList,
      .body = JsonObject{{"rooms", std::move(listed)}, {"removed", ToJsonArray(removed)}}};
  for (const ConnectionId watcher : watchers) host_.Send(watcher, list);
}

}  // namespace gemward::server
