// What entering the lobby costs a real server that holds many rooms: the rooms are made and their players
// drop, their places kept, and then many clients enter the lobby at once, as players do who come out of
// their matches together. For each, the bytes that it was sent, the server's processor time and the rise
// of its memory; then, while rooms come and go, what the lobby's changes cost the server for its watchers.
// With --before, another build's server is measured in the same run, one size after the other; with --tls,
// every connection goes over TLS.

#include <fmt/format.h>
#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "certificates/certificate.h"
#include "lab/commands.h"
#include "lab/measures.h"
#include "net/channel.h"
#include "net/rooms/protocol.h"
#include "net/sockets/socket_connector.h"
#include "net/ticket.h"
#include "process/raw_client.h"
#include "process/server_process.h"
#include "server/process.h"
#include "server/settings.h"

namespace gemward {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace op = net::room_op;

constexpr char kVersion[] = "lab";
constexpr char kLobby[] = "GameLobby";
// Rooms come and go this often while the changes are measured, far more than enough for a change at every
// tick of the server.
constexpr auto kChurnInterval = 20ms;
constexpr auto kChurnTime = 3s;
constexpr int kChurners = 4;
// As the game's room client has it: the channel closes when nothing has come for this long.
constexpr net::Duration kChannelTimeout = 5s;
// Each player is polled this often, as a game polls once a frame, and somewhat more.
constexpr auto kPollInterval = 2ms;
// A thread that is long over some players' lists looks this often at the others, for their pings.
constexpr auto kSweepInterval = 500ms;
// A player that has sent nothing for this long pings, as the game's channel does.
constexpr auto kSendPause = 3s;
// Players of a thread that connect and say hello at once.
constexpr size_t kHellosAtOnce = 32;
// For every player of the run to have done what a phase asks.
constexpr auto kPhaseTime = 300s;

struct LobbyOptions {
  std::vector<int> rooms = {1000, 5000, 20000};
  int entering = 2000;
  // An older game's entry, which names no room and is sent the whole list.
  bool isWhole = false;
  bool isTls = false;
  Path before;
  Processors processors;
  int threads = 8;
};

// Runs `work` for each of `count` in turn over the threads, and rethrows the first failure.
void Spread(int count, int threads, const std::function<void(int)>& work) {
  std::atomic<int> next = 0;
  std::exception_ptr failure;
  std::mutex failureLock;
  std::vector<std::thread> workers;
  for (int thread = 0; thread < threads; ++thread) {
    workers.emplace_back([&] {
      try {
        for (int index = next++; index < count; index = next++) work(index);
      } catch (...) {
        const std::lock_guard lock(failureLock);
        if (!failure) failure = std::current_exception();
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  if (failure) std::rethrow_exception(failure);
}

class Lab {
 public:
  Lab(ServerProcess& server, std::string key, Path authority)
      : server_(server), key_(std::move(key)), authority_(std::move(authority)) {}

  // A connection that has said hello as this player. The connections come from many addresses of loopback,
  // each with ports of its own, for the tens of thousands that a run makes and closes.
  std::unique_ptr<RawClient> Welcomed(const std::string& userId) {
    const size_t address = std::hash<std::string>()(userId);
    auto client =
        std::make_unique<RawClient>(server_.url(), net::Endpoint::Rooms,
                                    fmt::format("127.1.{}.{}", address / 250 % 250 + 1, address % 250 + 1),
                                    RawClient::Opening{}, authority_);
    client->Send(op::kHello, Hello(userId));
    const std::optional<net::Message> welcome = client->NextAnswer();
    if (!welcome || welcome->op != op::kWelcome)
      throw std::runtime_error("The server did not welcome a player");
    return client;
  }

  Json Hello(const std::string& userId) const {
    const auto expiry = std::chrono::time_point_cast<net::Duration>(std::chrono::system_clock::now() + 1h);
    return JsonObject{{"ticket", net::SignTicket(userId, expiry, key_)}, {"version", kVersion}};
  }

  // Makes a room and drops from it, which keeps the place, and so the room, for a while. Gives its name.
  std::string MakeRoom(int index) {
    const std::unique_ptr<RawClient> maker = Welcomed(fmt::format("maker{}", index));
    Create(*maker, index % 100);
    const std::optional<net::Message> joined = maker->NextAnswer();
    if (!joined || joined->op != op::kJoined) throw std::runtime_error("The server made no room");
    return std::string(joined->body.at("name").as_string());
  }

  static void Create(RawClient& client, int group, JsonObject settings = {}) {
    client.Send(op::kCreate, JsonObject{{"lobby", kLobby},
                                        {"maxPlayers", 2},
                                        {"properties", JsonObject{{"C0", 0}, {"C1", group}}},
                                        {"settings", std::move(settings)},
                                        {"player", JsonObject{}}});
  }

  // Rooms made and ended again, one at every interval, for the time given.
  void Churn(std::chrono::steady_clock::duration time) {
    Spread(kChurners, kChurners, [&](int churner) {
      const std::unique_ptr<RawClient> client = Welcomed(fmt::format("churner{}", churner));
      for (const auto end = Clock::now() + time; Clock::now() < end;) {
        Create(*client, 0, JsonObject{{"emptyRoomTtl", 0}, {"playerTtl", 0}});
        if (const auto joined = client->NextAnswer(); !joined || joined->op != op::kJoined)
          throw std::runtime_error("The server made no room");
        client->Send(op::kLeave, nullptr);
        if (const auto left = client->NextAnswer(); !left || left->op != op::kLeft)
          throw std::runtime_error("A room was not left");
        std::this_thread::sleep_for(kChurnInterval * kChurners);
      }
    });
  }

 private:
  ServerProcess& server_;
  std::string key_;
  Path authority_;
};

// The game's own link, with what came over it counted: the bytes of all but the answers to pings, and the
// pings and their answers, which the channel sends and takes of itself.
class CountingLink : public net::Link {
 public:
  explicit CountingLink(std::unique_ptr<net::Link> link) : link_(std::move(link)) {}

  net::LinkState state() const override { return link_->state(); }
  void Send(std::string frame) override {
    if (frame == Ping()) ++pings;
    sentAt = Clock::now();
    link_->Send(std::move(frame));
  }
  std::optional<std::string> Receive() override {
    std::optional<std::string> frame = link_->Receive();
    if (frame && *frame == Pong()) {
      ++pongs;
    } else if (frame) {
      bytes += frame->size();
    }
    return frame;
  }

  uint64_t bytes = 0;
  uint64_t pings = 0;
  uint64_t pongs = 0;
  Clock::time_point sentAt = Clock::now();

 private:
  static const std::string& Ping() {
    static const std::string frame = net::Encode({.op = std::string(net::kPing)});
    return frame;
  }
  static const std::string& Pong() {
    static const std::string frame = net::Encode({.op = std::string(net::kPong)});
    return frame;
  }

  std::unique_ptr<net::Link> link_;
};

// A player in the lobby as the game is one: the game's channel over the game's link, which reads what comes
// as it comes and pings the server whenever the two have been quiet. For one thread.
class Watcher {
 public:
  explicit Watcher(net::SocketConnector& connector) {
    auto link = std::make_unique<CountingLink>(connector.Connect(net::Endpoint::Rooms, {}));
    link_ = link.get();
    channel_.emplace(std::move(link), kChannelTimeout);
  }

  void Send(std::string_view op, Json body) {
    channel_->Send({.op = std::string(op), .body = std::move(body)});
  }

  // Takes what has come. Throws once the connection has gone.
  void Poll(net::Time now) {
    while (const std::optional<net::Message> message = channel_->Receive(now)) {
      if (message->op == op::kWelcome) isWelcomed = true;
      if (message->op == op::kRoomList) ++lists;
    }
    if (channel_->state() == net::LinkState::Closed)
      throw std::runtime_error("A client in the lobby lost its connection");
  }

  // Pings when nothing has gone out for a while, as the channel would at its next poll: for a thread that is
  // long over the other players' lists, where a game is never long over its one frame.
  void KeepAlive(Clock::time_point now) {
    if (now - link_->sentAt >= kSendPause) Send(net::kPing, nullptr);
  }

  uint64_t bytes() const { return link_->bytes; }
  // Every ping sent has had its answer, and so everything that the server sent before that answer.
  bool IsAnswered() const { return link_->pongs == link_->pings; }

  bool isWelcomed = false;
  uint64_t lists = 0;

 private:
  CountingLink* link_ = nullptr;
  std::optional<net::Channel> channel_;
};

// What a run asks of every player, in turn.
enum class Phase { Welcome, Enter, Watch, Answer, End };

// Players spread over threads, each polling its own as a game does, from connecting to the end of the run.
// The run moves them from phase to phase, and a player's counts are taken as its thread sees it through.
class Crowd {
 public:
  Crowd(const std::string& url, const Path& authority, const Lab& lab, int players, int threads,
        std::function<Json(int)> joinLobby)
      : players_(players), joinLobby_(std::move(joinLobby)) {
    for (int thread = 0; thread < threads; ++thread) connectors_.emplace_back(url, authority);
    for (int thread = 0; thread < threads; ++thread)
      threads_.emplace_back([this, thread, threads, &lab] { Run(thread, threads, lab); });
  }

  ~Crowd() {
    phase_ = Phase::End;
    for (std::thread& thread : threads_) thread.join();
  }

  // Moves every player on to the phase, and waits until each has done what it asks.
  void Enter(Phase phase) {
    done_ = 0;
    phase_ = phase;
    AwaitAll();
  }

  // Waits until each player has done what the phase asks: for the first, to be welcomed.
  void AwaitAll() const {
    for (const auto end = Clock::now() + kPhaseTime; done_ < players_;) {
      if (failed_) std::rethrow_exception(failure_);
      if (Clock::now() > end)
        throw std::runtime_error("The players did not all do what the run asked in time");
      std::this_thread::sleep_for(1ms);
    }
  }

  // Of all players: the bytes from entering to the first list, and the lists and bytes from the start of
  // the watch to the answer of the last ping.
  std::atomic<uint64_t> entryBytes = 0;
  std::atomic<uint64_t> watchBytes = 0;
  std::atomic<uint64_t> watchLists = 0;

 private:
  // A player's own, and how far it has come in its phase.
  struct Player {
    Player(net::SocketConnector& connector, int number) : watcher(connector), number(number) {}

    Watcher watcher;
    int number;
    uint64_t since = 0;
    bool isDone = false;
  };

  void Run(int thread, int threads, const Lab& lab) {
    try {
      std::deque<Player> players;
      size_t welcomed = 0;
      for (Phase seen = Phase::Welcome, phase = seen; phase != Phase::End; phase = phase_) {
        if (phase != seen) {
          seen = phase;
          for (Player& player : players) Begin(phase, player);
        }
        // Those of this thread connect a few at a time.
        for (int next = thread + static_cast<int>(players.size()) * threads;
             seen == Phase::Welcome && next < players_ && players.size() - welcomed < kHellosAtOnce;
             next += threads) {
          players.emplace_back(connectors_[thread], next)
              .watcher.Send(op::kHello, lab.Hello(fmt::format("player{}", next)));
        }
        auto sweptAt = Clock::now();
        for (Player& player : players) {
          if (Clock::now() - sweptAt >= kSweepInterval) {
            sweptAt = Clock::now();
            for (Player& other : players) other.watcher.KeepAlive(sweptAt);
          }
          player.watcher.Poll(
              net::Time(std::chrono::duration_cast<net::Duration>(Clock::now().time_since_epoch())));
          if (player.isDone || !IsDone(seen, player)) continue;
          player.isDone = true;
          if (seen == Phase::Welcome) ++welcomed;
          ++done_;
        }
        std::this_thread::sleep_for(kPollInterval);
      }
    } catch (...) {
      const std::lock_guard lock(failureLock_);
      if (!failure_) failure_ = std::current_exception();
      failed_ = true;
    }
  }

  // What a player does as its phase begins.
  void Begin(Phase phase, Player& player) {
    player.isDone = false;
    Watcher& watcher = player.watcher;
    if (phase == Phase::Enter || phase == Phase::Watch) {
      player.since = watcher.bytes();
      watcher.lists = 0;
    }
    if (phase == Phase::Enter) watcher.Send(op::kJoinLobby, joinLobby_(player.number));
    if (phase == Phase::Answer) watcher.Send(net::kPing, nullptr);
  }

  // Whether the player has done what its phase asks, and if so what it counts.
  bool IsDone(Phase phase, const Player& player) {
    const Watcher& watcher = player.watcher;
    switch (phase) {
      case Phase::Welcome: return watcher.isWelcomed;
      case Phase::Enter:
        if (watcher.lists == 0) return false;
        entryBytes += watcher.bytes() - player.since;
        return true;
      // Its counts start from here.
      case Phase::Watch: return true;
      case Phase::Answer:
        if (!watcher.IsAnswered()) return false;
        watchBytes += watcher.bytes() - player.since;
        watchLists += watcher.lists;
        return true;
      case Phase::End: return false;
    }
    return false;
  }

  const int players_;
  std::function<Json(int)> joinLobby_;
  std::deque<net::SocketConnector> connectors_;
  std::vector<std::thread> threads_;
  std::atomic<Phase> phase_ = Phase::Welcome;
  std::atomic<int> done_ = 0;
  std::atomic<bool> failed_ = false;
  std::mutex failureLock_;
  std::exception_ptr failure_;
};

std::string Measure(const LobbyOptions& options, const Path& program, const std::string& name, int rooms) {
  const TemporaryFolder data;
  const std::string key = server::LoadTicketKey(data.path());
  std::vector<std::string> serverOptions{"--max-rooms", std::to_string(rooms + kChurners * 4)};
  // A certificate for the name that the players reach the server by, which they trust alone.
  const Path authority = options.isTls ? WriteCertificate(data.path() / "lab.pem", "localhost") : Path();
  if (options.isTls) {
    serverOptions.insert(serverOptions.end(), {"--listen", "localhost:0", "--certificate", authority.string(),
                                               "--key", authority.string()});
  }
  ServerProcess server(program, data.path(), options.processors.server, serverOptions);
  Lab lab(server, key, authority);

  const auto filled = Clock::now();
  std::vector<std::string> names(rooms);
  Spread(rooms, options.threads, [&](int index) { names[index] = lab.MakeRoom(index); });
  const std::chrono::duration<double> fillSeconds = Clock::now() - filled;

  // The game names the room of its dropped match, if it has one, and nothing else.
  const auto joinLobby = [&](int index) {
    JsonObject body{{"lobby", kLobby}};
    if (!options.isWhole) body["watch"] = JsonArray{names[index % rooms]};
    return Json(std::move(body));
  };
  Crowd crowd(server.url(), authority, lab, options.entering, options.threads, joinLobby);
  crowd.AwaitAll();

  std::this_thread::sleep_for(200ms);
  server.ResetPeakMemory();
  const double memoryBefore = server.PeakMemoryMib();
  const double cpuBefore = server.CpuSeconds();
  const auto entered = Clock::now();
  // All at once, as each thread's next poll comes.
  crowd.Enter(Phase::Enter);
  const std::chrono::duration<double> entrySeconds = Clock::now() - entered;
  const double entryCpu = server.CpuSeconds() - cpuBefore;
  const double memoryAfter = server.PeakMemoryMib();

  // The watchers stay in the lobby while rooms come and go; a ping after that finds what each was sent.
  crowd.Enter(Phase::Watch);
  const double churnCpuBefore = server.CpuSeconds();
  lab.Churn(kChurnTime);
  crowd.Enter(Phase::Answer);
  const double churnCpu = server.CpuSeconds() - churnCpuBefore;
  const double churnSeconds = std::chrono::duration<double>(kChurnTime).count();
  const double frames = static_cast<double>(crowd.watchLists.load());
  server.Stop(SIGTERM);

  const double count = options.entering;
  return fmt::format(
      R"({{"server":"{}","rooms":{},"entering":{},"request":"{}","fill_seconds":{:.1f},"bytes_per_entry":{:.0f},)"
      R"("server_us_per_entry":{:.1f},"entry_seconds":{:.2f},"peak_rss_mib_before":{:.1f},)"
      R"("peak_rss_mib_entering":{:.1f},"peak_rss_growth_mib":{:.1f},"changes_server_cpu_share":{:.3f},)"
      R"("changes_frames_per_watcher_second":{:.1f},"changes_bytes_per_watcher_second":{:.0f},)"
      R"("transport":"{}","machine_load":{:.1f}}})",
      name, rooms, options.entering, options.isWhole ? "whole list" : "named room", fillSeconds.count(),
      static_cast<double>(crowd.entryBytes.load()) / count, 1e6 * entryCpu / count, entrySeconds.count(),
      memoryBefore, memoryAfter, memoryAfter - memoryBefore, churnCpu / churnSeconds,
      frames / count / churnSeconds, static_cast<double>(crowd.watchBytes.load()) / count / churnSeconds,
      options.isTls ? "wss" : "ws", MachineLoad());
}

void MeasureLobby(const LobbyOptions& options) {
  server::RaiseOpenFileLimit();
  KeepToPlayers(options.processors);
  for (const int rooms : options.rooms) {
    std::vector<std::pair<std::string, Path>> servers{{"this", ProgramFolder() / "gemward-server"}};
    if (!options.before.empty()) servers.emplace_back("before", options.before);
    for (const auto& [name, program] : servers) {
      fmt::print("{}\n", Measure(options, program, name, rooms));
      std::fflush(stdout);
    }
  }
}

}  // namespace

void AddLobbyCommand(CLI::App& lab) {
  const auto options = std::make_shared<LobbyOptions>();
  CLI::App* command = lab.add_subcommand(
      "lobby", "Measures clients entering the lobby of a real server process that holds many rooms");
  command->option_defaults()->always_capture_default();
  command->add_option("--rooms", options->rooms, "The sizes, each measured in turn, such as 1000,5000,20000")
      ->delimiter(',')
      ->check(CLI::PositiveNumber);
  command->add_option("--entering", options->entering, "Clients that enter the lobby at once")
      ->check(CLI::PositiveNumber);
  command->add_flag("--whole-list", options->isWhole,
                    "Enter as an older game does, naming no room, which is sent the whole list");
  command->add_flag("--tls", options->isTls,
                    "Connect every client over TLS, as to a server with a certificate");
  command->add_option("--before", options->before, "Another build's gemward-server, measured beside this one")
      ->check(CLI::ExistingFile);
  AddProcessorOptions(*command, options->processors);
  command->add_option("--threads", options->threads, "Of the players")->check(CLI::PositiveNumber);
  command->callback([options] { MeasureLobby(*options); });
}

}  // namespace gemward
