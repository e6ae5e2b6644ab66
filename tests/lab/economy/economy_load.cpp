#include "lab/economy/economy_load.h"

#include <fmt/format.h>
#include <libpq-fe.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <deque>
#include <fstream>
#include <future>
#include <latch>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "databases/postgres_cluster.h"
#include "lab/economy/sqlite_replay.h"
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
// What four server processes on one database answer, at the least, against one.
constexpr double kLeastScalingOfFour = 3;

// The accounts' own work is spread over threads, so that it is the servers that are measured.
constexpr int kCrowdsPerServer = 3;
constexpr auto kPollInterval = 1ms;
constexpr auto kSignUpTime = 120s;
constexpr auto kDrainTime = 10s;
constexpr net::Duration kSilence = 30s;
constexpr const char* kDatabaseName = "economy";
constexpr const char* kServerFault = "server fault";
// Of the requests measured beside a held transaction, those that may be answered busy.
constexpr double kMostBusyBesideAHeldTransaction = 0.01;
// Of the offered load, from one step to the next; and the most that an account sends, below what the server
// takes from one connection.
constexpr double kStepFactor = 1.1;
constexpr double kMostRate = 19;
constexpr auto kSettleTime = 2s;
constexpr auto kFirstSettleTime = 6s;
constexpr int kMissesToStop = 2;

struct PairMatch;

// What an account knows between its requests.
struct Memory {
  // For the rooms' receipts, which the server's key signs.
  std::string userId;
  int ingameId = 0;
  std::string ticketKey;
  // The other player of its online matches, and their pair's number among all.
  const Memory* partner = nullptr;
  PairMatch* match = nullptr;
  int pair = 0;
  bool isFirstOfPair = false;
  net::Time now;
  int round = 0;
  // Of the steps between two matches.
  int errand = 0;
  int draws = 0;
  int saves = 0;
  Json shop;
};

// What each account asks for, in turn, once it has signed up: an online match with its partner, who may be on
// another server, with the snapshots that a game saves during it; and between matches, a pack for crystals,
// at the day's discount first, a look at the daily shop and a product of it, a card crafted with dust, a
// claim, and its record. What it can no longer afford, or has claimed, is refused after its checks, as a
// player's repeated tap is.
struct LoadStep {
  const char* key;
  JsonObject (*attributes)(Memory& memory);
  // It changes nothing that is stored, but where the day's shop is restocked.
  bool isRead = false;
};

constexpr int kCrystalPurchase = 0;
constexpr int kCrystalPackPrice = 10;
constexpr int kCrystalPackDiscount = 5;
constexpr int kCrystalCurrency = 2;
constexpr int kCardsPerPack = 5;
constexpr int kRankedMatch = 2;
// A game saves its match each time it has replayed the other player's move: of the 83 requests of a player
// in an online match, as the game makes them, 63 are snapshots and 20 are the match's start and result and
// what the player does between matches.
constexpr int kSnapshotsPerMatch = 63;
constexpr int kErrandsPerMatch = 18;
// A game saves only while the other player has the turn, once it has replayed each of that player's moves:
// the two of a match save by turns, and a turn begins once the other player's last save is in and a move has
// been thought of.
constexpr int kSavesPerTurn = 7;
constexpr int kTurnsPerMatch = 2 * kSnapshotsPerMatch / kSavesPerTurn;
constexpr int kThinkingSpacings = 3;
static_assert(kSnapshotsPerMatch % kSavesPerTurn == 0);

// The match of a pair of accounts, whose turns they take.
struct PairMatch {
  int round = 0;
  int turn = 0;
  int savesLeft = kSavesPerTurn;
  std::chrono::steady_clock::time_point turnStartsAt{};
};

std::string GameOf(const Memory& memory) { return fmt::format("load-{}-{}", memory.pair, memory.round); }

JsonObject NoAttributes(Memory&) { return {}; }
// In the room where the two met, with the receipt of the rooms.
JsonObject StartMatch(Memory& memory) {
  const net::MatchReceipt receipt{.userId = memory.userId,
                                  .room = GameOf(memory),
                                  .mode = kRankedMatch,
                                  .opponent = memory.partner->userId,
                                  .since = memory.now};
  return {{"battleMode", kRankedMatch},
          {"gameID", GameOf(memory)},
          {"enemyID", memory.partner->ingameId},
          {"receipt", net::SignReceipt(receipt, memory.ticketKey)}};
}
JsonObject ReportMatch(Memory& memory) {
  return {{"battleMode", kRankedMatch},
          {"gameID", GameOf(memory)},
          {"isWin", memory.isFirstOfPair == (memory.round % 2 == 0) ? 1 : 0},
          {"silverCoin", 20}};
}

// Of a match part way: both decks, hands, rows, graveyards and gems, as a game writes it.
std::string Snapshot(int players, int save) {
  JsonObject snapshot{{"firstPlayerId", 1},   {"nextHandCardId", 40 + save}, {"publicCoinAmount", 0},
                      {"canAddMana", true},   {"statusSourceId", save},      {"nextPawnId", 12},
                      {"mode", kRankedMatch}, {"startTime", 1767225600}};
  const auto ids = [](int first, int count) {
    std::vector<std::string> list;
    list.reserve(count);
    for (int card = 0; card < count; ++card) list.push_back(fmt::format("{}", 1000 + first + card));
    return fmt::format("{}", fmt::join(list, ","));
  };
  const auto zone = [](int first, int count) {
    JsonObject cards;
    for (int card = 0; card < count; ++card)
      cards[fmt::format("r_{}|{}", 1 + (first + card) % 30, 1000 + first + card)] =
          fmt::format("r_{}|{}|2|3|3|0|1|atk=1;hp=2", 1 + (first + card) % 30, 1000 + first + card);
    return cards;
  };
  for (int player = 1; player <= players; ++player) {
    const auto key = [player](std::string_view name) { return fmt::format("{}_{}", player, name); };
    const int first = player * 100;
    snapshot[key("fatigueCount")] = 0;
    snapshot[key("coinAmount")] = 3;
    snapshot[key("champInfo")] = JsonObject{{"id", fmt::format("c_{}", player)},
                                            {"hp", 20 - save % 10},
                                            {"maxHp", 20},
                                            {"originalHp", 20},
                                            {"atk", 0},
                                            {"originalAtk", 0},
                                            {"skill", "fireStack=0;power=1"},
                                            {"status", ""}};
    snapshot[key("shieldList")] = ids(first, 3);
    snapshot[key("deckList")] = ids(first + 3, 26);
    snapshot[key("deckTopCounter")] = 0;
    snapshot[key("deckBottomCounter")] = 0;
    snapshot[key("graveyardList")] = ids(first + 29, 4);
    snapshot[key("outOfGameList")] = "";
    snapshot[key("menaIdList")] = ids(first + 33, 5);
    snapshot[key("menaNatureList")] = "1,1,2,2,3";
    snapshot[key("menaUsableCount")] = 3;
    snapshot[key("handIDList")] = zone(first + 38, 4);
    snapshot[key("cardWithTriggerList")] = "";
    snapshot[key("pawnsList")] = zone(first + 42, 3);
    snapshot[key("sourceOfStatus")] = "";
    snapshot[key("sourceOfCardStatus")] = "";
  }
  return ToText(snapshot);
}

JsonObject SaveSnapshot(Memory& memory) {
  return {{"roomID", GameOf(memory)}, {"snapshotJson", Snapshot(2, memory.saves++)}};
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
      products.empty() ? "0" : std::string(products[memory.errand % products.size()].first);
  return {
      {"shopID", "daily"}, {"recordID", shop["recordID"].String()}, {"productID", std::atoi(product.c_str())},
      {"isFree", 0},       {"currencyType", kCrystalCurrency},      {"discountCode", ""}};
}
// A common card of the first nature, which a few dust buys.
JsonObject CraftCard(Memory& memory) {
  return {{"targetCardId", fmt::format("r_{}", 1 + memory.errand % 10)}, {"targetCardRarity", 0}};
}
JsonObject Claim(Memory& memory) {
  if (memory.errand == 0) return {{"GIFTIDLIST", JsonArray{1, 2, 3}}};
  return {{"IDLIST", JsonArray{1 + memory.errand % 3}}};
}

constexpr LoadStep kGifts{"CLAIM_GIFT_AND_USERGIFT_V2", Claim};
constexpr LoadStep kRecord{"GetPlayerInfo", NoAttributes, true};
constexpr LoadStep kMatchStart{"UpdatePlayerBeforeBattle", StartMatch};
constexpr LoadStep kSnapshotSave{"SaveMatchSnapshot", SaveSnapshot};
constexpr LoadStep kMatchReport{"UpdatePlayerAfterBattle_2", ReportMatch};
constexpr LoadStep kErrands[] = {
    {"Gacha", DrawPack},
    {"SHOP_GET_DATA", ListShops, true},
    {"SHOP_PRODUCT_PURCHASE", BuyProduct},
    {"CraftCardByDust", CraftCard},
    {"CLAIM_DAILYMISSION", Claim},
    kRecord,
};
static_assert(1 + kSnapshotsPerMatch + 1 + kErrandsPerMatch == 83);

// Where an account is in its round: the start, the turns of the match, the result, and the errands.
constexpr int kTurnsPlace = 1;
constexpr int kResultPlace = 2;
constexpr int kFirstErrandPlace = 3;
constexpr int kPlacesPerRound = kFirstErrandPlace + kErrandsPerMatch;

struct Tally {
  std::vector<double> latencies;
  // The same, of the requests that read only and of those that write.
  std::vector<double> readLatencies;
  std::vector<double> writeLatencies;
  int64_t refused = 0;
  // Requests whose replies never came, and connections that closed.
  int64_t lost = 0;
  int64_t snapshots = 0;
  // By their errors.
  std::map<std::string, int64_t, std::less<>> refusals;
};

// Read without adding the error to the list.
int64_t RefusedAs(const Tally& tally, std::string_view error) {
  const auto found = tally.refusals.find(error);
  return found == tally.refusals.end() ? 0 : found->second;
}

// One account: a connection with at most one request under way.
class LoadAccount {
 public:
  // One that reads only asks for its record, again and again.
  LoadAccount(net::Connector& connector, const std::string& ticketKey, bool readsOnly)
      : channel_(connector.Connect(net::Endpoint::Backend, ""), kSilence), readsOnly_(readsOnly) {
    memory_.ticketKey = ticketKey;
    Ask(std::string(protocol::kDeviceSignIn), JsonObject{{"deviceId", deviceId_}}, Clock::now());
  }

  // The two play their matches against each other, from that share of their round on: the pairs enter their
  // rounds at shares spread over them, so that the mix is the same from the first second.
  // A share of its time, in spacings: a turn lasts its saves and the thinking before them.
  void PairWith(LoadAccount& other, int pair, PairMatch& match, double share) {
    constexpr int kTurnSpacings = kSavesPerTurn + kThinkingSpacings;
    constexpr int kMatchSpacings = kTurnsPerMatch * kTurnSpacings;
    const int entry = static_cast<int>(share * (kMatchSpacings + 1 + kErrandsPerMatch));
    match.turn = std::min(entry / kTurnSpacings, kTurnsPerMatch);
    for (LoadAccount* account : {this, &other}) {
      account->memory_.pair = pair;
      account->memory_.match = &match;
      account->place_ = entry < kMatchSpacings ? kTurnsPlace : kResultPlace + entry - kMatchSpacings;
      // One that enters during a match starts it first.
      account->isStartDue_ = account->place_ <= kResultPlace;
    }
    memory_.partner = &other.memory_;
    memory_.isFirstOfPair = true;
    other.memory_.partner = &memory_;
  }

  // Signed up, and its record read, which tells its public id.
  bool isReady() const { return phase_ == Phase::Ready; }
  // The first request after the sign-up goes at `start`, and each later one `spacing` after the one before
  // it at the earliest.
  void StartAt(Clock::time_point start, Clock::duration spacing) { lastSentAt_ = start - spacing; }
  bool isWaiting() const { return sentAt_.has_value(); }
  bool isClosed() const { return channel_.state() == net::LinkState::Closed; }

  // Takes the reply that has come, and sends the next request when it is due.
  // Counted in the tally, when there is one.
  void Step(Clock::time_point now, Clock::duration spacing, Tally* tally, bool sending) {
    const net::Time wall = std::chrono::time_point_cast<net::Duration>(std::chrono::system_clock::now());
    while (std::optional<net::Message> reply = channel_.Receive(wall)) {
      if (!sentAt_ || reply->id != nextId_) continue;
      const Clock::time_point sentAt = *std::exchange(sentAt_, std::nullopt);
      const JsonView body(reply->body);
      // A sign-up or a first read that is refused, as when the database was busy, is asked again, as a game
      // does.
      if (phase_ != Phase::Ready && reply->op != protocol::kReply) {
        Ask(std::string(reply->op == protocol::kRefusal && phase_ == Phase::Reading
                            ? protocol::kEvent
                            : protocol::kDeviceSignIn),
            phase_ == Phase::Reading ? Json(JsonObject{{"key", kRecord.key}, {"attributes", JsonObject()}})
                                     : Json(JsonObject{{"deviceId", deviceId_}}),
            now);
        return;
      }
      if (phase_ == Phase::SigningUp) {
        memory_.userId = body["userId"].String();
        phase_ = Phase::Reading;
        Ask(std::string(protocol::kEvent), JsonObject{{"key", kRecord.key}, {"attributes", JsonObject()}},
            now);
        return;
      }
      if (phase_ == Phase::Reading) {
        memory_.ingameId = body["player_Info"]["ingameID"].Int();
        phase_ = Phase::Ready;
        continue;
      }
      if (tally) {
        const double latency = std::chrono::duration<double, std::milli>(now - sentAt).count();
        tally->latencies.push_back(latency);
        (asked_->isRead ? tally->readLatencies : tally->writeLatencies).push_back(latency);
        if (reply->op == protocol::kRefusal) {
          ++tally->refused;
          ++tally->refusals[body["error"].String()];
        }
        if (asked_ == &kSnapshotSave) ++tally->snapshots;
      }
      // A match that the server was too busy to start is asked for again, as a game does before it plays.
      if (asked_ == &kMatchStart && reply->op == protocol::kRefusal && body["error"].String() == "busy")
        isStartDue_ = true;
      if (asked_ == &kSnapshotSave && --memory_.match->savesLeft == 0) {
        PairMatch& match = *memory_.match;
        ++match.turn;
        match.savesLeft = kSavesPerTurn;
        match.turnStartsAt = now + kThinkingSpacings * spacing;
      }
      if (asked_ == &kErrands[1]) memory_.shop = std::move(reply->body);
    }
    if (!sending || phase_ != Phase::Ready || sentAt_ || now - lastSentAt_ < spacing) return;
    memory_.now = wall;
    // The gifts come first, once.
    if (readsOnly_) {
      asked_ = &kRecord;
    } else if (!hasClaimedGifts_) {
      asked_ = &kGifts;
      memory_.errand = 0;
      hasClaimedGifts_ = true;
    } else if (isStartDue_) {
      asked_ = &kMatchStart;
      isStartDue_ = false;
    } else {
      asked_ = Next(now);
      // The other player's turn.
      if (!asked_) return;
    }
    Ask(std::string(protocol::kEvent),
        JsonObject{{"key", asked_->key}, {"attributes", asked_->attributes(memory_)}}, now);
  }

 private:
  enum class Phase { SigningUp, Reading, Ready };

  const LoadStep* Next(Clock::time_point now) {
    PairMatch& match = *memory_.match;
    switch (place_) {
      case 0: place_ = kTurnsPlace; return &kMatchStart;
      case kTurnsPlace: {
        // The first of the two to come to the round's match begins its turns.
        if (match.round < memory_.round) match = {.round = memory_.round, .turnStartsAt = now};
        if (match.turn < kTurnsPerMatch) {
          const bool isFirstPlayersTurn = match.turn % 2 == 0;
          return isFirstPlayersTurn == memory_.isFirstOfPair && now >= match.turnStartsAt ? &kSnapshotSave
                                                                                          : nullptr;
        }
        place_ = kResultPlace;
        return Next(now);
      }
      case kResultPlace: place_ = kFirstErrandPlace; return &kMatchReport;
      default: {
        const int errand = place_ - kFirstErrandPlace;
        memory_.errand = memory_.round * kErrandsPerMatch + errand;
        if (++place_ == kPlacesPerRound) {
          place_ = 0;
          ++memory_.round;
        }
        return &kErrands[errand % std::size(kErrands)];
      }
    }
  }

  void Ask(std::string op, Json body, Clock::time_point now) {
    channel_.Send({std::move(op), ++nextId_, std::move(body)});
    sentAt_ = now;
    lastSentAt_ = now;
  }

  net::Channel channel_;
  const std::string deviceId_ = protocol::NewSecret();
  int64_t nextId_ = 0;
  Phase phase_ = Phase::SigningUp;
  const bool readsOnly_;
  bool hasClaimedGifts_ = false;
  // Of its round.
  int place_ = 0;
  bool isStartDue_ = false;
  // The step whose reply is awaited.
  const LoadStep* asked_ = nullptr;
  Memory memory_;
  std::optional<Clock::time_point> sentAt_;
  Clock::time_point lastSentAt_{};
};

void Add(Tally& sum, Tally&& tally) {
  std::ranges::copy(tally.latencies, std::back_inserter(sum.latencies));
  std::ranges::copy(tally.readLatencies, std::back_inserter(sum.readLatencies));
  std::ranges::copy(tally.writeLatencies, std::back_inserter(sum.writeLatencies));
  sum.refused += tally.refused;
  sum.lost += tally.lost;
  sum.snapshots += tally.snapshots;
  for (const auto& [error, count] : tally.refusals) sum.refusals[error] += count;
}

// The phases that the crowds go through together: the steps of the offered load, each settled into and then
// measured.
struct Phases {
  explicit Phases(int crowds, double rate)
      : crowds(crowds), signedUp(crowds + 1), started(crowds + 1), rate(rate) {}
  const int crowds;
  std::latch signedUp;
  std::latch started;
  // Requests that each account sends in a second at most.
  std::atomic<double> rate;
  // The step being measured, or -1 while none is.
  std::atomic<int> measured = -1;
  std::atomic<bool> isSending = true;

  // Each crowd hands in its tally of a step once the step is over.
  void HandIn(int step, Tally&& tally) {
    const std::lock_guard lock(mutex);
    if (std::ssize(steps) <= step) steps.resize(step + 1);
    Add(steps[step].first, std::move(tally));
    ++steps[step].second;
  }
  // Once every crowd has handed it in.
  Tally Take(int step) {
    for (;;) {
      {
        const std::lock_guard lock(mutex);
        if (std::ssize(steps) > step && steps[step].second == crowds) return std::move(steps[step].first);
      }
      std::this_thread::sleep_for(10ms);
    }
  }

  std::mutex mutex;
  // With the crowds that have handed them in.
  std::vector<std::pair<Tally, int>> steps;
};

// The accounts of every `crowds`-th pair, each on the server that its place among all gives it: the two of a
// pair on servers side by side, as two players who met in the rooms may reach any server.
Tally RunCrowd(int accounts, bool readsOnly, const std::vector<std::string>& urls,
               const std::string& ticketKey, int crowd, int crowds, Phases& phases) {
  std::vector<std::unique_ptr<net::SocketConnector>> connectors;
  connectors.reserve(urls.size());
  for (const std::string& url : urls) connectors.push_back(std::make_unique<net::SocketConnector>(url));
  std::deque<LoadAccount> members;
  std::deque<PairMatch> matches;
  std::vector<int> places;
  const int pairs = accounts / 2;
  for (int pair = crowd; pair < pairs; pair += crowds) {
    for (const int place : {2 * pair, 2 * pair + 1}) {
      members.emplace_back(*connectors[place % connectors.size()], ticketKey, readsOnly);
      places.push_back(place);
    }
    members[members.size() - 2].PairWith(members.back(), pair, matches.emplace_back(),
                                         static_cast<double>(pair) / pairs);
  }
  const auto spacingOf = [](double rate) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
  };
  auto spacing = spacingOf(phases.rate);
  Tally tally;
  int step = -1;
  const auto poll = [&](bool sending) {
    const auto now = Clock::now();
    spacing = spacingOf(phases.rate);
    for (LoadAccount& account : members) account.Step(now, spacing, step >= 0 ? &tally : nullptr, sending);
    // What was asked in a step is counted in it, if its reply comes while it is measured.
    if (const int measured = phases.measured; measured != step) {
      if (step >= 0) phases.HandIn(step, std::exchange(tally, {}));
      step = measured;
    }
    std::this_thread::sleep_until(now + kPollInterval);
  };

  for (const auto deadline = Clock::now() + kSignUpTime;
       Clock::now() < deadline && !std::ranges::all_of(members, &LoadAccount::isReady);)
    poll(false);
  phases.signedUp.arrive_and_wait();
  phases.started.arrive_and_wait();
  // Real players do not tap in step: the accounts start spread over one spacing, as one after another.
  const auto start = Clock::now();
  for (size_t index = 0; index < members.size(); ++index)
    members[index].StartAt(start + spacing * places[index] / accounts, spacing);
  while (phases.isSending) poll(true);
  // What was sent last is waited for, so that a reply that never comes is counted as lost.
  for (const auto deadline = Clock::now() + kDrainTime;
       Clock::now() < deadline && std::ranges::any_of(members, &LoadAccount::isWaiting);)
    poll(false);
  for (const LoadAccount& account : members)
    if (account.isWaiting() || account.isClosed() || !account.isReady()) ++tally.lost;
  return tally;
}

void KeepTo(pid_t process, const std::vector<int>& processors) {
  if (processors.empty()) return;
  cpu_set_t only;
  CPU_ZERO(&only);
  for (const int processor : processors) CPU_SET(processor, &only);
  sched_setaffinity(process, sizeof(only), &only);
}

// The processes whose parent is that one.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const size_t end = line.rfind(')');
    if (end == std::string::npos) continue;
    std::istringstream fields(line.substr(end + 2));
    char state = 0;
    pid_t ppid = 0;
    if (fields >> state >> ppid && ppid == parent) children.push_back(std::atoi(name.c_str()));
  }
  return children;
}

// The processor time of a process and its children, those that have ended and been waited for too.
double TreeCpuSeconds(pid_t root) {
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  double seconds = 0;
  std::vector<pid_t> processes = ChildrenOf(root);
  processes.push_back(root);
  for (const pid_t process : processes) {
    std::ifstream stat(fmt::format("/proc/{}/stat", process));
    std::string line;
    std::getline(stat, line);
    const size_t end = line.rfind(')');
    if (end == std::string::npos) continue;
    std::istringstream fields(line.substr(end + 2));
    // From the state on: utime is the 12th field, then stime, cutime and cstime.
    std::string skip;
    for (int field = 0; field < 11; ++field) fields >> skip;
    double user = 0, system = 0, childUser = 0, childSystem = 0;
    fields >> user >> system >> childUser >> childSystem;
    seconds += (user + system + (process == root ? childUser + childSystem : 0)) / tick;
  }
  return seconds;
}

// Where the accounts are kept and served: one server on the SQLite file of its data folder, or several on one
// PostgreSQL database, each with a folder of its own that holds the same ticket key.
class Site {
 public:
  Site(const EconomyLoadOptions& options, int servers, bool onPostgres) {
    const Path first = root_.path() / "server-0";
    ticketKey_ = server::LoadTicketKey(first);
    std::vector<std::string> arguments;
    if (onPostgres) {
      cluster_.emplace(PostgresCluster::Options{
          .isDurable = true,
          .maxConnections = 50,
          .settings = options.hasBusySettings ? PostgresCluster::kBusySettings : std::vector<std::string>()});
      cluster_->MakeDatabase(kDatabaseName);
      arguments = {"--database", cluster_->ConnectionTo(kDatabaseName)};
      // Each rewrite of the table outlasts the servers' wait for the database.
      if (options.idleAccounts > 0) arguments.insert(arguments.end(), {"--database-wait", "0.5"});
      const pid_t database = cluster_->ServerId();
      KeepTo(database, options.databaseCpus);
      for (const pid_t process : ChildrenOf(database)) KeepTo(process, options.databaseCpus);
    } else if (options.replaysSqlite) {
      callLog_ = root_.path() / "sqlite-calls";
      arguments = {"--log-sqlite-calls", callLog_.string()};
    }
    for (int index = 0; index < servers; ++index) {
      const Path folder = root_.path() / fmt::format("server-{}", index);
      if (index > 0 && (!MakeOwnerOnlyFolder(folder) ||
                        !WriteFile(folder / "ticket.key", ticketKey_, FileAccess::OwnerOnly)))
        throw std::runtime_error(fmt::format("Cannot make {}", folder.string()));
      std::optional<int> processor;
      if (!options.serverCpus.empty()) processor = options.serverCpus[index % options.serverCpus.size()];
      servers_.push_back(std::make_unique<ServerProcess>(folder, processor, arguments));
      urls_.push_back(servers_.back()->url());
    }
  }

  const std::vector<std::string>& urls() const { return urls_; }
  const std::string& ticketKey() const { return ticketKey_; }
  bool onPostgres() const { return cluster_.has_value(); }
  // Empty unless the server's calls into SQLite are logged.
  const Path& CallLog() const { return callLog_; }
  std::string Connection() const { return cluster_ ? cluster_->ConnectionTo(kDatabaseName) : ""; }

  std::vector<double> ServerCpuSeconds() const {
    std::vector<double> seconds;
    seconds.reserve(servers_.size());
    for (const auto& server : servers_) seconds.push_back(server->CpuSeconds());
    return seconds;
  }
  std::vector<double> WaitedSeconds() const {
    std::vector<double> seconds;
    seconds.reserve(servers_.size());
    for (const auto& server : servers_) seconds.push_back(server->WaitedSeconds());
    return seconds;
  }
  double PeakMemoryMib() const {
    double most = 0;
    for (const auto& server : servers_) most = std::max(most, server->PeakMemoryMib());
    return most;
  }
  double DatabaseCpuSeconds() const { return cluster_ ? TreeCpuSeconds(cluster_->ServerId()) : 0; }
  // The transactions committed and rolled back on the database, as its statistics have them.
  std::pair<int64_t, int64_t> Transactions() const {
    if (!cluster_) return {0, 0};
    const std::vector<std::string> rows = cluster_->Admin(
        fmt::format("SELECT xact_commit || ' ' || xact_rollback FROM pg_stat_database WHERE datname = '{}'",
                    kDatabaseName));
    std::istringstream numbers(rows.empty() ? "0 0" : rows.front());
    int64_t committed = 0, rolledBack = 0;
    numbers >> committed >> rolledBack;
    return {committed, rolledBack};
  }
  // The records written to the WAL on the whole cluster: a read-only transaction writes none.
  int64_t WalRecords() const {
    if (!cluster_) return 0;
    const std::vector<std::string> rows = cluster_->Admin("SELECT wal_records FROM pg_stat_wal");
    return rows.empty() ? 0 : std::atoll(rows.front().c_str());
  }

  // True when every server stopped cleanly.
  bool Stop() {
    bool isClean = true;
    for (auto& server : servers_) isClean = server->Stop(SIGTERM) && isClean;
    return isClean;
  }

 private:
  TemporaryFolder root_;
  std::string ticketKey_;
  std::optional<PostgresCluster> cluster_;
  std::vector<std::unique_ptr<ServerProcess>> servers_;
  std::vector<std::string> urls_;
  Path callLog_;
};

std::string Listed(const std::vector<double>& values) {
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (const double value : values) texts.push_back(fmt::format("{:.2f}", value));
  return fmt::format("[{}]", fmt::join(texts, ","));
}

Json RefusalsOf(const Tally& tally) {
  JsonObject refusals;
  for (const auto& [error, count] : tally.refusals) refusals[error] = count;
  return refusals;
}

// A serializable transaction of another client's, open from its start to its end: a report over the accounts,
// as an operator runs one, which then waits.
class HeldTransaction {
 public:
  // A database short of memory for read locks refuses the transaction's read a while, as it does the
  // servers'.
  explicit HeldTransaction(const Site& site) : connection_(PQconnectdb(site.Connection().c_str())) {
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      PGresult* result = PQexec(
          connection_, "BEGIN ISOLATION LEVEL SERIALIZABLE; SELECT COUNT(*), SUM(coins) FROM accounts");
      const bool isOpen = PQresultStatus(result) == PGRES_TUPLES_OK;
      // A conflict, or a shortage of the database's resources.
      const std::string_view state =
          PQresultErrorField(result, PG_DIAG_SQLSTATE) ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : "";
      const bool isTransient = state.starts_with("40") || state.starts_with("53");
      PQclear(result);
      if (isOpen) return;
      const std::string said = PQerrorMessage(connection_);
      PQclear(PQexec(connection_, "ROLLBACK"));
      if (!isTransient || std::chrono::steady_clock::now() >= giveUpAt) {
        PQfinish(connection_);
        throw std::runtime_error(fmt::format("No transaction to hold: {}", said));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  ~HeldTransaction() {
    PQclear(PQexec(connection_, "COMMIT"));
    PQfinish(connection_);
  }
  HeldTransaction(const HeldTransaction&) = delete;
  HeldTransaction& operator=(const HeldTransaction&) = delete;

 private:
  PGconn* connection_;
};

// Accounts that nobody plays, each with about a kilobyte that does not compress, so that a rewrite of the
// table takes a while; their ids are below those that sign-ups take.
void AddIdleAccounts(const Site& site, int count) {
  PGconn* connection = PQconnectdb(site.Connection().c_str());
  const std::string insert = fmt::format(
      "INSERT INTO accounts (id, user_id, decks) SELECT g, 'idle-' || g, "
      "(SELECT string_agg(md5(g || ':' || x), '') FROM generate_series(1, 32) x) "
      "FROM generate_series(1, {}) g",
      count);
  PGresult* result = PQexec(connection, insert.c_str());
  const bool isDone = PQresultStatus(result) == PGRES_COMMAND_OK;
  const std::string said = PQerrorMessage(connection);
  PQclear(result);
  PQfinish(connection);
  if (!isDone) throw std::runtime_error(fmt::format("No idle accounts: {}", said));
}

// The sessions that a server may hold on the database: its own, the one that asks after it, and the one
// that hears the other servers.
constexpr int kSessionsPerServer = 3;

// `VACUUM FULL accounts` again and again, as an operator might run it at the wrong hour: each holds the
// table against every read and write while it rewrites it. Beside it the sessions of the database but its
// own are counted every 50 ms.
class RepeatedVacuum {
 public:
  explicit RepeatedVacuum(const Site& site)
      : vacuum_(PQconnectdb(site.Connection().c_str())), counter_(PQconnectdb(site.Connection().c_str())) {
    if (PQstatus(vacuum_) != CONNECTION_OK || PQstatus(counter_) != CONNECTION_OK)
      throw std::runtime_error(fmt::format("No vacuum: {}", PQerrorMessage(vacuum_)));
    thread_ = std::thread([this] { Run(); });
  }
  ~RepeatedVacuum() {
    Stop();
    PQfinish(vacuum_);
    PQfinish(counter_);
  }
  RepeatedVacuum(const RepeatedVacuum&) = delete;
  RepeatedVacuum& operator=(const RepeatedVacuum&) = delete;

  // Once the vacuum under way has ended.
  void Stop() {
    isStopping_ = true;
    if (thread_.joinable()) thread_.join();
  }

  // Once it has stopped.
  int vacuums() const { return vacuums_; }
  double longestSeconds() const { return longest_; }
  int mostSessions() const { return mostSessions_; }
  const std::string& error() const { return error_; }

 private:
  void Run() {
    const std::string count = fmt::format(
        "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
        "AND backend_type = 'client backend' AND pid NOT IN (pg_backend_pid(), {})",
        PQbackendPID(vacuum_));
    std::optional<Clock::time_point> startedAt;
    while (!isStopping_ || startedAt) {
      if (!startedAt && error_.empty()) {
        if (PQsendQuery(vacuum_, "VACUUM FULL accounts") != 1) error_ = PQerrorMessage(vacuum_);
        startedAt = Clock::now();
      }
      PGresult* counted = PQexec(counter_, count.c_str());
      if (PQresultStatus(counted) == PGRES_TUPLES_OK)
        mostSessions_ = std::max(mostSessions_, std::atoi(PQgetvalue(counted, 0, 0)));
      PQclear(counted);
      std::this_thread::sleep_for(50ms);
      if (PQconsumeInput(vacuum_) != 1) error_ = PQerrorMessage(vacuum_);
      while (startedAt && !PQisBusy(vacuum_)) {
        PGresult* result = PQgetResult(vacuum_);
        if (!result) {
          longest_ = std::max(longest_, std::chrono::duration<double>(Clock::now() - *startedAt).count());
          ++vacuums_;
          startedAt.reset();
          break;
        }
        if (PQresultStatus(result) != PGRES_COMMAND_OK) error_ = PQresultErrorMessage(result);
        PQclear(result);
      }
      if (!error_.empty() && startedAt && PQisBusy(vacuum_) == 0) startedAt.reset();
    }
  }

  PGconn* vacuum_;
  PGconn* counter_;
  std::atomic<bool> isStopping_ = false;
  int vacuums_ = 0;
  double longest_ = 0;
  int mostSessions_ = 0;
  std::string error_;
  std::thread thread_;
};

struct Run {
  double rate = 0;
  double requestsPerSecond = 0;
  double p99 = 0;
  // Within the p99's bar, with nothing refused as busy, and on SQLite within the bar of a core's work.
  bool fits = false;
};

// What the site has cost so far.
struct Meter {
  explicit Meter(const Site& site)
      : at(Clock::now()),
        serverSeconds(site.ServerCpuSeconds()),
        waitedSeconds(site.WaitedSeconds()),
        databaseSeconds(site.DatabaseCpuSeconds()),
        transactions(site.Transactions()),
        walRecords(site.WalRecords()) {}
  Clock::time_point at;
  std::vector<double> serverSeconds;
  std::vector<double> waitedSeconds;
  double databaseSeconds;
  std::pair<int64_t, int64_t> transactions;
  int64_t walRecords;
};

std::vector<double> Spent(std::vector<double> after, const std::vector<double>& before) {
  for (size_t index = 0; index < after.size(); ++index) after[index] -= before[index];
  return after;
}

double Sum(const std::vector<double>& values) {
  double sum = 0;
  for (const double value : values) sum += value;
  return sum;
}

// Prints the figures of one step as a line of JSON.
Run Report(const Site& site, int servers, int accounts, double rate, double maxP99, Tally& sum,
           const Meter& before, const Meter& after) {
  const double wallSeconds = std::chrono::duration<double>(after.at - before.at).count();
  const std::vector<double> cpuSeconds = Spent(after.serverSeconds, before.serverSeconds);
  const std::vector<double> waitedSeconds = Spent(after.waitedSeconds, before.waitedSeconds);
  const auto requests = std::ssize(sum.latencies);
  double serverSeconds = 0;
  for (const double seconds : cpuSeconds) serverSeconds += seconds;
  const double perCoreSecond = requests / std::max(serverSeconds, 1e-3);
  const double p99 = sum.latencies.empty() ? 0 : Percentile(sum.latencies, 99);
  const double p50 = sum.latencies.empty() ? 0 : Percentile(sum.latencies, 50);
  // The mean too, finer than the percentiles, which go by the crowds' rounds of a millisecond or so.
  const auto ofKind = [](std::vector<double>& latencies) {
    double total = 0;
    for (const double latency : latencies) total += latency;
    return fmt::format(R"({{"requests":{},"mean_ms":{:.2f},"p50_ms":{:.2f},"p99_ms":{:.2f}}})",
                       latencies.size(), latencies.empty() ? 0 : total / std::ssize(latencies),
                       latencies.empty() ? 0 : Percentile(latencies, 50),
                       latencies.empty() ? 0 : Percentile(latencies, 99));
  };
  fmt::print(
      R"({{"database":"{}","servers":{},"accounts":{},"rate":{:.1f},"requests":{},"snapshots":{},"refused":{},)"
      R"("refusals":{},"requests_per_second":{:.0f},"p50_ms":{:.1f},"p99_ms":{:.1f},"reads":{},"writes":{},)"
      R"("server_cpu_seconds":{},)"
      R"("requests_per_server_core_second":{:.0f},"server_waited_seconds":{},"database_cpu_seconds":{:.2f},)"
      R"("database_commits":{},"database_rollbacks":{},"database_wal_records":{},"machine_load":{:.1f}}})"
      "\n",
      site.onPostgres() ? "postgresql" : "sqlite", servers, accounts, rate, requests, sum.snapshots,
      sum.refused, ToText(RefusalsOf(sum)), requests / wallSeconds, p50, p99, ofKind(sum.readLatencies),
      ofKind(sum.writeLatencies), Listed(cpuSeconds), perCoreSecond, Listed(waitedSeconds),
      after.databaseSeconds - before.databaseSeconds, after.transactions.first - before.transactions.first,
      after.transactions.second - before.transactions.second, after.walRecords - before.walRecords,
      MachineLoad());
  std::fflush(stdout);
  // PostgreSQL's processes cost the processor time of their own, beside the servers'.
  const bool meetsBars = site.onPostgres() || perCoreSecond >= kLeastRequestsPerCoreSecond;
  return {.rate = rate,
          .requestsPerSecond = requests / wallSeconds,
          .p99 = p99,
          .fits = !sum.latencies.empty() && meetsBars && p99 <= maxP99 && RefusedAs(sum, "busy") == 0};
}

// The offered load rises by steps, from the rate of each account, until two steps in a row no longer fit
// within the bars or there are no more steps: the most answered in a step that fits is what the site
// answers within them.
struct Found {
  Run best;
  bool isSound = false;
};

Found MeasureSite(const EconomyLoadOptions& options, int servers, bool onPostgres) {
  Site site(options, servers, onPostgres);
  const int accounts = options.accounts * servers;
  const int crowds = kCrowdsPerServer * servers;
  Phases phases(crowds, options.rate);
  std::vector<std::future<Tally>> running;
  // Ends the crowds' sending however this ends, so that a failure here is told rather than waited on for ever
  // by the crowds' futures as they go.
  const std::unique_ptr<Phases, void (*)(Phases*)> stopsSending(
      &phases, [](Phases* ending) { ending->isSending = false; });
  running.reserve(crowds);
  for (int crowd = 0; crowd < crowds; ++crowd)
    running.push_back(std::async(std::launch::async, [&, crowd] {
      return RunCrowd(accounts, options.readsOnly, site.urls(), site.ticketKey(), crowd, crowds, phases);
    }));
  phases.signedUp.arrive_and_wait();
  phases.started.arrive_and_wait();

  Found found;
  double rate = options.rate;
  int misses = 0;
  // Whatever else a request meets, the server answers it as it should; and beside a held transaction, on a
  // database set as for a busy one, it still does nearly all of them.
  int64_t faults = 0;
  int64_t measured = 0;
  int64_t busy = 0;
  bool isWithinSessions = true;
  if (options.idleAccounts > 0 && onPostgres) AddIdleAccounts(site, options.idleAccounts);
  std::vector<ServedStep> served;
  for (int step = 0; step < options.steps; ++step, rate = std::min(rate * kStepFactor, kMostRate)) {
    phases.rate = rate;
    // A few seconds to settle in, before the measurement; more before the first, since every account
    // claims its gifts and starts its first match at once.
    std::this_thread::sleep_for(step == 0 ? kFirstSettleTime : kSettleTime);
    const Meter before(site);
    phases.measured = step;
    std::optional<RepeatedVacuum> vacuum;
    {
      const std::optional<HeldTransaction> held =
          options.holdsTransaction && onPostgres ? std::make_optional<HeldTransaction>(site) : std::nullopt;
      if (options.idleAccounts > 0 && onPostgres) vacuum.emplace(site);
      std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
    }
    if (vacuum) {
      vacuum->Stop();
      const int bound = kSessionsPerServer * servers;
      const std::string error = vacuum->error();
      const int sessions = vacuum->mostSessions();
      const int vacuums = vacuum->vacuums();
      const double longest = vacuum->longestSeconds();
      vacuum.reset();
      fmt::print(R"({{"vacuums":{},"longest_vacuum_seconds":{:.1f},"most_sessions":{},"sessions_bound":{}}})"
                 "\n",
                 vacuums, longest, sessions, bound);
      if (!error.empty()) fmt::print(stderr, "The vacuum failed: {}\n", error);
      isWithinSessions = isWithinSessions && error.empty() && vacuums > 0 && sessions <= bound;
    }
    phases.measured = -1;
    const Meter after(site);
    Tally tally = phases.Take(step);
    faults += RefusedAs(tally, kServerFault);
    measured += std::ssize(tally.latencies);
    busy += RefusedAs(tally, "busy");
    served.push_back({before.at, after.at, std::ssize(tally.latencies),
                      Sum(Spent(after.serverSeconds, before.serverSeconds))});
    const Run run = Report(site, servers, accounts, rate, options.maxP99Milliseconds, tally, before, after);
    if (run.fits && run.requestsPerSecond > found.best.requestsPerSecond) found.best = run;
    // One step past the bars may be a stall of the disk's that another program caused; two in a row are
    // the site's own.
    misses = run.fits ? 0 : misses + 1;
    if (misses == kMissesToStop || rate >= kMostRate) break;
  }
  phases.isSending = false;
  Tally sum;
  for (auto& crowd : running) Add(sum, crowd.get());
  const double memoryMib = site.PeakMemoryMib();
  const bool stoppedCleanly = site.Stop();
  const bool isReplayWhole =
      site.CallLog().empty() ||
      ReplaySqliteCalls(
          site.CallLog(), served,
          options.serverCpus.empty() ? std::nullopt : std::make_optional(options.serverCpus[0]));
  faults += RefusedAs(sum, kServerFault);
  // At PostgreSQL's defaults the held transaction may leave the database short of memory for read locks
  // until it ends, and the requests meanwhile are answered busy.
  const bool isFewBusy = static_cast<double>(busy) <= kMostBusyBesideAHeldTransaction * measured;
  // Beside the vacuum, what holds is what the servers take from the database and what they answer.
  const bool fits = options.holdsTransaction   ? isFewBusy || !options.hasBusySettings
                    : options.idleAccounts > 0 ? isWithinSessions
                                               : found.best.fits;
  found.isSound = fits && sum.lost == 0 && faults == 0 && stoppedCleanly && isReplayWhole;
  fmt::print(R"({{"database":"{}","servers":{},"most_within_p99_per_second":{:.0f},"at_rate":{:.1f},)"
             R"("p99_ms":{:.1f},"lost":{},"server_faults":{},"rss_mib":{:.1f}}})"
             "\n",
             onPostgres ? "postgresql" : "sqlite", servers, found.best.requestsPerSecond, found.best.rate,
             found.best.p99, sum.lost, faults, memoryMib);
  std::fflush(stdout);
  return found;
}

}  // namespace

bool MeasureEconomyLoad(const EconomyLoadOptions& options) {
  server::RaiseOpenFileLimit();
  KeepToPlayers(options.processors);
  EconomyLoadOptions chosen = options;
  if (chosen.serverCpus.empty() && options.processors.server)
    chosen.serverCpus = {*options.processors.server};
  if (!options.isSideBySide) return MeasureSite(chosen, options.servers, options.onPostgres).isSound;

  bool isSound = MeasureSite(chosen, 1, false).isSound;
  std::vector<Found> runs;
  for (const int servers : {1, 2, 4}) {
    runs.push_back(MeasureSite(chosen, servers, true));
    isSound = runs.back().isSound && isSound;
  }
  const double scaling =
      runs.back().best.requestsPerSecond / std::max(runs.front().best.requestsPerSecond, 1.0);
  fmt::print(R"({{"four_servers_against_one":{:.2f}}})"
             "\n",
             scaling);
  return isSound && scaling >= kLeastScalingOfFour;
}

}  // namespace gemward
