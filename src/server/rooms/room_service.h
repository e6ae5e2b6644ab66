#pragma once

#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/backend/throttle.h"
#include "server/rooms/lobby.h"
#include "server/service.h"

namespace gemward::server {

// The rooms' side of their protocol: who is connected, and which lobby or room each message is for.
// A request that no sound client makes gets an error and ends its connection.
class RoomService : public Service {
 public:
  RoomService(ServiceHost& host, const Settings& settings);

  void Open(ConnectionId connection, const std::string& peer, net::Time now) override;
  void Receive(ConnectionId connection, net::Message message, net::Time now) override;
  // Takes a room's events, which are most of what arrives, without decoding them.
  bool ReceiveFrame(ConnectionId connection, std::string_view frame, net::Time now) override;
  void Close(ConnectionId connection, net::Time now) override;
  void Tick(net::Time now) override;
  void EndAccess(const std::string& userId, net::Time since, net::Time now) override;

 private:
  // A game version and a lobby's name.
  using LobbyKey = std::pair<std::string, std::string>;
  using Outcome = std::optional<net::RoomError>;

  enum class Stage { Anonymous, OutsideRoom, InRoom, Closing };

  struct Search {
    int maxPlayers;
    LobbyFilter filter;
  };

  struct Session {
    ConnectionId connection = 0;
    Stage stage = Stage::Anonymous;
    // The client's address.
    std::string peer;
    std::string userId;
    std::string version;
    // The lobby that it watches, or that its room is in.
    Lobby* lobby = nullptr;
    Room* room = nullptr;
    // In its room.
    int actorNumber = 0;
    // When it may next have a lobby's whole list.
    net::Time mayListAt;
    std::optional<Search> failedSearch;
    // When its search for an opponent began, and when it last searched or left a room where it sat alone.
    std::optional<net::Time> searchingSince;
    net::Time searchedAt;
  };

  struct Request {
    Session& session;
    JsonView body;
    net::Time now;
    // The body itself, for a handler that passes it on.
    Json& content;
  };

  Outcome Dispatch(const std::string& op, const Request& request);
  Outcome ListRegions(const Request& request);
  Outcome Hello(const Request& request);
  Outcome JoinLobby(const Request& request);
  Outcome JoinRandom(const Request& request);
  Outcome Create(const Request& request);
  Outcome Rejoin(const Request& request);
  Outcome Leave(const Request& request);
  Outcome Configure(const Request& request);
  Outcome PassEvents(const Request& request);
  Outcome SetRoomProperties(const Request& request);
  Outcome SetPlayerProperties(const Request& request);

  Lobby* NamedLobby(const Request& request);
  Outcome Enter(const Request& request, Lobby& lobby, Room& room);
  void NoteSearch(const Request& request);
  // To the players of a match's room, what they need to have the match paid for.
  void GiveReceipts(const Room& room, Session& entering, net::Time now);
  // Takes the session out of its lobby, or drops it from its room.
  void Detach(Session& session, net::Time now);
  void End(Session& session, net::Time now);
  // Counts the creation against the address's budget when it may go ahead.
  bool MayCreateRoom(const Session& session, net::Time now);
  // A friend match's room seats only the two players that the backend's pass names.
  bool MaySit(const Request& request, const net::Properties& roomProperties) const;

  ServiceHost& host_;
  const Settings& settings_;
  std::unordered_map<ConnectionId, Session> sessions_;
  // Before the lobbies, whose rooms it counts to their end.
  RoomTally tally_;
  std::map<LobbyKey, Lobby> lobbies_;
  uint64_t roomsCreated_ = 0;
  // Of the whole lists sent since memory was last given back.
  size_t listedBytes_ = 0;
  Throttle roomsByPeer_;
  // When players lost their access: their tickets given before then are refused.
  std::unordered_map<std::string, net::Time> accessEndedAt_;
};

}  // namespace gemward::server
