#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/channel.h"
#include "net/rooms/protocol.h"
#include "services/rooms/event_batch.h"
#include "services/rooms/joined_room.h"
#include "services/rooms/region_pinger.h"
#include "services/rooms/room_listener.h"

namespace gemward {

struct RoomOptions {
  int maxPlayers = 2;
  net::RoomSettings settings;
  // Lobby filters see the integers "C0", "C1" and "C2".
  net::Properties properties;
  // The backend's word that the player may sit in a friend match's room.
  std::string pass;
};

// The game's connection to the rooms. A request returns false, doing nothing, when the client is in no state
// to make it; otherwise its outcome reaches the listeners from a later Poll.
class RoomClient {
 public:
  // `ticket` gives the backend's current room ticket, which says who the player is.
  RoomClient(net::Connector& connector, std::function<std::string()> ticket);

  // Once a frame. When a listener throws, the next call goes on with the next notice.
  void Poll(net::Time now);

  // Listeners are called in the order added, and may be added and removed from within a call.
  void AddListener(RoomListener& listener);
  void RemoveListener(RoomListener& listener);
  // While held, as during a scene load, the connection stays alive but nothing is applied or reported.
  void HoldMessages(bool isHeld) { isHeld_ = isHeld; }

  // Players of different game versions never meet. A region that is not offered means the server's first.
  bool Connect(std::string gameVersion, net::RegionCode region = net::RegionCode::None);
  // Connects as last time and goes straight back into the room that the last connection was lost in.
  bool ReconnectAndRejoin();
  // In a room this counts as a drop: the player's place is kept.
  void Disconnect();
  // Leaves the connection alone. A second call replaces the first.
  void PingRegions(std::function<void(std::vector<RegionPing>)> done);

  // The room list then holds every visible room of the lobby, or with `watched` those of the named rooms
  // alone, which is all that a client looking out for a room needs and costs the server little.
  bool JoinLobby(std::string name, std::optional<std::vector<std::string>> watched = std::nullopt);
  // These two work in the lobby joined last. They may follow LeaveRoom at once.
  // A friend match's room takes only a player with the backend's pass to it. A new search begins the wait
  // for the computer anew; others go on with the search of the rooms left last.
  bool JoinRandomRoom(std::string_view filter, int maxPlayers = 2, std::string_view pass = {},
                      bool isNewSearch = false);
  // After a failed JoinRandomRoom it joins a room instead, if one that fits the filter has appeared since.
  bool CreateRoom(const RoomOptions& options);
  bool RejoinRoom(std::string_view name);
  // For good. Events raised before it still arrive.
  bool LeaveRoom();

  bool ConfigureRoom(const net::RoomSettings& settings);
  bool SetRoomProperties(const net::Properties& changes);
  // Outside a room they travel with the next join.
  void SetPlayerProperties(const net::Properties& changes);
  // What the other players of a room call this player: the player property kNickName.
  void SetNickName(std::string_view name) { SetPlayerProperties({{kNickName, std::string(name)}}); }
  static constexpr char kNickName[] = "nickName";
  // Reliable, in order with all else that this client sends, and for the other active players only.
  bool RaiseEvent(uint8_t code, const std::optional<std::string>& content = std::nullopt);

  bool isConnecting() const { return channel_ && !isConnected_; }
  bool isConnected() const { return isConnected_; }
  bool isInRoom() const { return room_ && !isLeaving_; }
  // Null outside a room. After LeaveRoom it lasts until OnLeftRoom.
  const JoinedRoom* room() const { return room_ ? &*room_ : nullptr; }
  const net::RoomPlayer& localPlayer() const { return localPlayer_; }
  // The first other player of the room, active or not, or null.
  const net::RoomPlayer* otherPlayer() const;
  bool isMasterClient() const { return room_ && room_->masterActorNumber == localPlayer_.actorNumber; }
  const std::vector<net::RoomInfo>& roomList() const { return roomList_; }
  // The server's word that the player sat in the room joined last, with its opponent or alone, which the
  // backend wants when the match starts. Empty until it comes; it outlasts leaving the room.
  const std::string& receipt() const { return receipt_; }
  // Milliseconds, from 1 at the creation of the room joined last, as of the last Poll. 0 before any room.
  int serverTime() const;

 private:
  void OpenChannel();
  void CloseChannel(DisconnectCause cause);
  void Send(const char* op, Json body = nullptr);
  void FlushEvents();
  bool MayJoin() const { return isConnected_ && !isJoining_ && !isInRoom(); }
  bool RequestJoin(const char* op, JsonObject body);
  void ForgetRoom();
  net::RoomPlayer* FindPlayer(int actorNumber);

  bool DispatchNext();
  void Dispatch(const net::Message& message);
  void Notify(const std::function<void(RoomListener&)>& call);
  void HandleWelcome(JsonView body);
  void HandleRedirect(JsonView body);
  void HandleFailed(JsonView body);
  void HandleLobbyJoined(JsonView body);
  void HandleRoomList(JsonView body);
  void HandleJoined(JsonView body);
  void HandleLeft(JsonView body);
  void HandlePlayerEntered(JsonView body);
  void HandlePlayerLeft(JsonView body);
  void HandleRoomProperties(JsonView body);
  void HandlePlayerProperties(JsonView body);
  void HandleEvents(JsonView body);
  void HandleReceipt(JsonView body);

  net::Connector& connector_;
  std::function<std::string()> ticket_;
  std::vector<RoomListener*> listeners_;
  net::Time now_;

  std::string gameVersion_;
  net::RegionCode region_ = net::kDefaultRegion;
  // Of the region's host, once the server has named it.
  std::string address_;
  std::optional<net::Channel> channel_;
  bool isConnected_ = false;

  bool isHeld_ = false;
  std::deque<net::Message> inbox_;
  std::deque<RoomEvent> events_;
  std::deque<DisconnectCause> disconnections_;
  EventBatch batch_;

  std::string lobby_;
  std::vector<net::RoomInfo> roomList_;
  bool isJoining_ = false;
  bool isLeaving_ = false;
  bool isReturning_ = false;
  net::Time joinRequestedAt_;
  std::string lastRoomName_;
  std::string receipt_;
  std::optional<JoinedRoom> room_;
  std::optional<net::Time> serverTimeOrigin_;
  std::deque<net::Properties> unechoedChanges_;
  net::RoomPlayer localPlayer_;
  // Made after a join was requested, too late to travel with it.
  net::Properties lateChanges_;

  std::optional<RegionPinger> pinger_;
  std::function<void(std::vector<RegionPing>)> onPinged_;
};

}  // namespace gemward
