/*
 * Holds one room's places and tells its connected players what changes. A place outlives its
 * connection: a dropped player keeps the actor number until the place is freed, by leaving or by
 * lapse. When a player comes or goes, the master is settled before the notice is built, so the
 * notice names the current one. The room runs no timer: times come in as arguments, and lapsed
 * places stay until FreeLapsedPlaces is called.
 */
#include "server/rooms/room.h"

#include <fmt/compile.h>

#include <algorithm>

namespace gemward::server {
namespace {

namespace op = net::room_op;
using net::Time;

constexpr size_t kMaxPropertyCount = 256;
constexpr size_t kMaxPropertyBytes = size_t{16} * 1024;
// A dropped player may come back for 70 s, and an empty room waits 20 s for one. A client may ask for less,
// as when a match is over, but not for more: rooms that outlive their players would fill the server.
constexpr net::Duration kPlayerTtl = std::chrono::seconds(70);
constexpr net::Duration kEmptyRoomTtl = std::chrono::seconds(20);

}  // namespace

bool IsWithinBounds(const net::Properties& properties) {
  // A value that is not a string counts for its key alone: "C0" with a number is 2 bytes, with a
  // five-letter text 7.
  size_t bytes = 0;
  for (const auto& [key, value] : properties.values()) {
    const auto* text = std::get_if<std::string>(&value);
    bytes += key.size() + (text ? text->size() : 0);
  }
  return properties.values().size() <= kMaxPropertyCount && bytes <= kMaxPropertyBytes;
}

Room::Room(ServiceHost& host, std::string name, std::string creator, int maxPlayers,
           const net::Properties& properties, Time now)
    : host_(host),
      name_(std::move(name)),
      creator_(std::move(creator)),
      maxPlayers_(maxPlayers),
      createdAt_(now),
      emptySince_(now),
      playerTtl_(kPlayerTtl),
      emptyRoomTtl_(kEmptyRoomTtl) {
  properties_.Apply(properties);
  // Must follow Apply, which fills the table read here. Later changes to properties_ do not reach
  // these values.
  std::transform(kFilterColumns.begin(), kFilterColumns.end(), filterValues_.begin(),
                 [&](std::string_view column) { return properties_.Get<int32_t>(column); });
}

int Room::Enter(ConnectionId connection, const std::string& userId, const net::Properties& properties,
                Time now) {
  auto place =
      std::find_if(places_.begin(), places_.end(), [&](const Place& p) { return p.player.userId == userId; });
  if (place == places_.end()) {
    // The place goes in at the end, so the list stays in order of actor number. Numbers start at
    // 1, which leaves 0 free to mean no master.
    place = places_.insert(place, {.player = {.actorNumber = ++lastActorNumber_, .userId = userId}});
  } else if (!place->connection) {
    --inactive_;
  }
  place->connection = connection;
  place->player.isInactive = false;
  place->player.properties = {};
  place->player.properties.Apply(properties);
  KeepMasterActive();

  // Both messages report the place and the master, so they wait until these are settled. The
  // newcomer gets the whole state instead of the notice.
  host_.Send(connection, {.op = op::kJoined, .body = Describe(*place, now)});
  const JsonObject notice{{"player", place->player.ToJson()}, {"master", masterActorNumber_}};
  Broadcast({.op = op::kPlayerEntered, .body = notice}, connection);
  return place->player.actorNumber;
}

void Room::Drop(ConnectionId connection, Time now) {
  Place& place = *PlaceOf(connection);
  // Emptied before the announcement, so that the player is not sent it and cannot stay master.
  place.connection.reset();
  ++inactive_;
  place.player.isInactive = true;
  place.droppedAt = now;
  AnnounceDeparture(place.player.actorNumber, true);
}

void Room::Leave(ConnectionId connection, Time now) { Free(PlaceOf(connection), now); }

bool Room::FreeLapsedPlaces(Time now) {
  if (inactive_ == 0) return false;
  const size_t before = places_.size();
  for (auto place = places_.begin(); place != places_.end();) {
    const bool hasLapsed = !place->connection && now - place->droppedAt >= playerTtl_;
    // Free erases from the vector and returns the place that follows, so the loop must not step
    // again. With 70 s to live, a place dropped at 100 s goes at the first call from 170 s on.
    place = hasLapsed ? Free(place, now) : place + 1;
  }
  return places_.size() != before;
}

void Room::Configure(const net::RoomSettings& settings) {
  isOpen_ = settings.isOpen.value_or(isOpen_);
  isVisible_ = settings.isVisible.value_or(isVisible_);
  // An absent setting keeps the current value. The upper bound is the constant, so a time cut to 5
  // s can later be raised again, up to 70 s.
  playerTtl_ = std::clamp(settings.playerTtl.value_or(playerTtl_), net::Duration::zero(), kPlayerTtl);
  emptyRoomTtl_ =
      std::clamp(settings.emptyRoomTtl.value_or(emptyRoomTtl_), net::Duration::zero(), kEmptyRoomTtl);
}

// The events go in unescaped, so they must already be valid JSON. Doubled braces print as single
// ones: actor 3 with events [[7]] gives a frame ending in {"actor":3,"events":[[7]]}].
void Room::PassEvents(int senderActor, ConnectionId sender, std::string_view events) {
  // As net::Encode writes the message, without building it first, and with the format taken apart once, as
  // the program is compiled, rather than for each frame.
  std::string frame =
      fmt::format(FMT_COMPILE(R"(["{}",0,{{"actor":{},"events":{}}}])"), op::kEvents, senderActor, events);
  SendToAll(std::move(frame), sender);
}

bool Room::SetRoomProperties(ConnectionId sender, const net::Properties& changes) {
  return Change(properties_, op::kRoomProperties, PlaceOf(sender)->player.actorNumber, changes);
}

bool Room::SetPlayerProperties(ConnectionId sender, const net::Properties& changes) {
  net::RoomPlayer& player = PlaceOf(sender)->player;
  return Change(player.properties, op::kPlayerProperties, player.actorNumber, changes);
}

net::RoomInfo Room::Info() const { return {name_, static_cast<int>(places_.size()), maxPlayers_, isOpen_}; }

std::optional<ConnectionId> Room::ConnectionOf(const std::string& userId) const {
  for (const Place& place : places_) {
    if (place.player.userId == userId) return place.connection;
  }
  return std::nullopt;
}

std::vector<Room::Seat> Room::Seats() const {
  std::vector<Seat> seats;
  for (const Place& place : places_) seats.push_back({place.player.userId, place.connection});
  return seats;
}

bool Room::KeepsPlaceFor(const std::string& userId) const {
  return std::any_of(places_.begin(), places_.end(),
                     [&](const Place& p) { return p.player.userId == userId; });
}

// lastActorNumber_ counts the places ever given, not those taken now: in a room for two, once
// actor 2 has entered and left, 2 < 2 is still false. Returning to a kept place does not raise it.
bool Room::IsWaiting() const {
  // A room that has once been full holds a match that no stranger can take over.
  return lastActorNumber_ < maxPlayers_ && masterActorNumber_ != 0 && isOpen_ && isVisible_;
}

bool Room::IsOfferedTo(const std::string& userId, int maxPlayers, const LobbyFilter& filter) const {
  return IsWaiting() && maxPlayers == maxPlayers_ && !KeepsPlaceFor(userId) && filter.Accepts(filterValues_);
}

bool Room::IsOver(Time now) const { return places_.empty() && now - emptySince_ >= emptyRoomTtl_; }

std::optional<Time> Room::DueAt() const {
  if (places_.empty()) return emptySince_ + emptyRoomTtl_;
  // Stays empty while everyone is active. Places dropped at 10 s and 25 s, with 70 s to live, give
  // 80 s.
  std::optional<Time> due;
  for (const Place& place : places_) {
    if (!place.connection && (!due || place.droppedAt + playerTtl_ < *due))
      due = place.droppedAt + playerTtl_;
  }
  return due;
}

Room::Places::iterator Room::PlaceOf(ConnectionId connection) {
  return std::find_if(places_.begin(), places_.end(),
                      [&](const Place& p) { return p.connection == connection; });
}

Room::Places::iterator Room::Free(Places::iterator place, Time now) {
  const int actorNumber = place->player.actorNumber;
  if (!place->connection) --inactive_;
  const auto next = places_.erase(place);
  if (places_.empty()) emptySince_ = now;
  // Comes after the erase, so that the leaver is neither told nor kept as master.
  AnnounceDeparture(actorNumber, false);
  return next;
}

void Room::AnnounceDeparture(int actorNumber, bool isInactive) {
  KeepMasterActive();
  const JsonObject notice{{"actor", actorNumber}, {"isInactive", isInactive}, {"master", masterActorNumber_}};
  Broadcast({.op = op::kPlayerLeft, .body = notice});
}

// An active master keeps the role; otherwise the active player with the lowest number takes it. If
// 1 drops while 2 and 3 are active, 2 becomes master and remains so when 1 returns.
void Room::KeepMasterActive() {
  int firstActive = 0;
  for (const Place& place : places_) {
    if (!place.connection) continue;
    if (place.player.actorNumber == masterActorNumber_) return;
    if (firstActive == 0) firstActive = place.player.actorNumber;
  }
  masterActorNumber_ = firstActive;
}

bool Room::Change(net::Properties& table, const char* op, int actorNumber, const net::Properties& changes) {
  // The size is known only once the changes are merged, and a refusal must leave the table as it
  // was, so the merge is tried on a copy.
  net::Properties changed = table;
  changed.Apply(changes);
  if (!IsWithinBounds(changed)) return false;
  table = std::move(changed);
  Broadcast({.op = op, .body = JsonObject{{"actor", actorNumber}, {"changes", changes.ToJson()}}});
  return true;
}

void Room::Broadcast(const net::Message& message, std::optional<ConnectionId> except) {
  SendToAll(net::Encode(message), except);
}

void Room::SendToAll(std::string frame, std::optional<ConnectionId> except) {
  // Sending lags one recipient behind the loop, so that the last one can be given the frame by
  // move, when nobody else needs it.
  const Place* last = nullptr;
  for (const Place& place : places_) {
    if (!place.connection || place.connection == except) continue;
    if (last) host_.SendEncoded(*last->connection, frame);
    last = &place;
  }
  if (last) host_.SendEncoded(*last->connection, std::move(frame));
}

// Lists kept places as well as active ones, and the newcomer too, whose place Enter has filled in
// by then.
JsonObject Room::Describe(const Place& own, Time now) const {
  JsonArray players;
  for (const Place& place : places_) players.push_back(place.player.ToJson());
  return {{"name", name_},
          {"actor", own.player.actorNumber},
          {"master", masterActorNumber_},
          // From 1, because clients store it where 0 means absent.
          {"time", (now - createdAt_).count() + 1},
          {"players", std::move(players)},
          {"properties", properties_.ToJson()}};
}

}  // namespace gemward::server
