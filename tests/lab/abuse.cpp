// Honest matches beside clients that try to take what the honest players need, against a real server.

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <csignal>
#include <deque>
#include <thread>

#include "lab/commands.h"
#include "net/backend_protocol.h"
#include "net/rooms/protocol.h"
#include "net/sockets/socket_connector.h"
#include "net/ticket.h"
#include "process/raw_client.h"
#include "process/server_process.h"
#include "server/process.h"
#include "server/settings.h"
#include "services/backend/backend_client.h"
#include "services/rooms/room_client.h"

namespace gemward {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr uint8_t kMoveCode = 8;
constexpr int kMovesEach = 20;
constexpr auto kMatchPatience = 30s;

struct AbuseOptions {
  int matches = 500;
  // Matches under way at once.
  int tables = 25;
};

net::Time WallNow() { return std::chrono::time_point_cast<net::Duration>(std::chrono::system_clock::now()); }

// One honest player: signs in, as a new player or again, meets its opponent through matchmaking, sends its
// moves and counts the other's.
class Player : public RoomListener {
 public:
  Player(net::Connector& connector, const Path& loginFile, int table, bool isFirst)
      : backend_(connector, loginFile),
        client_(connector, [this] { return backend_.roomTicket(); }),
        table_(table),
        isFirst_(isFirst) {
    client_.AddListener(*this);
    backend_.Send(net::backend::kDeviceSignIn, {{"deviceId", backend_.deviceId()}},
                  [this](const BackendReply& reply) {
                    if (!reply.success) {
                      failure_ = "its sign-in was refused: " + ToText(reply.data);
                      return;
                    }
                    client_.Connect("1");
                  });
  }

  void Step() {
    if (client_.otherPlayer() && sent_ < kMovesEach)
      client_.RaiseEvent(kMoveCode, fmt::format("{}", sent_++));
    if (IsDone() && client_.isInRoom() && !hasLeft_) {
      hasLeft_ = true;
      // As the game leaves a match that is over: the room is closed, and kept for nobody.
      client_.ConfigureRoom({.isOpen = false,
                             .isVisible = false,
                             .playerTtl = net::Duration::zero(),
                             .emptyRoomTtl = net::Duration::zero()});
      client_.LeaveRoom();
    }
    backend_.Poll(WallNow());
    client_.Poll(WallNow());
  }

  bool IsDone() const { return sent_ == kMovesEach && received_ == kMovesEach; }
  // Done, and out of the room, which the player's next match does not find in its way.
  bool IsOut() const { return IsDone() && isOutOfRoom_; }
  const std::string& failure() const { return failure_; }

 private:
  // Also once the player has left its match's room, when it plays no other.
  void OnConnectedToMaster() override {
    if (hasLeft_) return;
    if (isFirst_) {
      client_.CreateRoom({.properties = {{"C0", 0}, {"C1", table_}}});
    } else {
      client_.JoinRandomRoom(fmt::format("C1 = {}", table_));
    }
  }
  void OnJoinRandomFailed(net::RoomError) override { retryAt_ = Clock::now() + 100ms; }
  void OnCreateRoomFailed(net::RoomError error) override {
    failure_ = fmt::format("its room was refused with code {}", static_cast<int>(error));
  }
  void OnLeftRoom() override { isOutOfRoom_ = true; }
  void OnRoomEvent(const RoomEvent& event) override {
    if (event.content == fmt::format("{}", received_)) ++received_;
  }

 public:
  // A searcher that found nothing yet looks again.
  void Retry() {
    if (retryAt_ && Clock::now() >= *retryAt_) {
      retryAt_.reset();
      client_.JoinRandomRoom(fmt::format("C1 = {}", table_));
    }
  }

 private:
  BackendClient backend_;
  RoomClient client_;
  int table_;
  bool isFirst_;
  int sent_ = 0;
  int received_ = 0;
  bool hasLeft_ = false;
  bool isOutOfRoom_ = false;
  std::optional<Clock::time_point> retryAt_;
  std::string failure_;
};

// Each attack runs in a thread of its own from an address of its own until told to stop, and counts what the
// server refused it.
struct Attacks {
  std::atomic<bool> isOver = false;
  std::atomic<int> roomsRefused = 0;
  std::atomic<int> floodersCut = 0;
  std::atomic<int> listsPulled = 0;
  std::atomic<int> signUpsRefused = 0;
  std::atomic<int> busyRefusals = 0;
};

// Makes accounts, as many as it is let, and rooms with each, asking for them to be kept long once empty.
void FillRooms(const std::string& url, Attacks& attacks) {
  for (int device = 0; !attacks.isOver; ++device) {
    RawClient backend(url, net::Endpoint::Backend, "127.0.0.9");
    backend.Send(net::backend::kDeviceSignIn, JsonObject{{"deviceId", fmt::format("filler{:034}", device)}},
                 1);
    const std::optional<net::Message> login = backend.Next();
    if (!login || login->op != net::backend::kReply) {
      ++attacks.signUpsRefused;
      std::this_thread::sleep_for(100ms);
      continue;
    }
    RawClient attacker(url, net::Endpoint::Rooms, "127.0.0.9");
    attacker.Send(net::room_op::kHello,
                  JsonObject{{"ticket", login->body.at("roomTicket")}, {"version", "1"}});
    if (!attacker.NextAnswer()) continue;
    for (int room = 0; room < 8 && !attacks.isOver; ++room) {
      attacker.Send(net::room_op::kCreate, JsonObject{{"lobby", "load"},
                                                      {"maxPlayers", 2},
                                                      {"properties", JsonObject{{"C0", 9}}},
                                                      {"settings", JsonObject{{"emptyRoomTtl", 600'000}}},
                                                      {"player", JsonObject{}}});
      const std::optional<net::Message> answer = attacker.NextAnswer();
      if (!answer) break;
      if (answer->op == net::room_op::kFailed) {
        ++attacks.roomsRefused;
        continue;
      }
      attacker.Send(net::room_op::kLeave, JsonObject{});
      attacker.NextAnswer();
    }
  }
}

void Flood(const std::string& url, Attacks& attacks) {
  for (int device = 0; !attacks.isOver; ++device) {
    RawClient flooder(url, net::Endpoint::Backend, "127.0.0.10");
    flooder.Send(net::backend::kDeviceSignIn,
                 JsonObject{{"deviceId", fmt::format("{:040}", device)}, {"displayName", "Flood"}}, 1);
    const std::optional<net::Message> reply = flooder.Next();
    if (reply && reply->op == net::backend::kRefusal) ++attacks.signUpsRefused;
    for (int count = 0; count < 150; ++count)
      flooder.Send(net::backend::kChangeDetails, JsonObject{{"displayName", fmt::format("n{}", count)}},
                   2 + count);
    while (flooder.Next()) {
    }
    ++attacks.floodersCut;
  }
}

// One account on many connections, each of which writes as often as a connection may.
void KeepBusy(const std::string& url, Attacks& attacks) {
  constexpr int kConnections = 40;
  std::vector<std::unique_ptr<RawClient>> busy;
  for (int index = 0; index < kConnections; ++index) {
    auto& client = *busy.emplace_back(std::make_unique<RawClient>(url, net::Endpoint::Backend, "127.0.0.12"));
    client.Send(net::backend::kDeviceSignIn, JsonObject{{"deviceId", std::string(40, 'b')}}, 1);
    client.Next();
  }
  for (int64_t round = 2; !attacks.isOver; ++round) {
    const auto start = Clock::now();
    // Within the rate of each connection: a burst of 19, once a second.
    for (int count = 0; count < 19; ++count) {
      for (auto& client : busy)
        client->Send(net::backend::kChangeDetails, JsonObject{{"displayName", fmt::format("n{}", count)}},
                     round * 100 + count);
    }
    for (auto& client : busy) {
      for (int count = 0; count < 19; ++count) {
        const std::optional<net::Message> answer = client->Next();
        if (!answer) return;
        attacks.busyRefusals += answer->op == net::backend::kRefusal;
      }
    }
    std::this_thread::sleep_until(start + 1s);
  }
}

void PullLists(const std::string& url, const std::string& key, int index, Attacks& attacks) {
  RawClient watcher(url, net::Endpoint::Rooms, "127.0.0.11");
  watcher.Send(net::room_op::kHello,
               JsonObject{{"ticket", net::SignTicket(fmt::format("watcher{}", index), WallNow() + 1h, key)},
                          {"version", "1"}});
  watcher.NextAnswer();
  std::thread reader([&] {
    while (std::optional<net::Message> message = watcher.Next())
      attacks.listsPulled += message->op == net::room_op::kRoomList;
  });
  while (!attacks.isOver) {
    watcher.Send(net::room_op::kJoinLobby, JsonObject{{"lobby", "load"}});
    std::this_thread::sleep_for(10ms);
  }
  // The server closes a connection that asks what it may not.
  watcher.Send("end", JsonObject{});
  reader.join();
}

bool PlayBesideAbuse(const AbuseOptions& options) {
  server::RaiseOpenFileLimit();
  const TemporaryFolder data;
  const std::string key = server::LoadTicketKey(data.path());
  // The attackers come from addresses of their own, and are held to their budgets; the honest players all
  // come from one, which stands for many, and which has the sign-ups of a round's players.
  ServerProcess server(data.path(), std::nullopt,
                       {"--count-loopback", "--rooms-per-address", "1000000", "--connections-per-address",
                        "50000", "--sign-ups-per-address", std::to_string(2 * options.tables)});
  Attacks attacks;
  std::vector<std::thread> attackers;
  attackers.emplace_back([&] { FillRooms(server.url(), attacks); });
  attackers.emplace_back([&] { Flood(server.url(), attacks); });
  attackers.emplace_back([&] { KeepBusy(server.url(), attacks); });
  for (int index = 0; index < 10; ++index)
    attackers.emplace_back([&, index] { PullLists(server.url(), key, index, attacks); });
  std::this_thread::sleep_for(2s);

  net::SocketConnector connector(server.url());
  int played = 0;
  std::vector<std::string> failures;
  Clock::duration longest{};
  const TemporaryFolder logins;
  for (int first = 0; first < options.matches; first += options.tables) {
    std::deque<Player> players;
    const int tables = std::min(options.tables, options.matches - first);
    for (int table = first; table < first + tables; ++table) {
      for (const bool isFirst : {true, false}) {
        // The players of the first round come back for the others, on devices that have their accounts.
        const std::string seat = fmt::format("{}{}", table - first, isFirst ? 'a' : 'b');
        players.emplace_back(connector, logins.path() / seat, table, isFirst);
      }
    }
    const auto start = Clock::now();
    const auto isOver = [&] {
      return std::ranges::all_of(
          players, [](const Player& player) { return player.IsOut() || !player.failure().empty(); });
    };
    while (!isOver() && Clock::now() - start < kMatchPatience) {
      for (Player& player : players) {
        player.Retry();
        player.Step();
      }
      std::this_thread::sleep_for(5ms);
    }
    longest = std::max(longest, Clock::now() - start);
    for (size_t index = 0; index < players.size(); index += 2) {
      const Player& a = players[index];
      const Player& b = players[index + 1];
      if (a.IsDone() && b.IsDone()) {
        ++played;
      } else {
        const std::string& failure = !a.failure().empty() ? a.failure() : b.failure();
        failures.push_back(!failure.empty() ? failure : "it did not finish in time");
      }
    }
  }
  attacks.isOver = true;
  for (std::thread& attacker : attackers) attacker.join();
  const bool stoppedCleanly = server.Stop(SIGTERM);

  fmt::print(R"({{"played":{},"failed":{},"longest_round_s":{:.1f},"rooms_refused":{},"flooders_cut":{},)"
             R"("sign_ups_refused":{},"lists_pulled":{},"busy_refusals":{}}})"
             "\n",
             played, failures.size(), std::chrono::duration<double>(longest).count(),
             attacks.roomsRefused.load(), attacks.floodersCut.load(), attacks.signUpsRefused.load(),
             attacks.listsPulled.load(), attacks.busyRefusals.load());
  for (const std::string& failure : failures) fmt::print("A match failed: {}\n", failure);
  return failures.empty() && stoppedCleanly;
}

}  // namespace

void AddAbuseCommand(CLI::App& lab) {
  const auto options = std::make_shared<AbuseOptions>();
  CLI::App* command = lab.add_subcommand(
      "abuse", "Plays honest matches on a real server while other clients try to crowd them out");
  command->option_defaults()->always_capture_default();
  command->add_option("--matches", options->matches)->check(CLI::PositiveNumber);
  command->add_option("--tables", options->tables, "Matches at once")->check(CLI::PositiveNumber);
  command->callback([options] {
    if (!PlayBesideAbuse(*options)) throw std::runtime_error("Honest players were not served");
  });
}

}  // namespace gemward
