/*
 * Keeps the connection to the rooms and the client's own picture of the room it is in. Requests
 * check the state, change it at once and go out through Send, which puts batched events ahead of
 * them. Poll gathers what has arrived into inbox_ and then works through the waiting notices,
 * whose handlers call the listeners. CloseChannel ends a connection and queues the cause for Poll
 * to report.
 */
#include "services/rooms/room_client.h"

#include <algorithm>
#include <utility>

namespace gemward {
namespace {

namespace op = net::room_op;

constexpr net::Duration kDisconnectTimeout = std::chrono::seconds(5);

}  // namespace

RoomClient::RoomClient(net::Connector& connector, std::function<std::string()> ticket)
    : connector_(connector), ticket_(std::move(ticket)) {}

void RoomClient::Poll(net::Time now) {
  now_ = now;
  while (channel_) {
    std::optional<net::Message> message = channel_->Receive(now);
    if (!message) break;
    inbox_.push_back(std::move(*message));
  }
  // The hold is looked at before each notice, so a listener that asks for it stops the rest within
  // the same Poll.
  while (!isHeld_ && DispatchNext()) {
  }
  if (batch_.IsDue(now)) FlushEvents();

  if (pinger_) pinger_->Poll(now);
  if (pinger_ && pinger_->IsDone()) {
    // Both members are emptied before the call, so the callback may itself start the next
    // PingRegions.
    std::vector<RegionPing> regions = pinger_->regions();
    pinger_.reset();
    std::exchange(onPinged_, nullptr)(std::move(regions));
  }
}

void RoomClient::AddListener(RoomListener& listener) {
  RemoveListener(listener);
  listeners_.push_back(&listener);
}

void RoomClient::RemoveListener(RoomListener& listener) { std::erase(listeners_, &listener); }

bool RoomClient::Connect(std::string gameVersion, net::RegionCode region) {
  if (channel_) return false;
  gameVersion_ = std::move(gameVersion);
  region_ = region == net::RegionCode::None ? net::kDefaultRegion : region;
  // An empty address makes the greeting carry the region and lets HandleRedirect accept a host.
  // ReconnectAndRejoin keeps the address and so returns to the same host.
  address_.clear();
  OpenChannel();
  return true;
}

bool RoomClient::ReconnectAndRejoin() {
  if (channel_ || lastRoomName_.empty()) return false;
  isReturning_ = true;
  OpenChannel();
  return true;
}

void RoomClient::Disconnect() {
  // CloseChannel empties the batch, so what was raised must go out first.
  FlushEvents();
  if (channel_) CloseChannel(DisconnectCause::Requested);
}

void RoomClient::PingRegions(std::function<void(std::vector<RegionPing>)> done) {
  pinger_.emplace(connector_);
  onPinged_ = std::move(done);
}

bool RoomClient::JoinLobby(std::string name, std::optional<std::vector<std::string>> watched) {
  if (!MayJoin()) return false;
  lobby_ = std::move(name);
  JsonObject request{{"lobby", lobby_}};
  if (watched) request["watch"] = ToJsonArray(*watched);
  Send(op::kJoinLobby, std::move(request));
  return true;
}

bool RoomClient::JoinRandomRoom(std::string_view filter, int maxPlayers, std::string_view pass,
                                bool isNewSearch) {
  JsonObject request{{"lobby", lobby_}, {"maxPlayers", maxPlayers}, {"filter", filter}};
  if (!pass.empty()) request["pass"] = pass;
  if (isNewSearch) request["newSearch"] = true;
  return RequestJoin(op::kJoinRandom, std::move(request));
}

bool RoomClient::CreateRoom(const RoomOptions& options) {
  JsonObject request{{"lobby", lobby_},
                     {"maxPlayers", options.maxPlayers},
                     {"settings", options.settings.ToJson()},
                     {"properties", options.properties.ToJson()}};
  if (!options.pass.empty()) request["pass"] = options.pass;
  return RequestJoin(op::kCreate, std::move(request));
}

bool RoomClient::RejoinRoom(std::string_view name) {
  return RequestJoin(op::kRejoin, JsonObject{{"name", name}});
}

bool RoomClient::LeaveRoom() {
  if (!isInRoom()) return false;
  Send(op::kLeave);
  // From here isInRoom is false and a join may be requested, although room_ stays until
  // HandleLeft. Without a last room name, ReconnectAndRejoin refuses.
  isLeaving_ = true;
  lastRoomName_.clear();
  events_.clear();
  return true;
}

bool RoomClient::ConfigureRoom(const net::RoomSettings& settings) {
  if (!isInRoom()) return false;
  Send(op::kConfigure, settings.ToJson());
  return true;
}

bool RoomClient::SetRoomProperties(const net::Properties& changes) {
  if (!isInRoom()) return false;
  // Shown at once, and remembered until the server's echo reaches HandleRoomProperties.
  room_->properties.Apply(changes);
  unechoedChanges_.push_back(changes);
  Send(op::kRoomProperties, changes.ToJson());
  return true;
}

void RoomClient::SetPlayerProperties(const net::Properties& changes) {
  localPlayer_.properties.Apply(changes);
  if (isInRoom()) return Send(op::kPlayerProperties, changes.ToJson());
  for (const auto& [key, value] : changes.values()) lateChanges_.Set(key, value);
}

bool RoomClient::RaiseEvent(uint8_t code, const std::optional<std::string>& content) {
  if (!isInRoom()) return false;
  batch_.Add(code, content, now_);
  if (batch_.IsFull()) FlushEvents();
  return true;
}

const net::RoomPlayer* RoomClient::otherPlayer() const {
  if (!room_) return nullptr;
  for (const net::RoomPlayer& player : room_->players) {
    if (player.actorNumber != localPlayer_.actorNumber) return &player;
  }
  return nullptr;
}

// Counts from the origin that HandleJoined sets. With a join requested at 1000, answered at 1080
// and a server time of 501, the origin is 1080 - 40 - 501 = 539, so at 1080 this gives 541.
int RoomClient::serverTime() const {
  return serverTimeOrigin_ ? static_cast<int>((now_ - *serverTimeOrigin_).count()) : 0;
}

void RoomClient::OpenChannel() {
  channel_.emplace(connector_.Connect(net::Endpoint::Rooms, address_), kDisconnectTimeout);
  JsonObject hello{{"ticket", ticket_()}, {"version", gameVersion_}};
  if (address_.empty()) hello["region"] = net::RegionName(region_);
  Send(op::kHello, std::move(hello));
}

// The last room name and the address are left alone, because ReconnectAndRejoin needs them.
void RoomClient::CloseChannel(DisconnectCause cause) {
  channel_.reset();
  isConnected_ = isJoining_ = isReturning_ = false;
  inbox_.clear();
  batch_ = {};
  roomList_.clear();
  ForgetRoom();
  disconnections_.push_back(cause);
}

void RoomClient::Send(const char* op, Json body) {
  FlushEvents();
  channel_->Send({.op = op, .body = std::move(body)});
}

void RoomClient::FlushEvents() {
  // Events are batched only in a room, and CloseChannel empties the batch along with the channel,
  // so a filled batch has a channel to go to.
  if (!batch_.IsEmpty()) channel_->Send(batch_.Take());
}

bool RoomClient::RequestJoin(const char* op, JsonObject body) {
  if (!MayJoin()) return false;
  isJoining_ = true;
  joinRequestedAt_ = now_;
  lateChanges_ = {};
  body["player"] = localPlayer_.properties.ToJson();
  Send(op, std::move(body));
  return true;
}

void RoomClient::ForgetRoom() {
  room_.reset();
  // isJoining_ is left alone, since the next join may have been sent before HandleLeft calls this.
  isLeaving_ = false;
  events_.clear();
  unechoedChanges_.clear();
  localPlayer_.actorNumber = net::RoomPlayer().actorNumber;
}

// Needs a room_. The pointer holds only until the list of players changes.
net::RoomPlayer* RoomClient::FindPlayer(int actorNumber) {
  for (net::RoomPlayer& player : room_->players) {
    if (player.actorNumber == actorNumber) return &player;
  }
  return nullptr;
}

}  // namespace gemward
