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

// One honest player: meets its opponent through matchmaking, sends its moves and counts the other's.
class Player : public RoomListener {
 public:
  Player(net::Connector& connector, std::string ticket, int table, bool isFirst)
      : client_(connector, [ticket] { return ticket; }), table_(table), isFirst_(isFirst) {
    client_.AddListener(*this);
    client_.Connect("1");
  }

  void Step() {
    if (client_.otherPlayer() && sent_ < kMovesEach)
      client_.RaiseEvent(kMoveCode, fmt::format("{}", sent_++));
    if (IsDone() && client_.isInRoom() && !hasLeft_) {
      hasLeft_ = true;
      client_.LeaveRoom();
    }
    client_.Poll(WallNow());
  }

  bool IsDone() const { return sent_ == kMovesEach && received_ == kMovesEach; }
  const std::string& failure() const { return failure_; }

 private:
  void OnConnectedToMaster() override {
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
  RoomClient client_;
  int table_;
  bool isFirst_;
  int sent_ = 0;
  int received_ = 0;
  bool hasLeft_ = false;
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
  // come from one, which stands for many.
  ServerProcess server(data.path(), std::nullopt, {"--count-loopback", "--rooms-per-address", "1000000"});
  Attacks attacks;
  std::vector<std::thread> attackers;
  attackers.emplace_back([&] { FillRooms(server.url(), attacks); });
  attackers.emplace_back([&] { Flood(server.url(), attacks); });
  for (int index = 0; index < 10; ++index)
    attackers.emplace_back([&, index] { PullLists(server.url(), key, index, attacks); });
  std::this_thread::sleep_for(2s);

  net::SocketConnector connector(server.url());
  int played = 0;
  std::vector<std::string> failures;
  Clock::duration longest{};
  const auto expiry = WallNow() + 2h;
  for (int first = 0; first < options.matches; first += options.tables) {
    std::deque<Player> players;
    const int tables = std::min(options.tables, options.matches - first);
    for (int table = first; table < first + tables; ++table) {
      for (const bool isFirst : {true, false}) {
        players.emplace_back(
            connector, net::SignTicket(fmt::format("honest{}{}", table, isFirst ? 'a' : 'b'), expiry, key),
            table, isFirst);
      }
    }
    const auto start = Clock::now();
    const auto isOver = [&] {
      return std::ranges::all_of(
          players, [](const Player& player) { return player.IsDone() || !player.failure().empty(); });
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
        failures.push_back(!a.failure().empty() ? a.failure() : "it did not finish in time");
      }
    }
  }
  attacks.isOver = true;
  for (std::thread& attacker : attackers) attacker.join();
  const bool stoppedCleanly = server.Stop(SIGTERM);

  fmt::print(R"({{"played":{},"failed":{},"longest_round_s":{:.1f},"rooms_refused":{},"flooders_cut":{},)"
             R"("sign_ups_refused":{},"lists_pulled":{}}})"
             "\n",
             played, failures.size(), std::chrono::duration<double>(longest).count(),
             attacks.roomsRefused.load(), attacks.floodersCut.load(), attacks.signUpsRefused.load(),
             attacks.listsPulled.load());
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
