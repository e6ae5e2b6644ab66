#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "base/json.h"
#include "net/sockets/socket_connector.h"
#include "services/backend/backend_client.h"
#include "services/rooms/room_client.h"

namespace gemward {

// A third player, Eve, with an account of her own on a real server, who reaches it as the game does: through
// the game's own backend and room clients, over real sockets. Told the in-game ids of two friends, she tries
// every way into the room of their friend match. She asks the backend for a pass to it; she searches the
// room with no pass, with her own room ticket and with a true pass to a friend match of her own with Dan, a
// friend she has made for the purpose; she asks to go back into it by its name; and she makes a room of the
// pair's in its place, or one of her own that she then labels as theirs. Each must be refused, and she stays
// outside every room. What she was answered is kept, one line a try, and any answer that let her in is a
// fault.
class Intruder : public RoomListener {
 public:
  Intruder(const std::string& url, const Path& folder, std::string gameVersion, double patience);
  ~Intruder() override;
  Intruder(const Intruder&) = delete;
  Intruder& operator=(const Intruder&) = delete;

  // Signs Eve and Dan up, makes them friends, takes Eve's pass to a match with Dan, and connects her to the
  // rooms' lobby.
  void Prepare();
  // Every try at the pair's match, whose creator is named first. While the room waits for the joiner it has
  // a free seat, which is what she goes for; once both sit in it she goes for it all the same.
  void Intrude(int creator, int joiner, bool seatIsFree);

  const std::vector<std::string>& answers() const { return answers_; }
  const std::vector<std::string>& faults() const { return faults_; }

 private:
  void Poll();
  void EnterLobby();
  template <class Done>
  void Until(Done&& done, std::string_view what);
  BackendReply Ask(BackendClient& backend, std::string_view op, JsonObject body);
  BackendReply Event(BackendClient& backend, std::string_view key, JsonObject attributes);
  int InGameIdOf(BackendClient& backend);
  // The refusal that a join ends in, or none when it let her in.
  template <class Join>
  std::optional<net::RoomError> TryToJoin(Join&& join);
  void TryToRelabel(int creator, int joiner);
  void Expect(bool holds, std::string what);
  void Note(std::string line);

  void OnDisconnected(DisconnectCause) override { isInLobby_ = false; }
  void OnJoinedLobby() override { isInLobby_ = true; }
  void OnJoinedRoom() override { hasJoined_ = true; }
  void OnJoinRandomFailed(net::RoomError error) override { refusal_ = error; }
  void OnCreateRoomFailed(net::RoomError error) override { refusal_ = error; }
  void OnRejoinFailed(net::RoomError error) override { refusal_ = error; }
  // Her own changes, once the server has taken them.
  void OnRoomPropertiesChanged(const net::Properties& changes) override {
    isRelabelled_ = isRelabelled_ || changes.Contains("C1");
  }

  net::SocketConnector connector_;
  BackendClient eve_, dan_;
  RoomClient rooms_;
  std::string gameVersion_;
  double patience_;
  int danId_ = 0;
  // Eve's true pass to a friend match with Dan.
  std::string ownPass_;
  // The name of the pair's room, as the lobby's list showed it while it waited for the joiner.
  std::string roomName_;
  bool isInLobby_ = false;
  bool hasJoined_ = false;
  bool isRelabelled_ = false;
  std::optional<net::RoomError> refusal_;
  std::vector<std::string> answers_, faults_;
};

}  // namespace gemward
