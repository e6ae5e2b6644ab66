// What RoomClient does with the server's messages.

#include <algorithm>
#include <utility>

#include "base/log.h"
#include "services/rooms/room_client.h"

namespace gemward {
namespace {

namespace op = net::room_op;

// Takes the entry off the queue before it is used. A notice whose listener throws is therefore not
// repeated by the next Poll, and a handler that ends in CloseChannel may clear the inbox while its
// own message is still being read.
template <class T>
T TakeFront(std::deque<T>& queue) {
  T front = std::move(queue.front());
  queue.pop_front();
  return front;
}

// Properties that cannot be read count as none.
net::Properties ReadProperties(JsonView json) {
  return net::Properties::FromJson(json).value_or(net::Properties());
}

}  // namespace

// Handles one notice and returns whether there was one. Events come before the inbox because one
// message unpacks into several of them, and they must be reported before the message that
// followed. A closed link is looked at last, so what arrived before the loss is still handled.
bool RoomClient::DispatchNext() {
  if (!disconnections_.empty()) {
    const DisconnectCause cause = TakeFront(disconnections_);
    Notify([&](RoomListener& listener) { listener.OnDisconnected(cause); });
  } else if (!events_.empty()) {
    const RoomEvent event = TakeFront(events_);
    Notify([&](RoomListener& listener) { listener.OnRoomEvent(event); });
  } else if (!inbox_.empty()) {
    Dispatch(TakeFront(inbox_));
  } else if (channel_ && channel_->state() == net::LinkState::Closed) {
    // The cause is chosen before CloseChannel clears isConnected_. The next round of Poll's loop
    // then reports it.
    CloseChannel(isConnected_ ? DisconnectCause::ConnectionLost : DisconnectCause::ConnectFailed);
  } else {
    return false;
  }
  return true;
}

void RoomClient::Dispatch(const net::Message& message) {
  struct Route {
    std::string_view op;
    // What was on its way when the client left its room is dropped.
    bool needsRoom;
    void (RoomClient::*handle)(JsonView);
  };
  static constexpr Route kRoutes[] = {
      {op::kEvents, true, &RoomClient::HandleEvents},
      {op::kRoomProperties, true, &RoomClient::HandleRoomProperties},
      {op::kPlayerProperties, true, &RoomClient::HandlePlayerProperties},
      {op::kPlayerEntered, true, &RoomClient::HandlePlayerEntered},
      {op::kPlayerLeft, true, &RoomClient::HandlePlayerLeft},
      {op::kWelcome, false, &RoomClient::HandleWelcome},
      {op::kRedirect, false, &RoomClient::HandleRedirect},
      {op::kFailed, false, &RoomClient::HandleFailed},
      {op::kLobbyJoined, false, &RoomClient::HandleLobbyJoined},
      {op::kRoomList, false, &RoomClient::HandleRoomList},
      {op::kJoined, false, &RoomClient::HandleJoined},
      {op::kLeft, false, &RoomClient::HandleLeft},
      // The computer that a long search offers starts once the search's room is left.
      {op::kReceipt, false, &RoomClient::HandleReceipt},
  };
  for (const Route& route : kRoutes) {
    // A message with an operation that is not in the table is ignored.
    if (route.op == message.op && (isInRoom() || !route.needsRoom))
      return (this->*route.handle)(message.body);
  }
}

void RoomClient::Notify(const std::function<void(RoomListener&)>& call) {
  // Goes through a copy, because listeners may change the list from within a call. One removed
  // meanwhile is skipped, and one added waits for the next notice. If a listener throws, those
  // after it miss this notice.
  for (RoomListener* listener : std::vector(listeners_)) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) call(*listener);
  }
}

void RoomClient::HandleWelcome(JsonView body) {
  // Must come before RejoinRoom, which MayJoin would otherwise refuse.
  isConnected_ = true;
  localPlayer_.userId = body["userId"].String();
  if (isReturning_) {
    RejoinRoom(lastRoomName_);
  } else {
    Notify(&RoomListener::OnConnectedToMaster);
  }
}

void RoomClient::HandleRedirect(JsonView body) {
  // A redirect is followed only while no host is known, so a second one cannot send the client on
  // again.
  if (isConnected_ || !address_.empty()) return;
  address_ = body["address"].String();
  OpenChannel();
}

void RoomClient::HandleFailed(JsonView body) {
  const std::string request = body["op"].String();
  const auto error = static_cast<net::RoomError>(body["code"].Int());
  if (error == net::RoomError::BadTicket) return CloseChannel(DisconnectCause::TicketRefused);
  if (error == net::RoomError::BadRequest)
    return LogWarning("[RoomClient] The server refused \"{}\"", request);

  // Cleared before the listeners hear of the failure, so that one of them can answer
  // OnJoinRandomFailed with CreateRoom at once.
  isJoining_ = false;
  const bool wasReturning = std::exchange(isReturning_, false);
  const auto report = request == op::kJoinRandom ? &RoomListener::OnJoinRandomFailed
                      : request == op::kCreate   ? &RoomListener::OnCreateRoomFailed
                                                 : &RoomListener::OnRejoinFailed;
  Notify([&](RoomListener& listener) { (listener.*report)(error); });
  // HandleWelcome held this notice back for the rejoin. The connection is checked again because a
  // listener may have closed it during the report above.
  if (wasReturning && isConnected_) Notify(&RoomListener::OnConnectedToMaster);
}

void RoomClient::HandleLobbyJoined(JsonView) {
  roomList_.clear();
  Notify(&RoomListener::OnJoinedLobby);
}

void RoomClient::HandleRoomList(JsonView body) {
  const auto remove = [this](const std::string& name) {
    std::erase_if(roomList_, [&](const net::RoomInfo& room) { return room.name == name; });
  };
  // An empty list has nothing to replace, so the first rooms are added without a search for each.
  // Later a room that is already listed is replaced and moves to the end: with A and B listed, a
  // message that removes A and brings B and C leaves the new B, then C.
  const bool isFirst = roomList_.empty();
  for (const std::string& name : body["removed"].Strings()) remove(name);
  for (const JsonView entry : body["rooms"].Items()) {
    net::RoomInfo room = net::RoomInfo::FromJson(entry);
    if (!isFirst) remove(room.name);
    roomList_.push_back(std::move(room));
  }
  Notify(&RoomListener::OnRoomListUpdate);
}

void RoomClient::HandleJoined(JsonView body) {
  isJoining_ = isReturning_ = false;
  roomList_.clear();
  room_ = {.name = body["name"].String(),
           .properties = ReadProperties(body["properties"]),
           .masterActorNumber = body["master"].Int()};
  for (const JsonView player : body["players"].Items())
    room_->players.push_back(net::RoomPlayer::FromJson(player));
  lastRoomName_ = room_->name;
  receipt_.clear();
  localPlayer_.actorNumber = body["actor"].Int();
  // The server read its clock about half a round trip ago.
  serverTimeOrigin_ = now_ - (now_ - joinRequestedAt_) / 2 - net::Duration(body["time"].Int());
  // The room is set by now, so these are sent at once instead of being put by again.
  if (!lateChanges_.values().empty()) SetPlayerProperties(std::exchange(lateChanges_, {}));
  Notify(&RoomListener::OnJoinedRoom);
}

void RoomClient::HandleReceipt(JsonView body) { receipt_ = body["receipt"].String(); }

// A join sent right after LeaveRoom still stands, and its answer comes after this notice. The
// connection is checked because a listener may disconnect in OnLeftRoom.
void RoomClient::HandleLeft(JsonView) {
  ForgetRoom();
  Notify(&RoomListener::OnLeftRoom);
  if (isConnected_) Notify(&RoomListener::OnConnectedToMaster);
}

void RoomClient::HandlePlayerEntered(JsonView body) {
  const net::RoomPlayer player = net::RoomPlayer::FromJson(body["player"]);
  // A player who comes back under the same number keeps the old place in the list.
  if (net::RoomPlayer* known = FindPlayer(player.actorNumber)) {
    *known = player;
  } else {
    room_->players.push_back(player);
  }
  room_->masterActorNumber = body["master"].Int();
  Notify([&](RoomListener& listener) { listener.OnPlayerEntered(player); });
}

void RoomClient::HandlePlayerLeft(JsonView body) {
  net::RoomPlayer* known = FindPlayer(body["actor"].Int());
  if (!known) return;
  known->isInactive = body["isInactive"].Bool();
  // Copied before the erase, after which the pointer would no longer lead to this player.
  const net::RoomPlayer player = *known;
  if (!player.isInactive) room_->players.erase(room_->players.begin() + (known - room_->players.data()));
  room_->masterActorNumber = body["master"].Int();
  Notify([&](RoomListener& listener) { listener.OnPlayerLeft(player); });
}

void RoomClient::HandleRoomProperties(JsonView body) {
  const net::Properties changes = ReadProperties(body["changes"]);
  // The client's own changes come back in the order sent, so this echo belongs to the oldest one
  // waiting. If a value was set to 1 and then 2, the echo of the 1 is applied and the 2 goes back
  // on top, so the player does not see it jump back.
  if (body["actor"].Int() == localPlayer_.actorNumber && !unechoedChanges_.empty())
    unechoedChanges_.pop_front();
  room_->properties.Apply(changes);
  // The server will apply these after it, so they stay on top.
  for (const net::Properties& later : unechoedChanges_) room_->properties.Apply(later);
  Notify([&](RoomListener& listener) { listener.OnRoomPropertiesChanged(changes); });
}

void RoomClient::HandlePlayerProperties(JsonView body) {
  net::RoomPlayer* known = FindPlayer(body["actor"].Int());
  if (!known) return;
  const net::Properties changes = ReadProperties(body["changes"]);
  known->properties.Apply(changes);
  // The listeners get a copy, since a Disconnect from within the call destroys the room and its
  // players.
  const net::RoomPlayer player = *known;
  Notify([&](RoomListener& listener) { listener.OnPlayerPropertiesChanged(player, changes); });
}

void RoomClient::HandleEvents(JsonView body) {
  const int senderId = body["actor"].Int();
  // The events are queued, not reported here, so a hold or a throwing listener takes effect
  // between two of them, and LeaveRoom can drop the rest.
  for (const JsonView event : body["events"].Items()) {
    events_.push_back({static_cast<uint8_t>(event.At(0).Int()), event.At(1).AsString(), senderId});
  }
}

}  // namespace gemward
