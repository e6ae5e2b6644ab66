/*
 * Keeps a lobby's rooms in a list by age, with maps that point into it, finds rooms for players
 * and sends list changes to the connections that watch. Add and Remove keep the list, the maps and
 * the shared tally in step, while Reindex moves a room into or out of the open and due indexes.
 * Relist notes a name as changed, and Tick turns the names gathered since the last tick into
 * messages, then clears them. Match searches the open index by the filter's boxes and falls back
 * on a scan when there are too many.
 */
#include "server/rooms/lobby.h"

#include <algorithm>

namespace gemward::server {

namespace {

// A filter that needs more is tested against every room in turn.
constexpr size_t kMostBoxes = 64;

}  // namespace

size_t RoomTally::MadeBy(const std::string& userId) const {
  const auto found = byCreator.find(userId);
  return found == byCreator.end() ? 0 : found->second;
}

Lobby::~Lobby() {
  // Going through Remove takes these rooms out of the tally, which is shared and must outlive the
  // lobby.
  for (auto room = rooms_.begin(); room != rooms_.end();) room = Remove(room);
}

Room& Lobby::Add(Room room) {
  // Appending keeps the list in the same order as the ages, and a std::list never moves its
  // elements, so the maps can hold plain pointers to them.
  const auto added = rooms_.insert(rooms_.end(), std::move(room));
  const uint64_t age = ++roomsAdded_;
  entries_.emplace(&*added, Entry{.age = age, .position = added});
  byName_.emplace(added->name(), &*added);
  byAge_.emplace(age, &*added);
  ++tally_.rooms;
  ++tally_.byCreator[added->creator()];
  // Comes last because Reindex looks the room up in entries_. Watchers hear nothing from this:
  // only Relist notes the name as changed.
  Reindex(*added);
  return *added;
}

std::list<Room>::iterator Lobby::Remove(std::list<Room>::iterator room) {
  const auto entry = entries_.find(&*room);
  // The open and due indexes are keyed by the entry's age, so both are cleared before the entry
  // goes. The open index also finds a room by its size and filter values, which must be those it
  // was added with.
  if (entry->second.isOpen) open_.Remove(entry->second.age, room->maxPlayers(), room->filterValues());
  if (entry->second.dueAt) due_.erase({*entry->second.dueAt, entry->second.age});
  byAge_.erase(entry->second.age);
  entries_.erase(entry);
  byName_.erase(room->name());
  --tally_.rooms;
  const auto made = tally_.byCreator.find(room->creator());
  // A creator's last room takes its count along, so the map holds no zeros.
  if (--made->second == 0) tally_.byCreator.erase(made);
  // The room itself goes last, as the lines above still read its name and creator.
  return rooms_.erase(room);
}

Room* Lobby::Find(const std::string& name) {
  const auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : found->second;
}

Room* Lobby::Match(const std::string& userId, int maxPlayers, const LobbyFilter& filter) {
  const std::optional<std::vector<FilterBox>> boxes = filter.Boxes(kMostBoxes);
  if (!boxes) return MatchByScan(userId, maxPlayers, filter);
  // The oldest of those that the filter accepts, unless it keeps a place for this player, which then sits
  // in some, or all, of the oldest: they are passed over and put back.
  std::vector<Room*> passed;
  Room* found = nullptr;
  // Without boxes, as for a filter that contradicts itself, this finds nothing and the result is
  // null.
  while (const std::optional<uint64_t> age = open_.Oldest(maxPlayers, *boxes)) {
    Room* room = byAge_.at(*age);
    if (!room->KeepsPlaceFor(userId)) {
      found = room;
      break;
    }
    // Taken out for the moment, so that the next call to Oldest gives the next oldest room. The
    // entry's isOpen stays true, which holds again once the room is put back below.
    open_.Remove(*age, maxPlayers, room->filterValues());
    passed.push_back(room);
  }
  for (Room* room : passed) open_.Add(entries_.at(room).age, maxPlayers, room->filterValues());
  return found;
}

Room* Lobby::MatchByScan(const std::string& userId, int maxPlayers, const LobbyFilter& filter) {
  // The list runs from the oldest room on, so the first that fits is the one that has waited
  // longest.
  for (Room& room : rooms_) {
    if (room.IsOfferedTo(userId, maxPlayers, filter)) return &room;
  }
  return nullptr;
}

void Lobby::Relist(const Room& room) {
  changedNames_.insert(room.name());
  Reindex(room);
}

void Lobby::Reindex(const Room& room) {
  Entry& entry = entries_.at(&room);
  const std::optional<net::Time> dueAt = room.DueAt();
  if (dueAt != entry.dueAt) {
    // The old time is part of the key in due_, so it is erased before the entry takes the new one.
    if (entry.dueAt) due_.erase({*entry.dueAt, entry.age});
    if (dueAt) due_.emplace(*dueAt, entry.age);
    entry.dueAt = dueAt;
  }
  const bool isOpen = room.IsWaiting();
  // The open index is touched only when the state flips, so a room is neither added twice nor
  // removed twice.
  if (isOpen == entry.isOpen) return;
  entry.isOpen = isOpen;
  if (isOpen)
    open_.Add(entry.age, room.maxPlayers(), room.filterValues());
  else
    open_.Remove(entry.age, room.maxPlayers(), room.filterValues());
}

std::string Lobby::EncodeAll() const {
  JsonArray listed;
  for (const Room& room : rooms_) {
    if (room.isVisible()) listed.push_back(room.Info().ToJson());
  }
  return net::Encode({.op = net::room_op::kRoomList,
                      .body = JsonObject{{"rooms", std::move(listed)}, {"removed", JsonArray()}}});
}

template <class Names>
std::string Lobby::EncodeChanges(const Names& names) const {
  // Oldest first, as in the whole list.
  std::vector<std::pair<uint64_t, const Room*>> changed;
  // Views into the caller's names, which therefore have to outlive this call.
  std::set<std::string_view> removed;
  for (const auto& name : names) {
    const auto found = byName_.find(std::string(name));
    if (found == byName_.end() || !found->second->isVisible())
      removed.insert(name);
    else
      changed.emplace_back(entries_.at(found->second).age, found->second);
  }
  // Ages are unique, so the order never comes down to comparing the pointers.
  std::ranges::sort(changed);
  JsonArray listed;
  for (const auto& [age, room] : changed) listed.push_back(room->Info().ToJson());
  return net::Encode({.op = net::room_op::kRoomList,
                      .body = JsonObject{{"rooms", std::move(listed)}, {"removed", ToJsonArray(removed)}}});
}

void Lobby::Watch(ConnectionId connection, net::Time notBefore) { newWatchers_[connection] = notBefore; }

void Lobby::Watch(ConnectionId connection, std::vector<std::string> names) {
  std::ranges::sort(names);
  // With each name once, a connection has one entry per name in watchedNames_, hears of a change
  // once, and Unwatch has exactly one entry to erase.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (const std::string& name : names) watchedNames_.emplace(name, connection);
  named_[connection] = std::move(names);
  newNamed_.insert(connection);
}

void Lobby::Unwatch(ConnectionId connection) {
  watchers_.erase(connection);
  newWatchers_.erase(connection);
  newNamed_.erase(connection);
  const auto named = named_.find(connection);
  if (named == named_.end()) return;
  for (const std::string& name : named->second) {
    const auto [first, last] = watchedNames_.equal_range(name);
    // The entry is there for each name in named_, as Watch fills both; other connections' entries
    // for the name stay.
    watchedNames_.erase(
        std::find_if(first, last, [&](const auto& entry) { return entry.second == connection; }));
  }
  named_.erase(named);
}

Lobby::Listed Lobby::Tick(net::Time now) {
  // Only the rooms that are due, of the thousands that there may be.
  std::vector<uint64_t> due;
  // The ages are copied first because handling a room changes due_. A room due exactly now is
  // included.
  for (auto room = due_.begin(); room != due_.end() && room->first <= now; ++room)
    due.push_back(room->second);
  for (const uint64_t age : due) {
    Room& room = *byAge_.at(age);
    const bool hasFreed = room.FreeLapsedPlaces(now);
    if (room.IsOver(now)) {
      // Noted before Remove, which destroys the room and its name with it. EncodeChanges then no
      // longer finds the name and lists it as removed.
      changedNames_.insert(room.name());
      Remove(entries_.at(&room).position);
    } else {
      hasFreed ? Relist(room) : Reindex(room);
    }
  }

  if (!changedNames_.empty()) {
    completeList_.reset();
    // Sent before the new watchers join below: their whole list is encoded after these changes and
    // already holds them.
    if (!watchers_.empty()) {
      const auto changes = std::make_shared<const std::string>(EncodeChanges(changedNames_));
      for (const ConnectionId watcher : watchers_) host_.SendShared(watcher, changes);
    }
  }
  // Reads changedNames_, so it has to run before they are cleared.
  TellNamedWatchers();
  changedNames_.clear();

  Listed listed;
  for (auto watcher = newWatchers_.begin(); watcher != newWatchers_.end();) {
    if (watcher->second > now) {
      ++watcher;
      continue;
    }
    // Encoded for the first watcher that needs it and shared by the others, in later ticks too,
    // until a change resets it.
    if (!completeList_) completeList_ = std::make_shared<const std::string>(EncodeAll());
    host_.SendShared(watcher->first, completeList_);
    listed.bytes += completeList_->size();
    listed.watchers.push_back(watcher->first);
    watchers_.insert(watcher->first);
    watcher = newWatchers_.erase(watcher);
  }
  return listed;
}

// Those that watch a few rooms hear of them alone, and only when one of them has changed.
void Lobby::TellNamedWatchers() {
  // Gathers the names by connection, so that each gets one message however many of its rooms have
  // changed.
  std::map<ConnectionId, std::vector<std::string_view>> changedFor;
  if (!watchedNames_.empty()) {
    for (const std::string& name : changedNames_) {
      const auto [first, last] = watchedNames_.equal_range(name);
      for (auto entry = first; entry != last; ++entry) {
        // Those still owed their first list are passed over, since the loop at the end sends them
        // all of their rooms, changed or not.
        if (!newNamed_.contains(entry->second)) changedFor[entry->second].push_back(entry->first);
      }
    }
  }
  for (const auto& [watcher, names] : changedFor) host_.SendEncoded(watcher, EncodeChanges(names));
  // The exchange leaves newNamed_ empty, so the first list goes out once.
  for (const ConnectionId watcher : std::exchange(newNamed_, {}))
    host_.SendEncoded(watcher, EncodeChanges(named_.at(watcher)));
}

}  // namespace gemward::server
