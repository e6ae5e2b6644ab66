// What entering the lobby costs a real server that holds many rooms: the rooms are made and their players
// drop, their places kept, and then many clients enter the lobby at once, as players do who come out of
// their matches together. For each, the bytes that it was sent, the server's processor time and the rise
// of its memory; then, while rooms come and go, what the lobby's changes cost the server for its watchers.
// With --before, another build's server is measured in the same run, one size after the other.

#include <fmt/format.h>
#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "lab/commands.h"
#include "lab/measures.h"
#include "net/rooms/protocol.h"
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

struct LobbyOptions {
  std::vector<int> rooms = {1000, 5000, 20000};
  int entering = 2000;
  // An older game's entry, which names no room and is sent the whole list.
  bool isWhole = false;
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
  Lab(ServerProcess& server, std::string key) : server_(server), key_(std::move(key)) {}

  // A connection that has said hello as this player. The connections come from many addresses of loopback,
  // each with ports of its own, for the tens of thousands that a run makes and closes.
  std::unique_ptr<RawClient> Welcomed(const std::string& userId) {
    const size_t address = std::hash<std::string>()(userId);
    auto client =
        std::make_unique<RawClient>(server_.url(), net::Endpoint::Rooms,
                                    fmt::format("127.1.{}.{}", address / 250 % 250 + 1, address % 250 + 1));
    const auto expiry = std::chrono::time_point_cast<net::Duration>(std::chrono::system_clock::now() + 1h);
    client->Send(op::kHello,
                 JsonObject{{"ticket", net::SignTicket(userId, expiry, key_)}, {"version", kVersion}});
    const std::optional<net::Message> welcome = client->NextAnswer();
    if (!welcome || welcome->op != op::kWelcome)
      throw std::runtime_error("The server did not welcome a player");
    return client;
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
};

struct Received {
  std::atomic<uint64_t> bytes = 0;
  std::atomic<uint64_t> lists = 0;
};

// Reads until the first room list, or with `untilPong` until the answer to a ping, counting the lists and
// all but the answer.
void ReadLists(RawClient& client, Received& received, bool untilPong) {
  for (;;) {
    const std::optional<std::string> frame = client.NextFrame();
    if (!frame) throw std::runtime_error("A client in the lobby lost its connection");
    const std::optional<net::Message> message = net::Decode(*frame);
    if (!message) throw std::runtime_error("The server sent what is not a message");
    if (message->op != net::kPong) received.bytes += frame->size();
    if (message->op == op::kRoomList) ++received.lists;
    if (untilPong ? message->op == net::kPong : message->op == op::kRoomList) return;
  }
}

std::string Measure(const LobbyOptions& options, const Path& program, const std::string& name, int rooms) {
  const TemporaryFolder data;
  const std::string key = server::LoadTicketKey(data.path());
  ServerProcess server(program, data.path(), options.processors.server,
                       {"--max-rooms", std::to_string(rooms + kChurners * 4)});
  Lab lab(server, key);

  const auto filled = Clock::now();
  std::vector<std::string> names(rooms);
  Spread(rooms, options.threads, [&](int index) { names[index] = lab.MakeRoom(index); });
  const std::chrono::duration<double> fillSeconds = Clock::now() - filled;

  std::vector<std::unique_ptr<RawClient>> entering(options.entering);
  Spread(options.entering, options.threads,
         [&](int index) { entering[index] = lab.Welcomed(fmt::format("player{}", index)); });
  // The game names the room of its dropped match, if it has one, and nothing else.
  const auto joinLobby = [&](int index) {
    JsonObject body{{"lobby", kLobby}};
    if (!options.isWhole) body["watch"] = JsonArray{names[index % rooms]};
    return body;
  };

  std::this_thread::sleep_for(200ms);
  server.ResetPeakMemory();
  const double memoryBefore = server.PeakMemoryMib();
  const double cpuBefore = server.CpuSeconds();
  const auto entered = Clock::now();
  Received received;
  // All at once: each thread sends for its share of the clients, then reads what each was sent.
  const int threads = options.threads;
  Spread(threads, threads, [&](int thread) {
    for (int index = thread; index < options.entering; index += threads)
      entering[index]->Send(op::kJoinLobby, joinLobby(index));
    for (int index = thread; index < options.entering; index += threads)
      ReadLists(*entering[index], received, false);
  });
  const std::chrono::duration<double> entrySeconds = Clock::now() - entered;
  const double entryCpu = server.CpuSeconds() - cpuBefore;
  const double memoryAfter = server.PeakMemoryMib();

  // The watchers stay in the lobby while rooms come and go; a ping after that finds what each was sent.
  const Received entries{received.bytes.load(), received.lists.load()};
  received.bytes = received.lists = 0;
  const double churnCpuBefore = server.CpuSeconds();
  lab.Churn(kChurnTime);
  Spread(threads, threads, [&](int thread) {
    for (int index = thread; index < options.entering; index += threads)
      entering[index]->Send(net::kPing, nullptr);
    for (int index = thread; index < options.entering; index += threads)
      ReadLists(*entering[index], received, true);
  });
  const double churnCpu = server.CpuSeconds() - churnCpuBefore;
  const double churnSeconds = std::chrono::duration<double>(kChurnTime).count();
  const double frames = static_cast<double>(received.lists.load());
  server.Stop(SIGTERM);

  const double count = options.entering;
  return fmt::format(
      R"({{"server":"{}","rooms":{},"entering":{},"request":"{}","fill_seconds":{:.1f},"bytes_per_entry":{:.0f},)"
      R"("server_us_per_entry":{:.1f},"entry_seconds":{:.2f},"peak_rss_mib_before":{:.1f},)"
      R"("peak_rss_mib_entering":{:.1f},"peak_rss_growth_mib":{:.1f},"changes_server_cpu_share":{:.3f},)"
      R"("changes_frames_per_watcher_second":{:.1f},"changes_bytes_per_watcher_second":{:.0f},)"
      R"("machine_load":{:.1f}}})",
      name, rooms, options.entering, options.isWhole ? "whole list" : "named room", fillSeconds.count(),
      static_cast<double>(entries.bytes.load()) / count, 1e6 * entryCpu / count, entrySeconds.count(),
      memoryBefore, memoryAfter, memoryAfter - memoryBefore, churnCpu / churnSeconds,
      frames / count / churnSeconds, static_cast<double>(received.bytes.load()) / count / churnSeconds,
      MachineLoad());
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
  command->add_option("--before", options->before, "Another build's gemward-server, measured beside this one")
      ->check(CLI::ExistingFile);
  AddProcessorOptions(*command, options->processors);
  command->add_option("--threads", options->threads, "Of the players")->check(CLI::PositiveNumber);
  command->callback([options] { MeasureLobby(*options); });
}

}  // namespace gemward
