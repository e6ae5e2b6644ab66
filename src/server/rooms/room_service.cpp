#include "server/rooms/room_service.h"

#include <fmt/format.h>
#include <malloc.h>

#include <algorithm>
#include <limits>

#include "net/backend_protocol.h"
#include "net/ticket.h"
#include "server/settings.h"

namespace gemward::server {
namespace {

namespace op = net::room_op;
using net::RoomError;
using net::Time;

constexpr size_t kMaxNameLength = 64;
constexpr int kMaxPlayers = 8;
// How often one connection may have the whole list of a lobby, which may be long.
constexpr net::Duration kListInterval = std::chrono::seconds(2);
constexpr size_t kListedBytesToGiveBack = size_t{64} << 20;
// The rooms that one connection may watch in place of the whole list.
constexpr size_t kMostWatched = 8;
// A search that leaves one room to try again with a wider range goes on; one given up for longer has ended.
constexpr net::Duration kSearchPause = std::chrono::seconds(10);
// A match room says in C0 what it is for: 0 casual, 1 ranked, 2 a friend match.
constexpr int32_t kFriendRoom = 2;

std::optional<std::string> ReadName(JsonView json) {
  std::optional<std::string> name = json.AsString();
  if (name && name->size() > kMaxNameLength) return std::nullopt;
  return name;
}

// The names of the rooms that a client watches in place of the whole list; empty when it names none.
std::optional<std::vector<std::string>> ReadWatched(JsonView json) {
  std::vector<std::string> names;
  if (!json.IsArray()) return std::nullopt;
  const std::vector<JsonView> items = json.Items();
  if (items.size() > kMostWatched) return std::nullopt;
  for (const JsonView item : items) {
    std::optional<std::string> name = ReadName(item);
    if (!name) return std::nullopt;
    names.push_back(std::move(*name));
  }
  return names;
}

std::optional<net::Properties> ReadProperties(JsonView json) {
  std::optional<net::Properties> properties = net::Properties::FromJson(json);
  if (properties && !IsWithinBounds(*properties)) return std::nullopt;
  return properties;
}

// A one-byte code, alone or with a text.
bool IsEvent(const Json& event) {
  const JsonArray* fields = event.if_array();
  if (!fields || fields->empty() || fields->size() > 2) return false;
  const int64_t* code = fields->front().if_int64();
  return code && *code >= 0 && *code <= std::numeric_limits<uint8_t>::max() &&
         (fields->size() == 1 || fields->back().is_string());
}

}  // namespace

RoomService::RoomService(ServiceHost& host, const Settings& settings)
    : host_(host),
      settings_(settings),
      roomsByPeer_(settings.bounds.roomsPerAddress, settings.bounds.roomsPeriod) {}

void RoomService::Open(ConnectionId connection, const std::string& peer, Time) {
  Session& session = sessions_[connection];
  session.connection = connection;
  session.peer = peer;
}

void RoomService::Receive(ConnectionId connection, net::Message message, Time now) {
  Session& session = sessions_.at(connection);
  if (session.stage == Stage::Closing) return;

  const Outcome error = Dispatch(message.op, {session, message.body, now, message.body});
  if (!error) return;
  const JsonObject failure{{"op", message.op.size() <= kMaxNameLength ? message.op : ""},
                           {"code", static_cast<int>(*error)}};
  host_.Send(connection, {.op = op::kFailed, .body = failure});
  if (error == RoomError::BadRequest || error == RoomError::BadTicket) End(session, now);
}

bool RoomService::ReceiveFrame(ConnectionId connection, std::string_view frame, Time) {
  const auto found = sessions_.find(connection);
  if (found == sessions_.end() || found->second.stage != Stage::InRoom) return false;
  const std::optional<std::string_view> events = net::RaisedEventsIn(frame);
  if (!events) return false;
  Session& session = found->second;
  session.room->PassEvents(session.actorNumber, connection, *events);
  return true;
}

void RoomService::Close(ConnectionId connection, Time now) {
  Detach(sessions_.at(connection), now);
  sessions_.erase(connection);
}

void RoomService::Tick(Time now) {
  for (auto& [key, lobby] : lobbies_) {
    const Lobby::Listed listed = lobby.Tick(now);
    listedBytes_ += listed.bytes;
    for (const ConnectionId watcher : listed.watchers) sessions_.at(watcher).mayListAt = now + kListInterval;
  }
  // The lists' copies for each connection are freed once sent, but the allocator keeps what they took.
  if (listedBytes_ >= kListedBytesToGiveBack) {
    malloc_trim(0);
    listedBytes_ = 0;
  }
  roomsByPeer_.Prune(now);
  std::erase_if(accessEndedAt_,
                [&](const auto& entry) { return now - entry.second > net::backend::kTicketLife; });
  std::erase_if(lobbies_, [](const auto& entry) { return entry.second.IsUnused(); });
}

void RoomService::EndAccess(const std::string& userId, Time since, Time now) {
  Time& endedAt = accessEndedAt_[userId];
  endedAt = std::max(endedAt, since);
  for (auto& [connection, session] : sessions_) {
    if (session.userId == userId && session.stage != Stage::Closing) End(session, now);
  }
}

RoomService::Outcome RoomService::Dispatch(const std::string& op, const Request& request) {
  struct Route {
    std::string_view op;
    Stage stage;
    Outcome (RoomService::*handle)(const Request&);
  };
  static constexpr Route kRoutes[] = {
      {op::kEvents, Stage::InRoom, &RoomService::PassEvents},
      {op::kRoomProperties, Stage::InRoom, &RoomService::SetRoomProperties},
      {op::kPlayerProperties, Stage::InRoom, &RoomService::SetPlayerProperties},
      {op::kConfigure, Stage::InRoom, &RoomService::Configure},
      {op::kLeave, Stage::InRoom, &RoomService::Leave},
      {op::kJoinLobby, Stage::OutsideRoom, &RoomService::JoinLobby},
      {op::kJoinRandom, Stage::OutsideRoom, &RoomService::JoinRandom},
      {op::kCreate, Stage::OutsideRoom, &RoomService::Create},
      {op::kRejoin, Stage::OutsideRoom, &RoomService::Rejoin},
      {op::kHello, Stage::Anonymous, &RoomService::Hello},
      {op::kRegions, Stage::Anonymous, &RoomService::ListRegions},
  };
  for (const Route& route : kRoutes) {
    if (route.op == op && route.stage == request.session.stage) return (this->*route.handle)(request);
  }
  return RoomError::BadRequest;
}

RoomService::Outcome RoomService::ListRegions(const Request& request) {
  JsonObject addresses;
  for (const Region& region : settings_.regions) addresses[net::RegionName(region.code)] = region.address;
  host_.Send(request.session.connection, {.op = op::kRegions, .body = std::move(addresses)});
  return {};
}

RoomService::Outcome RoomService::Hello(const Request& request) {
  Session& session = request.session;
  const auto claim = net::ReadTicket(request.body["ticket"].String(), request.now, settings_.ticketKey);
  const auto version = ReadName(request.body["version"]);
  // Receipts and friend passes are signed with the same key, over a user id followed by what they say, and
  // no account's user id holds a '/': neither of them is a ticket.
  if (!claim || claim->userId.find('/') != std::string::npos) return RoomError::BadTicket;
  const auto ended = accessEndedAt_.find(claim->userId);
  if (ended != accessEndedAt_.end() && claim->expiry - net::backend::kTicketLife < ended->second)
    return RoomError::BadTicket;
  const std::string* userId = &claim->userId;
  if (!version) return RoomError::BadRequest;

  // A client that has been redirected names no region, so it is never sent on again.
  if (const std::optional<std::string> wanted = request.body["region"].AsString()) {
    const auto offered =
        std::find_if(settings_.regions.begin(), settings_.regions.end(),
                     [&](const Region& region) { return net::RegionName(region.code) == *wanted; });
    const Region& region = offered == settings_.regions.end() ? settings_.regions.at(0) : *offered;
    if (!region.address.empty()) {
      host_.Send(session.connection, {.op = op::kRedirect, .body = JsonObject{{"address", region.address}}});
      return {};
    }
  }
  session.stage = Stage::OutsideRoom;
  session.userId = *userId;
  session.version = *version;
  host_.Send(session.connection, {.op = op::kWelcome, .body = JsonObject{{"userId", *userId}}});
  return {};
}

RoomService::Outcome RoomService::JoinLobby(const Request& request) {
  Lobby* lobby = NamedLobby(request);
  const JsonView watched = request.body["watch"];
  std::optional<std::vector<std::string>> names = watched ? ReadWatched(watched) : std::nullopt;
  if (!lobby || (watched && !names)) return RoomError::BadRequest;
  Session& session = request.session;
  Detach(session, request.now);
  session.lobby = lobby;
  // A client that names the rooms it looks out for is sent those alone; one that names none, as an older
  // game does, the whole list.
  if (names)
    lobby->Watch(session.connection, std::move(*names));
  else
    lobby->Watch(session.connection, std::max(session.mayListAt, request.now));
  host_.Send(session.connection, {.op = op::kLobbyJoined});
  return {};
}

RoomService::Outcome RoomService::JoinRandom(const Request& request) {
  Lobby* lobby = NamedLobby(request);
  if (!lobby) return RoomError::BadRequest;
  std::optional<LobbyFilter> filter = LobbyFilter::Parse(request.body["filter"].String());
  if (!filter) return RoomError::BadFilter;

  const int maxPlayers = request.body["maxPlayers"].Int();
  NoteSearch(request);
  if (Room* room = lobby->Match(request.session.userId, maxPlayers, *filter))
    return Enter(request, *lobby, *room);
  request.session.failedSearch = Search{maxPlayers, std::move(*filter)};
  return RoomError::NoMatchFound;
}

RoomService::Outcome RoomService::Create(const Request& request) {
  Lobby* lobby = NamedLobby(request);
  const int maxPlayers = request.body["maxPlayers"].Int();
  const std::optional<net::Properties> properties = ReadProperties(request.body["properties"]);
  if (!lobby || !properties || maxPlayers < 1 || maxPlayers > kMaxPlayers) return RoomError::BadRequest;

  // Two players who search at the same moment both find nothing, and would wait in two rooms for ever.
  Session& session = request.session;
  NoteSearch(request);
  if (const std::optional<Search>& search = session.failedSearch) {
    if (Room* room = lobby->Match(session.userId, search->maxPlayers, search->filter))
      return Enter(request, *lobby, *room);
  }
  if (!MaySit(request, *properties)) return RoomError::NotAdmitted;
  if (!MayCreateRoom(session, request.now)) return RoomError::TooManyRooms;

  // The backend files matches under this name, so it must differ across restarts and regions too.
  std::string name = fmt::format("{:x}-{:x}-{:04x}", request.now.time_since_epoch().count(), ++roomsCreated_,
                                 static_cast<uint16_t>(std::hash<std::string>()(session.userId)));
  Room& room = lobby->Add(Room(host_, std::move(name), session.userId, maxPlayers, *properties, request.now));
  room.Configure(net::RoomSettings::FromJson(request.body["settings"]));
  lobby->Reindex(room);
  return Enter(request, *lobby, room);
}

RoomService::Outcome RoomService::Rejoin(const Request& request) {
  const std::string name = request.body["name"].String();
  for (auto& [key, lobby] : lobbies_) {
    Room* room = key.first == request.session.version ? lobby.Find(name) : nullptr;
    if (!room) continue;
    if (!room->KeepsPlaceFor(request.session.userId)) return RoomError::NoPlaceKept;
    return Enter(request, lobby, *room);
  }
  return RoomError::RoomGone;
}

RoomService::Outcome RoomService::Leave(const Request& request) {
  Session& session = request.session;
  if (session.room->Seats().size() == 1)
    session.searchedAt = request.now;
  else
    session.searchingSince.reset();
  session.room->Leave(session.connection, request.now);
  session.lobby->Relist(*session.room);
  session.stage = Stage::OutsideRoom;
  session.room = nullptr;
  session.lobby = nullptr;
  host_.Send(session.connection, {.op = op::kLeft});
  return {};
}

RoomService::Outcome RoomService::Configure(const Request& request) {
  request.session.room->Configure(net::RoomSettings::FromJson(request.body));
  request.session.lobby->Relist(*request.session.room);
  return {};
}

RoomService::Outcome RoomService::PassEvents(const Request& request) {
  // Sound events come to ReceiveFrame; these are only those written in an unusual way.
  const JsonArray* events = request.body.json().if_array();
  if (!events || !std::all_of(events->begin(), events->end(), IsEvent)) return RoomError::BadRequest;
  request.session.room->PassEvents(request.session.actorNumber, request.session.connection,
                                   ToText(request.content));
  return {};
}

// What searches test says what the room is for, and is fixed when it is made: a room relabelled as a pair's
// friend match would take the pair to whoever made it.
RoomService::Outcome RoomService::SetRoomProperties(const Request& request) {
  const std::optional<net::Properties> changes = ReadProperties(request.body);
  const bool relabels = changes && std::ranges::any_of(kFilterColumns, [&](std::string_view key) {
                          return changes->Contains(key);
                        });
  if (changes && !relabels && request.session.room->SetRoomProperties(request.session.connection, *changes))
    return {};
  return RoomError::BadRequest;
}

RoomService::Outcome RoomService::SetPlayerProperties(const Request& request) {
  const std::optional<net::Properties> changes = ReadProperties(request.body);
  if (changes && request.session.room->SetPlayerProperties(request.session.connection, *changes)) return {};
  return RoomError::BadRequest;
}

Lobby* RoomService::NamedLobby(const Request& request) {
  const std::optional<std::string> name = ReadName(request.body["lobby"]);
  return name ? &lobbies_.try_emplace({request.session.version, *name}, host_, tally_).first->second
              : nullptr;
}

RoomService::Outcome RoomService::Enter(const Request& request, Lobby& lobby, Room& room) {
  const std::optional<net::Properties> properties = ReadProperties(request.body["player"]);
  if (!properties) return RoomError::BadRequest;
  Session& session = request.session;
  if (!room.KeepsPlaceFor(session.userId) && !MaySit(request, room.properties()))
    return RoomError::NotAdmitted;
  Detach(session, request.now);
  // The player may notice before we do that its old connection is dead.
  if (const std::optional<ConnectionId> stale = room.ConnectionOf(session.userId))
    End(sessions_.at(*stale), request.now);
  session.stage = Stage::InRoom;
  session.lobby = &lobby;
  session.room = &room;
  session.failedSearch.reset();
  session.actorNumber = room.Enter(session.connection, session.userId, *properties, request.now);
  lobby.Relist(room);
  GiveReceipts(room, session, request.now);
  return {};
}

void RoomService::NoteSearch(const Request& request) {
  Session& session = request.session;
  // The client says when its player begins a search, as after a match against the computer that the last
  // one paid for: then it is a new search even within the pause, and waits for the computer anew.
  if (request.body["newSearch"].Bool() || !session.searchingSince ||
      request.now - session.searchedAt > kSearchPause)
    session.searchingSince = request.now;
  session.searchedAt = request.now;
}

// Each player of a pair has the room and the other's user id; a lone player of a casual or ranked room has
// the time since which it searches, for the computer that a long search offers in place of an opponent.
void RoomService::GiveReceipts(const Room& room, Session& entering, Time now) {
  const std::optional<int32_t> purpose = room.properties().Get<int32_t>("C0");
  if (!purpose || *purpose < 0 || *purpose > kFriendRoom) return;
  const auto give = [&](ConnectionId connection, std::string userId, std::string opponent, Time since) {
    const net::MatchReceipt receipt{.userId = std::move(userId),
                                    .room = room.name(),
                                    .mode = *purpose + 1,
                                    .opponent = std::move(opponent),
                                    .since = since};
    host_.Send(connection, {.op = op::kReceipt,
                            .body = JsonObject{{"receipt", net::SignReceipt(receipt, settings_.ticketKey)}}});
  };
  // A third player has a place in no pair.
  const std::vector<Room::Seat> seats = room.Seats();
  if (seats.size() > 2) return;
  if (seats.size() == 1) {
    if (*purpose != kFriendRoom)
      give(entering.connection, entering.userId, "", entering.searchingSince.value_or(now));
    return;
  }
  for (const Room::Seat& seat : seats) {
    if (!seat.connection) continue;
    const Room::Seat& other = seats.at(seats.front().userId == seat.userId ? 1 : 0);
    sessions_.at(*seat.connection).searchingSince.reset();
    give(*seat.connection, seat.userId, other.userId, now);
  }
}

void RoomService::Detach(Session& session, Time now) {
  if (session.room) {
    session.room->Drop(session.connection, now);
    session.lobby->Reindex(*session.room);
  }
  if (session.lobby) session.lobby->Unwatch(session.connection);
  session.room = nullptr;
  session.lobby = nullptr;
}

void RoomService::End(Session& session, Time now) {
  Detach(session, now);
  session.stage = Stage::Closing;
  host_.Disconnect(session.connection);
}

bool RoomService::MaySit(const Request& request, const net::Properties& roomProperties) const {
  constexpr int32_t kFriendMatch = 2;
  if (roomProperties.Get<int32_t>("C0") != kFriendMatch) return true;
  const std::optional<int32_t> creator = roomProperties.Get<int32_t>("C1");
  const std::optional<int32_t> joiner = roomProperties.Get<int32_t>("C2");
  if (!creator || !joiner) return false;
  return net::VerifyTicket(request.body["pass"].String(), request.now, settings_.ticketKey) ==
         net::FriendMatchSeat(request.session.userId, *creator, *joiner);
}

bool RoomService::MayCreateRoom(const Session& session, Time now) {
  const Bounds& bounds = settings_.bounds;
  if (tally_.rooms >= bounds.rooms || tally_.MadeBy(session.userId) >= bounds.roomsPerPlayer) return false;
  return !bounds.Counts(session.peer) || roomsByPeer_.Allow(session.peer, now);
}

}  // namespace gemward::server
