#include "lab/load.h"

#include <fmt/format.h>

#include <algorithm>
#include <csignal>
#include <deque>
#include <future>
#include <latch>
#include <thread>

#include "lab/measures.h"
#include "net/sockets/socket_connector.h"
#include "net/ticket.h"
#include "process/server_process.h"
#include "server/process.h"
#include "server/settings.h"
#include "services/rooms/room_client.h"

namespace gemward {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<float, std::milli>;

constexpr double kMaxCores = 1;
constexpr double kMaxMemoryMib = 150;
constexpr double kMaxP99Milliseconds = 60;

// The players' own work is spread over threads, so that it is the server that is measured.
constexpr int kCrowds = 2;
// Players raise their events every kPollInterval, as games do once a frame, and look for what has come
// much more often, so that the latency measured is the server's and not the interval's.
constexpr auto kPollInterval = 2ms;
constexpr auto kListenInterval = 250us;
constexpr auto kJoinTime = 60s;
constexpr auto kDrainTime = 5s;
constexpr uint8_t kEventCode = 106;

// Joins its room, raises events that carry their number and their time, and times those that it receives.
class Player : public RoomListener {
 public:
  Player(net::Connector& connector, std::string ticket, int room, std::vector<float>& latencies)
      : client_(connector, [ticket] { return ticket; }), room_(room), latencies_(latencies) {
    client_.AddListener(*this);
    client_.Connect("load");
  }

  // Raises the events that are due, as a game does once a frame, and polls.
  void Step(Clock::time_point now, int64_t eventsDue) {
    const Clock::rep ticks = now.time_since_epoch().count();
    for (; raised_ < eventsDue; ++raised_)
      client_.RaiseEvent(kEventCode, fmt::format("{} {}", raised_, ticks));
    Listen(now);
  }

  // Takes what has arrived, and raises nothing.
  void Listen(Clock::time_point now) {
    client_.Poll(net::Time(std::chrono::duration_cast<net::Duration>(now.time_since_epoch())));
  }

  bool isMatched() const { return client_.otherPlayer() != nullptr; }

 private:
  void OnConnectedToMaster() override { client_.JoinRandomRoom(fmt::format("C1 = {}", room_)); }
  void OnJoinRandomFailed(net::RoomError) override { client_.CreateRoom({.properties = {{"C1", room_}}}); }

  void OnRoomEvent(const RoomEvent& event) override {
    size_t length = 0;
    if (std::stoll(event.content.value(), &length) != received_) return;
    ++received_;
    const Clock::time_point raisedAt(Clock::duration(std::stoll(event.content->substr(length))));
    latencies_.push_back(Milliseconds(Clock::now() - raisedAt).count());
  }

  RoomClient client_;
  int room_;
  std::vector<float>& latencies_;
  int64_t raised_ = 0;
  int64_t received_ = 0;
};

// Plays every kCrowds-th room from `firstRoom`, and gives the latency of each event that came in order.
std::vector<float> RunCrowd(const LoadOptions& options, const std::string& url, const std::string& key,
                            int firstRoom, std::latch& joined) {
  net::SocketConnector connector(url);
  std::vector<float> latencies;
  std::deque<Player> players;
  const auto expiry = std::chrono::time_point_cast<net::Duration>(std::chrono::system_clock::now() + 1h);
  for (int room = firstRoom; room < options.rooms; room += kCrowds) {
    for (const char side : {'a', 'b'}) {
      players.emplace_back(connector, net::SignTicket(fmt::format("{}{}", room, side), expiry, key), room,
                           latencies);
    }
  }
  const int64_t eventsEach = int64_t{options.rate} * options.seconds;
  const size_t expected = players.size() * eventsEach;
  latencies.reserve(expected);

  const auto joinDeadline = Clock::now() + kJoinTime;
  while (Clock::now() < joinDeadline &&
         !std::all_of(players.begin(), players.end(), std::mem_fn(&Player::isMatched))) {
    for (Player& player : players) player.Step(Clock::now(), 0);
    std::this_thread::sleep_for(kPollInterval);
  }
  joined.arrive_and_wait();

  const auto start = Clock::now();
  const auto deadline = start + std::chrono::seconds(options.seconds) + kDrainTime;
  for (auto round = start; round < deadline && latencies.size() < expected; round = Clock::now()) {
    for (size_t index = 0; index < players.size(); ++index) {
      // Real players' frames are not in step: these start spread over a tenth of a second.
      const auto now = Clock::now();
      const std::chrono::duration<double> played = now - start - 100.0ms * index / players.size();
      players[index].Step(now, std::min(static_cast<int64_t>(played.count() * options.rate), eventsEach));
    }
    for (auto listened = Clock::now(); listened < round + kPollInterval; listened = Clock::now()) {
      std::this_thread::sleep_until(std::min(listened + kListenInterval, round + kPollInterval));
      for (Player& player : players) player.Listen(Clock::now());
    }
  }
  return latencies;
}

}  // namespace

bool MeasureLoad(const LoadOptions& options) {
  server::RaiseOpenFileLimit();
  KeepToPlayers(options.processors);
  const TemporaryFolder data;
  const std::string key = server::LoadTicketKey(data.path());
  ServerProcess server(data.path(), options.processors.server);

  std::latch joined(kCrowds + 1);
  std::vector<std::future<std::vector<float>>> crowds;
  crowds.reserve(kCrowds);
  for (int crowd = 0; crowd < kCrowds; ++crowd) {
    crowds.push_back(std::async(std::launch::async,
                                [&, crowd] { return RunCrowd(options, server.url(), key, crowd, joined); }));
  }
  joined.arrive_and_wait();
  const double cpuBefore = server.CpuSeconds();
  const double waitedBefore = server.WaitedSeconds();

  std::vector<float> latencies;
  for (auto& crowd : crowds) std::ranges::copy(crowd.get(), std::back_inserter(latencies));
  const double cpuSeconds = server.CpuSeconds() - cpuBefore;
  const double waitedSeconds = server.WaitedSeconds() - waitedBefore;
  const double memoryMib = server.PeakMemoryMib();
  const bool stoppedCleanly = server.Stop(SIGTERM);

  const int64_t lost = int64_t{2} * options.rooms * options.rate * options.seconds - std::ssize(latencies);
  const auto percentile = latencies.begin() + std::ssize(latencies) * 99 / 100;
  std::nth_element(latencies.begin(), percentile, latencies.end());
  const double p99 = latencies.empty() ? 0 : *percentile;
  const auto median = latencies.begin() + std::ssize(latencies) / 2;
  std::nth_element(latencies.begin(), median, percentile);
  const double p50 = latencies.empty() ? 0 : *median;
  // The server's wait for a processor and the machine's load tell a slow server from a busy machine.
  const double perCpuSecond = cpuSeconds > 0 ? static_cast<double>(latencies.size()) / cpuSeconds : 0;
  fmt::print(R"({{"delivered":{},"lost":{},"server_cpu_seconds":{:.2f},"server_waited_seconds":{:.2f},)"
             R"("delivered_per_server_cpu_second":{:.0f},"p50_ms":{:.1f},"p99_ms":{:.1f},"rss_mib":{:.1f},)"
             R"("machine_load":{:.1f}}})"
             "\n",
             latencies.size(), lost, cpuSeconds, waitedSeconds, perCpuSecond, p50, p99, memoryMib,
             MachineLoad());

  const bool isWithinBounds =
      cpuSeconds <= kMaxCores * options.seconds && memoryMib <= kMaxMemoryMib && p99 <= kMaxP99Milliseconds;
  return lost == 0 && isWithinBounds && stoppedCleanly;
}

}  // namespace gemward
