#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/rooms/protocol.h"
#include "server/rooms/lobby_filter.h"
#include "server/service.h"

namespace gemward::server {

// Whether a room or a player may hold this much.
bool IsWithinBounds(const net::Properties& properties);

// A few players' places, the properties they share and the messages between them.
// A connection passed to it, other than to enter, is that of one of its active players.
class Room {
 public:
  Room(ServiceHost& host, std::string name, std::string creator, int maxPlayers,
       const net::Properties& properties, net::Time now);

  // Gives the player the place kept for it, which must be inactive, or else a new place. Returns its actor
  // number.
  int Enter(ConnectionId connection, const std::string& userId, const net::Properties& properties,
            net::Time now);
  // Keeps the player's place for the time-to-live.
  void Drop(ConnectionId connection, net::Time now);
  void Leave(ConnectionId connection, net::Time now);
  // Frees the places that have been kept long enough. True when there were any.
  bool FreeLapsedPlaces(net::Time now);

  void Configure(const net::RoomSettings& settings);
  // The events are a list in JSON, passed on as they stand.
  void PassEvents(int senderActor, ConnectionId sender, std::string_view events);
  // False, changing nothing, when the table would outgrow its bounds.
  bool SetRoomProperties(ConnectionId sender, const net::Properties& changes);
  bool SetPlayerProperties(ConnectionId sender, const net::Properties& changes);

  const std::string& name() const { return name_; }
  bool isVisible() const { return isVisible_; }
  net::RoomInfo Info() const;
  const std::string& creator() const { return creator_; }
  struct Seat {
    std::string userId;
    // Empty while the player is inactive.
    std::optional<ConnectionId> connection;
  };
  // Every place, active or kept.
  std::vector<Seat> Seats() const;
  const net::Properties& properties() const { return properties_; }
  // Empty unless the player is active here.
  std::optional<ConnectionId> ConnectionOf(const std::string& userId) const;
  bool KeepsPlaceFor(const std::string& userId) const;
  // Whether matchmaking may send players here, and this player.
  bool IsWaiting() const;
  bool IsOfferedTo(const std::string& userId, int maxPlayers, const LobbyFilter& filter) const;
  int maxPlayers() const { return maxPlayers_; }
  // What filters test, as the room was made: searches cannot change it.
  const FilterValues& filterValues() const { return filterValues_; }
  bool IsOver(net::Time now) const;
  // When a place lapses, or the room is over, unless a player comes or goes before.
  std::optional<net::Time> DueAt() const;

 private:
  struct Place {
    net::RoomPlayer player;
    // Empty while the player is inactive.
    std::optional<ConnectionId> connection;
    net::Time droppedAt;
  };
  using Places = std::vector<Place>;

  Places::iterator PlaceOf(ConnectionId connection);
  Places::iterator Free(Places::iterator place, net::Time now);
  void AnnounceDeparture(int actorNumber, bool isInactive);
  void KeepMasterActive();
  bool Change(net::Properties& table, const char* op, int actorNumber, const net::Properties& changes);
  void Broadcast(const net::Message& message, std::optional<ConnectionId> except = std::nullopt);
  void SendToAll(std::string frame, std::optional<ConnectionId> except);
  JsonObject Describe(const Place& own, net::Time now) const;

  ServiceHost& host_;
  std::string name_;
  std::string creator_;
  int maxPlayers_;
  net::Properties properties_;
  FilterValues filterValues_;
  net::Time createdAt_;
  net::Time emptySince_;
  bool isOpen_ = true;
  bool isVisible_ = true;
  net::Duration playerTtl_;
  net::Duration emptyRoomTtl_;
  Places places_;
  // Of the places, those whose players are inactive: a room without any has nothing to free on a tick.
  size_t inactive_ = 0;
  int lastActorNumber_ = 0;
  // 0 while no player is active.
  int masterActorNumber_ = 0;
};

}  // namespace gemward::server
