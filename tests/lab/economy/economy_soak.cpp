#include "lab/economy/economy_soak.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <set>

#include "databases/test_database.h"
#include "lab/economy/backend_child.h"
#include "lab/economy/economy_checks.h"
#include "lab/economy/player_actions.h"
#include "net/backend_protocol.h"
#include "server/settings.h"
#include "support/packed_content.h"

namespace gemward {
namespace {

namespace protocol = net::backend;
using namespace std::chrono_literals;

// Kills land on one of so many writes to come, which spans several requests.
constexpr int kMostWritesToKill = 80;
// Of a request being sent twice, and of its reply being lost.
constexpr double kRepeatChance = 1.0 / 15;
constexpr double kLossChance = 1.0 / 20;
// Of a request whose reply was lost being sent again.
constexpr double kRetryChance = 0.5;
// A player that cannot sign in after so many tries gives up for the moment.
constexpr int kSignInTries = 5;
// Each player's visit of a day holds this many actions.
constexpr int kFewestActions = 6;
constexpr int kMostActions = 14;
// The month's end falls in the middle of the run, in a year whose December holds a bonus-login event.
constexpr std::chrono::year_month_day kMonthStart{std::chrono::year(2027), std::chrono::December,
                                                  std::chrono::day(1)};
constexpr auto kVisitingHours = 20h;
constexpr auto kLongestPause = 60s;

class EconomySoak {
 public:
  explicit EconomySoak(const EconomySoakOptions& options)
      : options_(options),
        random_(options.seed),
        content_(PackedServerContent()),
        rules_(content_, /*isBuiltIn=*/false) {
    for (int index = 0; index < options.accounts; ++index) {
      players_.push_back({.index = index,
                          .deviceId = fmt::format("{:016x}{:016x}{:016x}", random_(), random_(), random_())});
    }
  }

  bool Run() {
    // The cluster, when the accounts are in PostgreSQL, is this process's: the backends that it starts and
    // kills only connect to it.
    TestDatabaseFor(folder_.path());
    const int64_t firstDay =
        std::chrono::sys_days(kMonthStart).time_since_epoch().count() - options_.days / 2;
    for (int day = 0; day < options_.days; ++day) {
      const auto start = std::chrono::seconds((firstDay + day) * 86400 + rules_.dayOffsetSeconds);
      now_ = std::max(now_, net::Time(start) + std::chrono::minutes(Uniform(0, 120)));
      PlayDay();
    }
    // A kill still to come would land in the closing of the database.
    if (child_ && (!child_->KillAtWrite(0) || !child_->Stop())) Error("the backend did not stop cleanly");
    child_.reset();
    Check("at the end");

    std::cout << ToText(JsonObject{{"engine", TestsUsePostgres() ? "postgresql" : "sqlite"},
                                   {"accounts", options_.accounts},
                                   {"days", options_.days},
                                   {"seed", options_.seed},
                                   {"requests", requests_},
                                   {"kills", kills_},
                                   {"violations", violations_.size()},
                                   {"errors", errors_}})
              << std::endl;
    return violations_.empty() && errors_ == 0;
  }

 private:
  // Every player visits once, each visit of a few actions, and the visits interleave.
  void PlayDay() {
    std::vector<int> turns;
    for (const SoakPlayer& player : players_)
      turns.insert(turns.end(), Uniform(kFewestActions, kMostActions), player.index);
    std::ranges::shuffle(turns, random_);
    const auto pause = std::clamp<net::Duration>(
        std::chrono::duration_cast<net::Duration>(kVisitingHours) / std::max<size_t>(turns.size(), 1), 1s,
        kLongestPause);
    std::set<int> arrived;
    const std::span<const PlayerAction> actions = PlayerActions();
    std::vector<int> weights;
    for (const PlayerAction& action : actions) weights.push_back(action.weight);
    std::discrete_distribution<size_t> choose(weights.begin(), weights.end());

    for (const int index : turns) {
      SoakPlayer& player = players_[index];
      now_ += net::Duration(std::uniform_int_distribution<int64_t>(1, pause.count())(random_));
      if (player.userId.empty() && !SignIn(player)) continue;
      Turn turn{.player = player,
                .random = random_,
                .rules = rules_,
                .content = content_,
                .asked = asked_,
                .players = players_,
                .event = [this, &player](
                             std::string_view key,
                             JsonObject attributes) { return Event(player, key, std::move(attributes)); },
                .leave = [this, &player] { Leave(player); },
                .sign =
                    [this](const net::MatchReceipt& receipt) {
                      return net::SignReceipt(receipt, server::LoadTicketKey(folder_.path()));
                    },
                .now = now_};
      if (arrived.insert(index).second) {
        Arrive(turn);
      } else {
        actions[choose(random_)].run(turn);
      }
    }
  }

  // A client that has lost a reply may send the request again, once it is back.
  std::optional<Json> Event(SoakPlayer& player, std::string_view key, JsonObject attributes) {
    const Json body = JsonObject{{"key", key}, {"attributes", std::move(attributes)}};
    std::optional<Json> reply;
    for (bool again = true; again; again = !reply && Chance(kRetryChance)) {
      for (int tries = 0; !player.isSignedIn; ++tries)
        if (tries == kSignInTries || !SignIn(player)) return std::nullopt;
      reply = Send(player, protocol::kEvent, body);
    }
    return reply;
  }

  // Resumes with the token that the player holds, else signs in by its device, which makes the account the
  // first time.
  bool SignIn(SoakPlayer& player) {
    if (!player.token.empty()) {
      const std::optional<Json> reply =
          Send(player, protocol::kResume, JsonObject{{"authToken", player.token}});
      if (!reply) return false;
      if (JsonView(*reply).Has("userId")) return player.isSignedIn = true;
    }
    const std::optional<Json> reply =
        Send(player, protocol::kDeviceSignIn, JsonObject{{"deviceId", player.deviceId}});
    if (!reply || !JsonView(*reply).Has("authToken")) return false;
    const std::string userId = JsonView(*reply)["userId"].String();
    if (!player.userId.empty() && userId != player.userId)
      Violation(fmt::format("the device of user {} signs in to another account, {}", player.userId, userId));
    player.userId = userId;
    player.token = JsonView(*reply)["authToken"].String();
    return player.isSignedIn = true;
  }

  void Leave(SoakPlayer& player) {
    if (player.connection == 0) return;
    player.isSignedIn = false;
    if (!Child().Close(std::exchange(player.connection, 0))) Ended();
  }

  // One request, with the faults of a real network and a real machine: the reply's body, or nothing when
  // it was lost.
  std::optional<Json> Send(SoakPlayer& player, std::string_view op, const Json& body) {
    if (player.connection == 0) {
      const uint64_t connection = ++lastConnection_;
      if (!Child().Open(connection)) return Ended();
      player.connection = connection;
    }
    if (!isArmed_ && Uniform(1, options_.requestsPerKill) == 1) {
      if (!Child().KillAtWrite(Uniform(1, kMostWritesToKill))) return Ended();
      isArmed_ = true;
    }
    std::optional<net::Message> reply;
    for (bool again = true; again; again = Chance(kRepeatChance)) {
      now_ += net::Duration(Uniform(1, 500));
      ++requests_;
      reply = Child().Ask(player.connection, {std::string(op), requests_, body}, now_);
      if (!reply) return Ended();
    }
    if (reply->op == "crash" || reply->op == "none") {
      Error(fmt::format("{} of user {} got {}: {}", Describe(op, body), player.userId, reply->op,
                        ToText(reply->body)));
      return std::nullopt;
    }
    if (JsonView(reply->body)["error"].String() == "server fault")
      Error(fmt::format("{} of user {} met a server fault", Describe(op, body), player.userId));
    if (Chance(kLossChance)) return std::nullopt;
    return std::move(reply->body);
  }

  static std::string Describe(std::string_view op, const Json& body) {
    return op == protocol::kEvent ? JsonView(body)["key"].String() : std::string(op);
  }

  BackendChild& Child() {
    if (!child_)
      child_ = std::make_unique<BackendChild>(folder_.path(), content_, options_.seed + restarts_++);
    return *child_;
  }

  // The backend has ended, and every connection with it; the reply under way is lost.
  std::nullopt_t Ended() {
    if (isArmed_ && child_->WasKilled()) {
      ++kills_;
    } else {
      Error("the backend ended without being killed");
    }
    child_.reset();
    isArmed_ = false;
    for (SoakPlayer& player : players_) {
      player.connection = 0;
      player.isSignedIn = false;
    }
    Check(fmt::format("after kill {}", kills_));
    return std::nullopt;
  }

  void Check(const std::string& when) {
    for (const std::string& violation : FindViolations(folder_.path(), rules_, asked_))
      if (violations_.insert(violation).second) Report(fmt::format("{}: {}", when, violation));
  }

  void Violation(const std::string& what) {
    if (violations_.insert(what).second) Report(what);
  }

  void Error(const std::string& what) {
    ++errors_;
    Report("error: " + what);
  }

  void Report(const std::string& what) const {
    std::cerr << fmt::format("seed {}: {}\n", options_.seed, what);
  }

  int Uniform(int least, int most) { return std::uniform_int_distribution(least, most)(random_); }
  bool Chance(double probability) { return std::bernoulli_distribution(probability)(random_); }

  const EconomySoakOptions options_;
  std::mt19937_64 random_;
  const Json& content_;
  const server::Rules rules_;
  const TemporaryFolder folder_;
  std::unique_ptr<BackendChild> child_;
  uint64_t restarts_ = 0;
  bool isArmed_ = false;
  uint64_t lastConnection_ = 0;
  std::vector<SoakPlayer> players_;
  Asked asked_;
  net::Time now_{};
  int64_t requests_ = 0;
  int kills_ = 0;
  int errors_ = 0;
  std::set<std::string> violations_;
};

}  // namespace

bool RunEconomySoak(const EconomySoakOptions& options) { return EconomySoak(options).Run(); }

}  // namespace gemward
