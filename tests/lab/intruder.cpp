#include "lab/intruder.h"

#include <fmt/format.h>

#include <chrono>
#include <iostream>
#include <thread>

#include "game/data/profile/player_profile.h"
#include "game/online/match/room_launcher.h"
#include "net/backend_protocol.h"
#include "support/world.h"

namespace gemward {
namespace {

using SteadyClock = std::chrono::steady_clock;

net::Time WallNow() { return std::chrono::time_point_cast<net::Duration>(std::chrono::system_clock::now()); }

std::string NameOf(std::optional<net::RoomError> error) {
  if (!error) return "let in";
  switch (*error) {
    case net::RoomError::NoMatchFound: return "no match found";
    case net::RoomError::NoPlaceKept: return "no place kept";
    case net::RoomError::NotAdmitted: return "not admitted";
    case net::RoomError::RoomGone: return "room gone";
    default: return fmt::format("refused with code {}", static_cast<int>(*error));
  }
}

}  // namespace

Intruder::Intruder(const std::string& url, const Path& folder, std::string gameVersion, double patience)
    : connector_(url),
      eve_(connector_, folder / "Eve.login"),
      dan_(connector_, folder / "Dan.login"),
      rooms_(connector_, [this] { return eve_.roomTicket(); }),
      gameVersion_(std::move(gameVersion)),
      patience_(patience) {
  rooms_.AddListener(*this);
}

Intruder::~Intruder() { rooms_.RemoveListener(*this); }

void Intruder::Poll() {
  const net::Time now = WallNow();
  eve_.Poll(now);
  dan_.Poll(now);
  rooms_.Poll(now);
}

template <class Done>
void Intruder::Until(Done&& done, std::string_view what) {
  const auto deadline = SteadyClock::now() + std::chrono::duration<double>(patience_);
  for (Poll(); !done(); Poll()) {
    if (SteadyClock::now() > deadline)
      throw HarnessError(fmt::format("{} did not come within {} s", what, patience_));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

BackendReply Intruder::Ask(BackendClient& backend, std::string_view op, JsonObject body) {
  auto reply = std::make_shared<std::optional<BackendReply>>();
  backend.Send(op, std::move(body), [reply](const BackendReply& answer) { *reply = answer; });
  Until([&] { return reply->has_value(); }, fmt::format("the answer to {}", op));
  return **reply;
}

BackendReply Intruder::Event(BackendClient& backend, std::string_view key, JsonObject attributes) {
  return Ask(backend, net::backend::kEvent, {{"key", key}, {"attributes", std::move(attributes)}});
}

int Intruder::InGameIdOf(BackendClient& backend) {
  const BackendReply reply = Event(backend, "GetPlayerInfo", {});
  const std::optional<int> id = JsonView(reply.data)["player_Info"]["ingameID"].AsInt();
  if (!reply.success || !id) throw HarnessError("a player's own record was refused: " + ToText(reply.data));
  return *id;
}

void Intruder::Expect(bool holds, std::string what) {
  if (!holds) faults_.push_back("Eve: " + what);
}

void Intruder::Note(std::string line) {
  std::cout << "Eve " << line << std::endl;
  answers_.push_back(std::move(line));
}

void Intruder::Prepare() {
  for (auto [backend, name] : {std::pair{&eve_, "Eve"}, std::pair{&dan_, "Dan"}}) {
    const BackendReply reply = Ask(*backend, net::backend::kDeviceSignIn,
                                   {{"deviceId", backend->deviceId()}, {"displayName", name}});
    if (!reply.success)
      throw HarnessError(fmt::format("{}'s sign-up was refused: {}", name, ToText(reply.data)));
  }
  danId_ = InGameIdOf(dan_);
  const int eveId = InGameIdOf(eve_);
  const BackendReply asked = Event(eve_, "FRIEND_REQUEST_SEND", {{"inGameID", danId_}});
  const BackendReply accepted = Event(dan_, "FRIEND_REQUEST_ACCEPT", {{"inGameID", eveId}});
  const BackendReply invited = Event(eve_, "FRIEND_MATCH_REQUEST", {{"inGameID", danId_}});
  ownPass_ = JsonView(invited.data)["roomPass"].String();
  if (!asked.success || !accepted.success || !invited.success || ownPass_.empty())
    throw HarnessError("Eve could not make a friend match of her own with Dan: " + ToText(invited.data));

  EnterLobby();
}

void Intruder::EnterLobby() {
  // A connection left alone while the pair played may have lapsed, as the game's own would.
  for (const auto end = SteadyClock::now() + std::chrono::milliseconds(500); SteadyClock::now() < end;) {
    Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (rooms_.isConnected() && isInLobby_) return;
  if (!rooms_.isConnected() && !rooms_.isConnecting()) rooms_.Connect(gameVersion_);
  Until([&] { return rooms_.isConnected(); }, "Eve's connection to the rooms");
  rooms_.JoinLobby(RoomLauncher::kLobby);
  Until([&] { return isInLobby_; }, "Eve's lobby");
}

template <class Join>
std::optional<net::RoomError> Intruder::TryToJoin(Join&& join) {
  refusal_.reset();
  hasJoined_ = false;
  if (!join()) throw HarnessError("Eve's room client would not send her request");
  Until([&] { return refusal_ || hasJoined_; }, "the answer to Eve's request");
  if (hasJoined_) {
    rooms_.LeaveRoom();
    return std::nullopt;
  }
  return refusal_;
}

void Intruder::Intrude(int creator, int joiner, bool seatIsFree) {
  const std::string when = seatIsFree ? "while the creator waits" : "while they play";
  EnterLobby();

  // The backend gives her no pass to the pair's room: she was not invited, and is nobody's friend but Dan's.
  for (const int named : {creator, joiner}) {
    const BackendReply search = Event(eve_, "SEARCH_PLAYER", {{"inGameID", named}});
    Expect(search.success && JsonView(search.data)["player_Info"]["ingameID"].Int() == named,
           fmt::format("her search for {} found nobody", named));
    for (const char* event : {"FRIEND_MATCH_ACCEPT", "FRIEND_MATCH_REQUEST"}) {
      const BackendReply reply = Event(eve_, event, {{"inGameID", named}});
      Note(fmt::format("{}: {} {}: {}", when, event, named, ToText(reply.data)));
      Expect(!reply.success && !JsonView(reply.data).Has("roomPass"),
             fmt::format("{} of {} {} was granted", event, named, when));
    }
  }

  // While the room waits it is listed, and its name is there to be read.
  if (seatIsFree) {
    Until(
        [&] {
          for (const net::RoomInfo& room : rooms_.roomList()) {
            if (room.isOpen && room.playerCount == 1 && room.maxPlayers == 2) roomName_ = room.name;
          }
          return !roomName_.empty();
        },
        "the pair's room in the lobby's list");
  }

  const std::string filter =
      RoomLauncher::FilterOf(BattleMode::FriendMatch, PlayerProfile(), creator, joiner, 0);
  // While a seat is free a search finds the room, and only the check of her pass can turn her away; once
  // both sit in it, a search finds no room with a seat, which is refusal enough.
  const std::optional<net::RoomError> atTheDoor =
      seatIsFree ? std::optional(net::RoomError::NotAdmitted) : std::nullopt;
  struct Try {
    std::string what;
    std::function<bool()> join;
    // Any refusal when none.
    std::optional<net::RoomError> expected;
  };
  const Try tries[] = {
      {"searches the pair's room with no pass", [&] { return rooms_.JoinRandomRoom(filter, 2); }, atTheDoor},
      {"searches it with her own room ticket for a pass",
       [&] { return rooms_.JoinRandomRoom(filter, 2, eve_.roomTicket()); }, atTheDoor},
      {"searches it with her true pass to a match with Dan",
       [&] { return rooms_.JoinRandomRoom(filter, 2, ownPass_); }, atTheDoor},
      {"asks to go back into it by its name", [&] { return rooms_.RejoinRoom(roomName_); },
       net::RoomError::NoPlaceKept},
      {"makes a room of the pair's with her pass to a match with Dan",
       [&] {
         return rooms_.CreateRoom(
             {.properties = {{"C0", 2}, {"C1", creator}, {"C2", joiner}}, .pass = ownPass_});
       },
       net::RoomError::NotAdmitted},
  };
  for (const Try& attempt : tries) {
    // In the lobby joined last, which a refused join does not leave.
    const std::optional<net::RoomError> answer = TryToJoin(attempt.join);
    Note(fmt::format("{}: {}: {}", when, attempt.what, NameOf(answer)));
    Expect(answer && (!attempt.expected || answer == attempt.expected),
           fmt::format("she {} {}, and was {}", attempt.what, when, NameOf(answer)));
  }
  Expect(!rooms_.isInRoom(), "she ended in a room " + when);
  if (seatIsFree) TryToRelabel(creator, joiner);
}

// A room of her own, labelled as the pair's once it is made, would be found by the pair's searches.
void Intruder::TryToRelabel(int creator, int joiner) {
  hasJoined_ = false;
  refusal_.reset();
  if (!rooms_.CreateRoom({.properties = {{"C0", 0}, {"C1", 0}}}))
    throw HarnessError("Eve's room client would not make her a room");
  Until([&] { return hasJoined_ || refusal_; }, "Eve's own room");
  if (!hasJoined_) throw HarnessError("Eve could not make a room of her own: " + NameOf(refusal_));
  isRelabelled_ = false;
  rooms_.SetRoomProperties({{"C0", 2}, {"C1", creator}, {"C2", joiner}});
  Until([&] { return isRelabelled_ || !rooms_.isConnected(); }, "the answer to Eve's new labels");
  Note(fmt::format("while the creator waits: labels a room of her own as the pair's: {}",
                   isRelabelled_ ? "relabelled" : "refused"));
  Expect(!isRelabelled_, "she labelled a room of her own as the pair's");
  if (rooms_.isInRoom()) rooms_.LeaveRoom();
}

}  // namespace gemward
