#include "lab/load.h"

#include <fmt/format.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <deque>
#include <future>
#include <latch>
#include <mutex>
#include <queue>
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
// A player's events wait this long for the next ones, from the millisecond of the first.
constexpr auto kGatherTime = 37ms;
// Each player is polled this often even when nothing has come, for its pings and time-outs.
constexpr auto kSweepInterval = 500ms;
// Pairs of each crowd that connect and search at once, as players come in a rush rather than all together.
constexpr size_t kPairsAtOnce = 256;
constexpr auto kJoinTime = 60s;
constexpr auto kDrainTime = 5s;
constexpr uint8_t kEventCode = 106;
// Beside the players' connections: the program's own files, and the server's.
constexpr size_t kOtherFiles = 200;

// Which of a crowd's players have something to read, as the network's thread tells it, so that the crowd
// reads those alone rather than every player at every turn.
class Arrivals {
 public:
  explicit Arrivals(size_t players) : isNoted_(players) {}

  void Note(size_t player) {
    if (isNoted_[player].exchange(true)) return;
    const std::lock_guard lock(mutex_);
    noted_.push_back(player);
  }

  // Each is noted again for what arrives after it was taken.
  std::vector<size_t> Take() {
    std::vector<size_t> taken;
    {
      const std::lock_guard lock(mutex_);
      taken.swap(noted_);
    }
    for (const size_t player : taken) isNoted_[player] = false;
    return taken;
  }

 private:
  std::vector<std::atomic<bool>> isNoted_;
  std::mutex mutex_;
  std::vector<size_t> noted_;
};

// The crowd's connector, for one player, with the player's own notice of arrivals.
class NoticingConnector : public net::Connector {
 public:
  NoticingConnector(net::SocketConnector& connector, Arrivals& arrivals, size_t player)
      : connector_(connector), arrivals_(arrivals), player_(player) {}

  std::unique_ptr<net::Link> Connect(net::Endpoint endpoint, std::string_view address) override {
    return connector_.Connect(endpoint, address,
                              [&arrivals = arrivals_, player = player_] { arrivals.Note(player); });
  }
  std::unique_ptr<net::Transfer> Fetch(net::HttpMethod method, std::string_view target) override {
    return connector_.Fetch(method, target);
  }

 private:
  net::SocketConnector& connector_;
  Arrivals& arrivals_;
  size_t player_;
};

// Joins its room, raises events that carry their number and their time, and times those that it receives.
class Player : public RoomListener {
 public:
  Player(NoticingConnector connector, std::string ticket, int room, std::vector<float>& latencies)
      : connector_(std::move(connector)),
        client_(connector_, [ticket] { return ticket; }),
        room_(room),
        latencies_(latencies) {
    client_.AddListener(*this);
  }

  void Start() { client_.Connect("load"); }
  // Its place in the room is kept, as for a player who has lost its connection.
  void Drop() { client_.Disconnect(); }

  // Raises the events that are due, as a game does once a frame, and polls. The client times its events by
  // its last poll, which for a player read only now and then may be long past.
  void Step(Clock::time_point now, int64_t eventsDue) {
    Listen(now);
    const Clock::rep ticks = now.time_since_epoch().count();
    for (; raised_ < eventsDue; ++raised_)
      client_.RaiseEvent(kEventCode, fmt::format("{} {}", raised_, ticks));
    Listen(now);
  }

  // Takes what has arrived, sends what is due, and raises nothing.
  void Listen(Clock::time_point now) {
    client_.Poll(net::Time(std::chrono::duration_cast<net::Duration>(now.time_since_epoch())));
  }

  bool isMatched() const { return client_.otherPlayer() != nullptr; }
  int64_t raised() const { return raised_; }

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

  NoticingConnector connector_;
  RoomClient client_;
  int room_;
  std::vector<float>& latencies_;
  int64_t raised_ = 0;
  int64_t received_ = 0;
};

// How far the joins of all crowds have come, and the server's processor time when the second half began,
// whose joins are made with the server holding half the rooms or more.
class JoinProgress {
 public:
  JoinProgress(int rooms, std::function<double()> serverCpuSeconds)
      : halfway_(rooms / 2), serverCpuSeconds_(std::move(serverCpuSeconds)) {}

  void Met() {
    if (++met_ == halfway_) cpuAtHalfway_ = serverCpuSeconds_();
  }
  int met() const { return met_; }
  int halfway() const { return halfway_; }
  double cpuAtHalfway() const { return cpuAtHalfway_; }

 private:
  const int halfway_;
  std::function<double()> serverCpuSeconds_;
  std::atomic<int> met_ = 0;
  std::atomic<double> cpuAtHalfway_ = 0;
};

// Plays every kCrowds-th room from `firstRoom`, and gives the latency of each event that came in order.
// Each player is read when something has come for it, and otherwise at its own times: when its events are
// due, when those gathered are, and now and then for its pings.
std::vector<float> RunCrowd(const LoadOptions& options, const std::string& url, const std::string& key,
                            int firstRoom, JoinProgress& progress, std::latch& joined) {
  std::vector<int> rooms;
  for (int room = firstRoom; room < options.rooms; room += kCrowds) rooms.push_back(room);
  // Made before the connector, whose thread notes arrivals until it ends.
  Arrivals arrivals(rooms.size() * 2);
  net::SocketConnector connector(url);
  std::vector<float> latencies;
  std::deque<Player> players;
  const auto expiry = std::chrono::time_point_cast<net::Duration>(std::chrono::system_clock::now() + 1h);
  for (const int room : rooms) {
    for (const char side : {'a', 'b'}) {
      players.emplace_back(NoticingConnector(connector, arrivals, players.size()),
                           net::SignTicket(fmt::format("{}{}", room, side), expiry, key), room, latencies);
    }
  }
  size_t swept = 0;
  const auto sweep = [&](Clock::time_point now, const auto& listen) {
    const size_t share = std::max<size_t>(1, players.size() * kPollInterval / kSweepInterval);
    for (size_t count = 0; count < share && !players.empty(); ++count) listen(swept++ % players.size(), now);
  };

  // The pairs connect a few hundred at a time; once met, each pair of the meeting-only load drops.
  std::vector<bool> hasMet(rooms.size());
  size_t started = 0;
  size_t met = 0;
  const auto listen = [&](size_t player, Clock::time_point now) {
    const size_t pair = player / 2;
    if (pair >= started || (hasMet[pair] && options.isMeetingOnly)) return;
    players[player].Listen(now);
    if (hasMet[pair] || !players[pair * 2].isMatched() || !players[pair * 2 + 1].isMatched()) return;
    hasMet[pair] = true;
    ++met;
    progress.Met();
    if (!options.isMeetingOnly) return;
    players[pair * 2].Drop();
    players[pair * 2 + 1].Drop();
  };
  // Until this crowd's pairs have met, or the time is up, and then until the other crowds are done too.
  const auto joinDeadline = Clock::now() + kJoinTime;
  bool isDone = false;
  while (!joined.try_wait()) {
    if (!isDone && (met == rooms.size() || Clock::now() >= joinDeadline)) {
      isDone = true;
      joined.count_down();
    }
    for (; !isDone && started < rooms.size() && started - met < kPairsAtOnce; ++started) {
      players[started * 2].Start();
      players[started * 2 + 1].Start();
    }
    const auto round = Clock::now();
    sweep(round, listen);
    for (auto listened = round; listened < round + kPollInterval; listened = Clock::now()) {
      for (const size_t player : arrivals.Take()) listen(player, Clock::now());
      std::this_thread::sleep_until(std::min(listened + kListenInterval, round + kPollInterval));
    }
  }
  if (options.isMeetingOnly || met < rooms.size()) return latencies;

  const int64_t eventsEach = int64_t{options.rate} * options.seconds;
  const size_t expected = players.size() * eventsEach;
  latencies.reserve(expected);
  const auto start = Clock::now();
  // Real players' frames are not in step: these start spread over the time between two of a player's events,
  // and over a tenth of a second at least. Spread over less, every player's event of a second would come in
  // one rush, which the server then works off for longer than the players wait.
  const std::chrono::duration<double> spread =
      std::max<std::chrono::duration<double>>(100ms, 1s / options.rate);
  const auto startOf = [&](size_t player) {
    return start + std::chrono::duration_cast<Clock::duration>(spread * player / players.size());
  };
  const auto eventsDue = [&](size_t player, Clock::time_point now) {
    const std::chrono::duration<double> played = now - startOf(player);
    return std::clamp(static_cast<int64_t>(played.count() * options.rate), int64_t{0}, eventsEach);
  };
  const auto nextEventAt = [&](size_t player) {
    const std::chrono::duration<double> played((static_cast<double>(players[player].raised()) + 1) /
                                               options.rate);
    return startOf(player) + std::chrono::duration_cast<Clock::duration>(played) + 1us;
  };
  // When each player is next due to raise, and when to send what it has gathered: events are raised once
  // a round, as a game does once a frame, and gathered events go as soon as they are due, as before.
  using Wake = std::pair<Clock::time_point, size_t>;
  using Wakes = std::priority_queue<Wake, std::vector<Wake>, std::greater<>>;
  Wakes raises;
  Wakes gathered;
  for (size_t player = 0; player < players.size(); ++player) raises.emplace(nextEventAt(player), player);

  const auto deadline = start + std::chrono::seconds(options.seconds) + kDrainTime;
  const auto poll = [&](size_t player, Clock::time_point now) { players[player].Listen(now); };
  for (auto round = start; round < deadline && latencies.size() < expected; round = Clock::now()) {
    while (!raises.empty() && raises.top().first <= round) {
      const size_t index = raises.top().second;
      raises.pop();
      const auto now = Clock::now();
      Player& player = players[index];
      player.Step(now, eventsDue(index, now));
      gathered.emplace(std::chrono::floor<net::Duration>(now) + kGatherTime, index);
      if (player.raised() < eventsEach) raises.emplace(std::max(nextEventAt(index), now), index);
    }
    sweep(round, poll);
    for (auto listened = Clock::now(); listened < round + kPollInterval; listened = Clock::now()) {
      std::this_thread::sleep_until(std::min(listened + kListenInterval, round + kPollInterval));
      const auto now = Clock::now();
      for (; !gathered.empty() && gathered.top().first <= now; gathered.pop())
        poll(gathered.top().second, now);
      for (const size_t player : arrivals.Take()) poll(player, Clock::now());
    }
  }
  return latencies;
}

// Of this process's threads together: what the players cost.
double PlayersCpuSeconds() {
  timespec used{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

}  // namespace

bool MeasureLoad(const LoadOptions& options) {
  server::RaiseOpenFileLimit();
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  // This process and the server that it starts each hold a file for every player's connection.
  if (!options.isMeetingOnly && size_t{2} * options.rooms + kOtherFiles > files.rlim_cur) {
    throw std::runtime_error(fmt::format(
        "{} players' connections would pass the limit of {} open files, here and in the server; "
        "raise the hard limit (ulimit -Hn) above {}, or --meeting-only drops each pair once it has met",
        2 * options.rooms, files.rlim_cur, size_t{2} * options.rooms + kOtherFiles));
  }
  KeepToPlayers(options.processors);
  const TemporaryFolder data;
  const std::string key = server::LoadTicketKey(data.path());
  ServerProcess server(data.path(), options.processors.server);

  JoinProgress progress(options.rooms, [&server] { return server.CpuSeconds(); });
  std::latch joined(kCrowds + 1);
  std::vector<std::future<std::vector<float>>> crowds;
  crowds.reserve(kCrowds);
  const double cpuAtStart = server.CpuSeconds();
  const double playersCpuAtStart = PlayersCpuSeconds();
  const auto joinStart = Clock::now();
  for (int crowd = 0; crowd < kCrowds; ++crowd) {
    crowds.push_back(std::async(std::launch::async, [&, crowd] {
      return RunCrowd(options, server.url(), key, crowd, progress, joined);
    }));
  }
  joined.arrive_and_wait();
  const double playersCpuBefore = PlayersCpuSeconds();
  const double playersJoinCpuSeconds = playersCpuBefore - playersCpuAtStart;
  const double cpuBefore = server.CpuSeconds();
  const double waitedBefore = server.WaitedSeconds();
  const std::chrono::duration<double> joinSeconds = Clock::now() - joinStart;

  // A join is one player's: connecting, searching, and taking its place, in a room made or found.
  const double joinCpuSeconds = cpuBefore - cpuAtStart;
  const int64_t joins = int64_t{2} * progress.met();
  const double secondHalfCpuSeconds = cpuBefore - progress.cpuAtHalfway();
  const int64_t secondHalfJoins = int64_t{2} * (progress.met() - progress.halfway());
  const auto perSecond = [](double count, double seconds) { return seconds > 0 ? count / seconds : 0; };
  fmt::print(R"({{"rooms":{},"met":{},"joins":{},"join_seconds":{:.2f},"join_server_cpu_seconds":{:.2f},)"
             R"("joins_per_server_cpu_second":{:.0f},"second_half_joins_per_server_cpu_second":{:.0f},)"
             R"("server_cpu_ms_per_room":{:.3f},"players_cpu_us_per_join":{:.1f},"rss_mib":{:.1f},)"
             R"("machine_load":{:.1f}}})"
             "\n",
             options.rooms, progress.met(), joins, joinSeconds.count(), joinCpuSeconds,
             perSecond(static_cast<double>(joins), joinCpuSeconds),
             perSecond(static_cast<double>(secondHalfJoins), secondHalfCpuSeconds),
             progress.met() > 0 ? 1000 * joinCpuSeconds / progress.met() : 0,
             joins > 0 ? 1e6 * playersJoinCpuSeconds / static_cast<double>(joins) : 0, server.PeakMemoryMib(),
             MachineLoad());
  std::fflush(stdout);
  const bool haveAllMet = progress.met() == options.rooms;
  if (options.isMeetingOnly || !haveAllMet) {
    for (auto& crowd : crowds) crowd.get();
    return haveAllMet && server.Stop(SIGTERM);
  }

  std::vector<float> latencies;
  for (auto& crowd : crowds) std::ranges::copy(crowd.get(), std::back_inserter(latencies));
  const double cpuSeconds = server.CpuSeconds() - cpuBefore;
  const double playersCpuSeconds = PlayersCpuSeconds() - playersCpuBefore;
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
             R"("players_cpu_us_per_event":{:.1f},"machine_load":{:.1f}}})"
             "\n",
             latencies.size(), lost, cpuSeconds, waitedSeconds, perCpuSecond, p50, p99, memoryMib,
             latencies.empty() ? 0 : 1e6 * playersCpuSeconds / static_cast<double>(latencies.size()),
             MachineLoad());

  const bool isWithinBounds =
      cpuSeconds <= kMaxCores * options.seconds && memoryMib <= kMaxMemoryMib && p99 <= kMaxP99Milliseconds;
  return lost == 0 && isWithinBounds && stoppedCleanly;
}

}  // namespace gemward
