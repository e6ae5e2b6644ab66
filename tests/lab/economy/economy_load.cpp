#include "lab/economy/economy_load.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <deque>
#include <future>
#include <latch>
#include <thread>

#include "lab/measures.h"
#include "net/backend_protocol.h"
#include "net/channel.h"
#include "net/sockets/socket_connector.h"
#include "net/ticket.h"
#include "process/server_process.h"
#include "server/process.h"
#include "server/settings.h"

namespace gemward {
namespace {

namespace protocol = net::backend;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr double kLeastRequestsPerCoreSecond = 2000;
constexpr double kMaxP99Milliseconds = 50;

// The accounts' own work is spread over threads, so that it is the server that is measured.
constexpr int kCrowds = 3;
constexpr auto kPollInterval = 1ms;
constexpr auto kSignUpTime = 120s;
constexpr auto kDrainTime = 10s;
constexpr net::Duration kSilence = 30s;

// What an account knows between its requests.
struct Memory {
  // For the rooms' receipts, which the server's key signs.
  std::string userId;
  std::string ticketKey;
  net::Time now;
  int round = 0;
  int draws = 0;
  Json shop;
};

// What each account asks for, in turn, once it has signed up: a match, which pays coins and experience; a
// pack for crystals, at the day's discount first; a look at the daily shop and a product of it; a card
// crafted with dust; a claim; its record. What it can no longer afford, or has claimed, is refused after
// its checks, as a player's repeated tap is.
struct LoadStep {
  const char* key;
  JsonObject (*attributes)(Memory& memory);
};

constexpr int kCrystalPurchase = 0;
constexpr int kCrystalPackPrice = 10;
constexpr int kCrystalPackDiscount = 5;
constexpr int kCrystalCurrency = 2;
constexpr int kCardsPerPack = 5;

JsonObject NoAttributes(Memory&) { return {}; }
// Against the computer of a long ranked search, with the search's receipt.
JsonObject StartMatch(Memory& memory) {
  const net::MatchReceipt receipt{.userId = memory.userId,
                                  .room = fmt::format("load-{}", memory.round),
                                  .mode = 2,
                                  .since = memory.now - std::chrono::hours(1)};
  return {{"battleMode", 2},
          {"gameID", fmt::format("SinglePlay_{}", memory.round)},
          {"enemyID", 0},
          {"receipt", net::SignReceipt(receipt, memory.ticketKey)}};
}
JsonObject ReportMatch(Memory& memory) {
  return {{"battleMode", 2},
          {"gameID", fmt::format("SinglePlay_{}", memory.round)},
          {"isWin", memory.round % 2},
          {"silverCoin", 20}};
}
JsonObject DrawPack(Memory& memory) {
  const int price = memory.draws++ == 0 ? kCrystalPackDiscount : kCrystalPackPrice;
  return {{"purchaseType", kCrystalPurchase},
          {"drawCount", 1},
          {"id", 1},
          {"amount", kCardsPerPack},
          {"paidCurrency", std::to_string(price)}};
}
JsonObject ListShops(Memory&) { return {{"shopIDs", JsonArray{"daily"}}}; }
// The daily shop's products in turn, for crystals.
JsonObject BuyProduct(Memory& memory) {
  const JsonView shop = JsonView(memory.shop)["shopList"].At(0);
  const auto products = shop["record"]["normalPool"].Entries();
  const std::string product =
      products.empty() ? "0" : std::string(products[memory.round % products.size()].first);
  return {
      {"shopID", "daily"}, {"recordID", shop["recordID"].String()}, {"productID", std::atoi(product.c_str())},
      {"isFree", 0},       {"currencyType", kCrystalCurrency},      {"discountCode", ""}};
}
// A common card of the first nature, which a few dust buys.
JsonObject CraftCard(Memory& memory) {
  return {{"targetCardId", fmt::format("r_{}", 1 + memory.round % 10)}, {"targetCardRarity", 0}};
}
JsonObject Claim(Memory& memory) {
  if (memory.round == 0) return {{"GIFTIDLIST", JsonArray{1, 2, 3}}};
  return {{"IDLIST", JsonArray{1 + memory.round % 3}}};
}

const LoadStep kSteps[] = {
    {"UpdatePlayerBeforeBattle", StartMatch},
    {"UpdatePlayerAfterBattle_2", ReportMatch},
    {"Gacha", DrawPack},
    {"SHOP_GET_DATA", ListShops},
    {"SHOP_PRODUCT_PURCHASE", BuyProduct},
    {"CraftCardByDust", CraftCard},
    {"CLAIM_DAILYMISSION", Claim},
    {"GetPlayerInfo", NoAttributes},
};

struct Tally {
  std::vector<double> latencies;
  int64_t refused = 0;
  // Requests whose replies never came, and connections that closed.
  int64_t lost = 0;
};

// One account: a connection with at most one request under way.
class LoadAccount {
 public:
  LoadAccount(net::Connector& connector, const std::string& ticketKey)
      : channel_(connector.Connect(net::Endpoint::Backend, ""), kSilence) {
    memory_.ticketKey = ticketKey;
    Ask(std::string(protocol::kDeviceSignIn), JsonObject{{"deviceId", protocol::NewSecret()}}, Clock::now());
  }

  bool isSignedUp() const { return isSignedUp_; }
  // The first request after the sign-up goes at `start`, and each later one `spacing` after the one before
  // it at the earliest.
  void StartAt(Clock::time_point start, Clock::duration spacing) { lastSentAt_ = start - spacing; }
  bool isWaiting() const { return sentAt_.has_value(); }
  bool isClosed() const { return channel_.state() == net::LinkState::Closed; }

  // Takes the reply that has come, and sends the next request when it is due.
  void Step(Clock::time_point now, Clock::duration spacing, bool measuring, bool sending, Tally& tally) {
    const net::Time wall = std::chrono::time_point_cast<net::Duration>(std::chrono::system_clock::now());
    while (std::optional<net::Message> reply = channel_.Receive(wall)) {
      if (!sentAt_ || reply->id != nextId_) continue;
      if (measuring) {
        tally.latencies.push_back(std::chrono::duration<double, std::milli>(now - *sentAt_).count());
        if (reply->op == protocol::kRefusal) ++tally.refused;
      }
      if (asked_ && asked_->attributes == ListShops) memory_.shop = std::move(reply->body);
      if (!isSignedUp_) memory_.userId = JsonView(reply->body)["userId"].String();
      sentAt_.reset();
      isSignedUp_ = true;
    }
    if (!sending || !isSignedUp_ || sentAt_ || now - lastSentAt_ < spacing) return;
    // The gifts come first, once.
    static constexpr LoadStep kGifts{"CLAIM_GIFT_AND_USERGIFT_V2", Claim};
    asked_ = step_ == 0 ? &kGifts : &kSteps[step_ % std::size(kSteps)];
    memory_.round = static_cast<int>(step_ / std::size(kSteps));
    memory_.now = wall;
    Ask(std::string(protocol::kEvent),
        JsonObject{{"key", asked_->key}, {"attributes", asked_->attributes(memory_)}}, now);
    ++step_;
  }

 private:
  void Ask(std::string op, Json body, Clock::time_point now) {
    channel_.Send({std::move(op), ++nextId_, std::move(body)});
    sentAt_ = now;
    lastSentAt_ = now;
  }

  net::Channel channel_;
  int64_t nextId_ = 0;
  // The next of the steps, from the gifts on.
  size_t step_ = 0;
  // The step whose reply is awaited.
  const LoadStep* asked_ = nullptr;
  Memory memory_;
  bool isSignedUp_ = false;
  std::optional<Clock::time_point> sentAt_;
  Clock::time_point lastSentAt_{};
};

// The phases that the crowds go through together.
struct Phases {
  std::latch signedUp{kCrowds + 1};
  std::latch started{kCrowds + 1};
  std::atomic<bool> isMeasuring = false;
  std::atomic<bool> isSending = true;
};

Tally RunCrowd(const EconomyLoadOptions& options, const std::string& url, const std::string& ticketKey,
               int crowd, Phases& phases) {
  net::SocketConnector connector(url);
  std::deque<LoadAccount> accounts;
  for (int index = crowd; index < options.accounts; index += kCrowds)
    accounts.emplace_back(connector, ticketKey);
  const auto spacing = std::chrono::duration_cast<Clock::duration>(1s) / options.rate;
  Tally tally;
  const auto poll = [&](bool measuring, bool sending) {
    const auto now = Clock::now();
    for (LoadAccount& account : accounts) account.Step(now, spacing, measuring, sending, tally);
    std::this_thread::sleep_until(now + kPollInterval);
  };

  for (const auto deadline = Clock::now() + kSignUpTime;
       Clock::now() < deadline && !std::ranges::all_of(accounts, &LoadAccount::isSignedUp);)
    poll(false, false);
  phases.signedUp.arrive_and_wait();
  phases.started.arrive_and_wait();
  // Real players do not tap in step: the accounts start spread over one spacing, as one after another.
  const auto start = Clock::now();
  for (size_t index = 0; index < accounts.size(); ++index) {
    const int account = crowd + static_cast<int>(index) * kCrowds;
    accounts[index].StartAt(start + spacing * account / options.accounts, spacing);
  }
  while (phases.isSending) poll(phases.isMeasuring, true);
  // What was sent while measuring is waited for, and counted.
  for (const auto deadline = Clock::now() + kDrainTime;
       Clock::now() < deadline && std::ranges::any_of(accounts, &LoadAccount::isWaiting);)
    poll(true, false);
  for (const LoadAccount& account : accounts)
    if (account.isWaiting() || account.isClosed() || !account.isSignedUp()) ++tally.lost;
  return tally;
}

}  // namespace

bool MeasureEconomyLoad(const EconomyLoadOptions& options) {
  server::RaiseOpenFileLimit();
  KeepToPlayers(options.processors);
  const TemporaryFolder data;
  ServerProcess server(data.path(), options.processors.server);
  const std::string ticketKey = server::LoadTicketKey(data.path());

  Phases phases;
  std::vector<std::future<Tally>> crowds;
  crowds.reserve(kCrowds);
  for (int crowd = 0; crowd < kCrowds; ++crowd)
    crowds.push_back(std::async(std::launch::async, [&, crowd] {
      return RunCrowd(options, server.url(), ticketKey, crowd, phases);
    }));
  phases.signedUp.arrive_and_wait();
  // A few seconds to settle in, before the measurement.
  phases.started.arrive_and_wait();
  std::this_thread::sleep_for(2s);
  const double cpuBefore = server.CpuSeconds();
  const double waitedBefore = server.WaitedSeconds();
  const auto start = Clock::now();
  phases.isMeasuring = true;
  std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
  phases.isSending = false;

  Tally sum;
  for (auto& crowd : crowds) {
    Tally tally = crowd.get();
    std::ranges::copy(tally.latencies, std::back_inserter(sum.latencies));
    sum.refused += tally.refused;
    sum.lost += tally.lost;
  }
  const double wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpuSeconds = server.CpuSeconds() - cpuBefore;
  const double waitedSeconds = server.WaitedSeconds() - waitedBefore;
  const double memoryMib = server.PeakMemoryMib();
  const bool stoppedCleanly = server.Stop(SIGTERM);

  const auto requests = std::ssize(sum.latencies);
  const double perCoreSecond = requests / std::max(cpuSeconds, 1e-3);
  const double p99 = sum.latencies.empty() ? 0 : Percentile(sum.latencies, 99);
  const double p50 = sum.latencies.empty() ? 0 : Percentile(sum.latencies, 50);
  fmt::print(
      R"({{"accounts":{},"requests":{},"refused":{},"lost":{},"requests_per_second":{:.0f},)"
      R"("server_cpu_seconds":{:.2f},"requests_per_server_core_second":{:.0f},)"
      R"("server_waited_seconds":{:.2f},"p50_ms":{:.1f},"p99_ms":{:.1f},"rss_mib":{:.1f},"machine_load":{:.1f}}})"
      "\n",
      options.accounts, requests, sum.refused, sum.lost, requests / wallSeconds, cpuSeconds, perCoreSecond,
      waitedSeconds, p50, p99, memoryMib, MachineLoad());
  return sum.lost == 0 && stoppedCleanly && perCoreSecond >= kLeastRequestsPerCoreSecond &&
         p99 <= kMaxP99Milliseconds;
}

}  // namespace gemward
