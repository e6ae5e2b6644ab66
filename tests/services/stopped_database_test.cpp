// A database that stops answering while it keeps its connections open, as a paused host or a network that
// drops everything does: a real server under load on it answers every request within its bound on the
// database, tells no player done of what is not stored, and serves again by itself once it answers again.

#include <dirent.h>
#include <fmt/format.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include "databases/postgres_cluster.h"
#include "net/backend_protocol.h"
#include "process/await.h"
#include "process/raw_client.h"
#include "process/server_process.h"
#include "server/backend/store/database.h"

namespace gemward {
namespace {

namespace protocol = net::backend;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kDatabaseWait = 2s;
// What an answer may take, as the hosting page promises: the wait and a second.
constexpr auto kAnswerBound = kDatabaseWait + 1s;
constexpr auto kStopped = 20s;
constexpr int kPlayers = 24;
constexpr auto kPause = 80ms;
// Requests sent at once by one player, past the most that may wait for one account.
constexpr int kFlood = 90;
constexpr int kMostWaitingForAnAccount = 64;

// The cluster's server and every process that it has started.
std::vector<pid_t> ProcessesOf(pid_t server) {
  std::vector<pid_t> found{server};
  DIR* folder = opendir("/proc");
  while (dirent* entry = folder ? readdir(folder) : nullptr) {
    const pid_t id = static_cast<pid_t>(std::atol(entry->d_name));
    if (id <= 0) continue;
    std::ifstream stat(fmt::format("/proc/{}/stat", id));
    std::string line;
    std::getline(stat, line);
    // The parent follows the name, which is in parentheses and may hold spaces.
    const size_t end = line.rfind(')');
    if (end == std::string::npos) continue;
    char state = 0;
    pid_t parent = 0;
    if (std::sscanf(line.c_str() + end + 1, " %c %d", &state, &parent) == 2 && parent == server)
      found.push_back(id);
  }
  if (folder) closedir(folder);
  return found;
}

// What one request was answered, and how long it took.
struct Answered {
  int state;
  std::string error;
  Clock::duration took;
  Clock::time_point at;
};

TEST(StoppedDatabaseTest, EveryRequestIsAnsweredWithinTheBoundAndServiceComesBack) {
  TemporaryFolder folder;
  PostgresCluster cluster({});
  cluster.MakeDatabase("stopped");
  const std::string database = cluster.ConnectionTo("stopped");
  ServerProcess server(folder.path() / "server", std::nullopt,
                       {"--database", database, "--database-wait",
                        fmt::format("{}", std::chrono::duration<double>(kDatabaseWait).count())});

  std::mutex lock;
  std::vector<std::pair<std::string, std::vector<Answered>>> players(kPlayers);
  std::atomic<bool> isRunning = true;
  std::atomic<int> signedIn = 0;
  // Set once the database answers again; then counts the players served again since.
  std::atomic<bool> isResumed = false;
  std::atomic<int> servedAgain = 0;
  std::vector<std::thread> threads;
  threads.reserve(kPlayers);
  for (int index = 0; index < kPlayers; ++index) {
    threads.emplace_back([&, index] {
      RawClient client(server.url(), net::Endpoint::Backend, "127.0.0.1");
      client.Send(protocol::kDeviceSignIn, JsonObject{{"deviceId", protocol::NewSecret()}}, 1);
      const std::optional<net::Message> login = client.NextAnswer();
      if (!login || login->op != protocol::kReply) return;
      std::vector<Answered> answered;
      const std::string userId = JsonView(login->body)["userId"].String();
      ++signedIn;
      // Each names itself again and again, one request at a time.
      bool isServedAgain = false;
      for (int state = 1; isRunning && state < 100'000; ++state) {
        const bool isSentAfterResuming = isResumed;
        const Clock::time_point sent = Clock::now();
        client.Send(protocol::kChangeDetails, JsonObject{{"displayName", fmt::format("n{}", state)}}, state);
        const std::optional<net::Message> answer = client.NextAnswer();
        const Clock::time_point at = Clock::now();
        if (!answer || answer->id != state) {
          answered.push_back({state, "no answer", at - sent, at});
          break;
        }
        answered.push_back({state,
                            answer->op == protocol::kRefusal ? JsonView(answer->body)["error"].String() : "",
                            at - sent, at});
        if (isSentAfterResuming && answered.back().error.empty() && !std::exchange(isServedAgain, true))
          ++servedAgain;
        // Within what the server takes from one connection a second.
        std::this_thread::sleep_for(kPause);
      }
      const std::lock_guard<std::mutex> guard(lock);
      players[index] = {userId, std::move(answered)};
    });
  }
  Await([&] { return signedIn == kPlayers; });
  EXPECT_EQ(signedIn, kPlayers);
  std::this_thread::sleep_for(3s);

  RawClient flooder(server.url(), net::Endpoint::Backend, "127.0.0.1");
  flooder.Send(protocol::kDeviceSignIn, JsonObject{{"deviceId", protocol::NewSecret()}}, 1);
  ASSERT_TRUE(flooder.NextAnswer());

  const std::vector<pid_t> stopped = ProcessesOf(cluster.ServerId());
  const Clock::time_point stoppedAt = Clock::now();
  for (const pid_t id : stopped) kill(id, SIGSTOP);
  // While the backend waits for the database, a flood is refused past the queue's bound at once.
  std::this_thread::sleep_for(300ms);
  const Clock::time_point floodedAt = Clock::now();
  flooder.Burst([&] {
    for (int index = 0; index < kFlood; ++index)
      flooder.Send(protocol::kChangeDetails, JsonObject{{"displayName", "flood"}}, 2 + index);
  });
  int refusedAtOnce = 0;
  Clock::duration lastRefusedAtOnce{};
  int floodAnswered = 0;
  for (; floodAnswered < kFlood; ++floodAnswered) {
    const std::optional<net::Message> answer = flooder.NextAnswer();
    if (!answer) break;
    const Clock::duration took = Clock::now() - floodedAt;
    // Those that the queue took are answered within the bound too, whatever they are answered.
    EXPECT_LE(took, kAnswerBound) << "flood request " << answer->id;
    if (answer->op == protocol::kRefusal && JsonView(answer->body)["error"].String() == "busy" &&
        took < 500ms) {
      ++refusedAtOnce;
      lastRefusedAtOnce = took;
    }
  }
  EXPECT_EQ(floodAnswered, kFlood);
  EXPECT_GE(refusedAtOnce, kFlood - kMostWaitingForAnAccount);
  std::this_thread::sleep_for(kStopped - (Clock::now() - stoppedAt));
  const Clock::time_point resumedAt = Clock::now();
  for (const pid_t id : stopped) kill(id, SIGCONT);
  isResumed = true;
  Await([&] { return servedAgain == kPlayers; });
  isRunning = false;
  for (std::thread& thread : threads) thread.join();

  server::Database accounts({}, database);
  Clock::duration longest{};
  Clock::time_point longestAt{};
  Clock::duration slowestBack{};
  int refusedWhileStopped = 0;
  int unconfirmed = 0;
  for (const auto& [userId, answered] : players) {
    ASSERT_FALSE(answered.empty());
    int lastDone = 0;
    int lastUnconfirmed = 0;
    bool isBack = false;
    bool isServedAgain = false;
    for (const Answered& answer : answered) {
      if (answer.took > longest) {
        longest = answer.took;
        longestAt = answer.at;
      }
      EXPECT_TRUE(answer.error.empty() || answer.error == "busy" || answer.error == protocol::kNotConfirmed)
          << answer.error;
      if (answer.error.empty()) lastDone = answer.state;
      if (answer.error == protocol::kNotConfirmed) {
        lastUnconfirmed = answer.state;
        ++unconfirmed;
      }
      if (!answer.error.empty() && answer.at > stoppedAt && answer.at < resumedAt) ++refusedWhileStopped;
      // Back within a few seconds of the database.
      if (answer.error.empty() && answer.at > resumedAt && !isBack) {
        isBack = true;
        isServedAgain = answer.at < resumedAt + 4s;
        slowestBack = std::max(slowestBack, answer.at - resumedAt);
      }
    }
    EXPECT_TRUE(isServedAgain) << userId;
    // What was last answered done is stored, unless a later one may have been done.
    server::Database::Statement stored =
        accounts.Query("SELECT display_name FROM accounts WHERE user_id = ?", userId);
    ASSERT_TRUE(stored->Step());
    const int state = std::atoi(stored->Text(0).c_str() + 1);
    EXPECT_TRUE(state == lastDone || (state == lastUnconfirmed && lastUnconfirmed > lastDone))
        << userId << ": stored " << state << ", last done " << lastDone;
  }
  EXPECT_LE(longest, kAnswerBound) << std::chrono::duration<double>(longest).count() << " s, answered "
                                   << std::chrono::duration<double>(longestAt - stoppedAt).count()
                                   << " s after the database was stopped";
  EXPECT_GT(refusedWhileStopped, kPlayers);
  fmt::print(
      "The longest answer took {:.2f} s; {} were refused while the database was stopped ({} not confirmed), "
      "{} of a flood at once, the last of them in {:.2f} s; every player was served again within {:.2f} s\n",
      std::chrono::duration<double>(longest).count(), refusedWhileStopped, unconfirmed, refusedAtOnce,
      std::chrono::duration<double>(lastRefusedAtOnce).count(),
      std::chrono::duration<double>(slowestBack).count());
}

}  // namespace
}  // namespace gemward
