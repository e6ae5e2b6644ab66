#include "support/match/faulty_match.h"

#include <map>

#include "engine/assets/assets.h"
#include "engine/core/preferences.h"
#include "game/data/config/game_config_data.h"
#include "game/data/scenes/scene_loader.h"
#include "game/match/game_scene_mgr.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/online/match/room_launcher.h"
#include "game/online/match/room_properties.h"
#include "support/sign_in.h"

namespace gemward {
namespace {

using Kind = SoakResult::Fault;

constexpr double kLongestMatchSeconds = 4 * 3600;
// Between two faults, in the game's seconds.
constexpr float kShortestGap = 10;
constexpr float kLongestGap = 90;
// Of a delay or a loss.
constexpr float kShortestSpan = 3;
constexpr float kLongestSpan = 30;
constexpr float kLongestDelaySeconds = 1.5f;
// How long a killed client stays away; one in this many never comes back.
constexpr float kLongestAbsence = 60;
constexpr int kNeverReturnsOneIn = 5;
// For the cards of a rebuilt match to reach their places.
constexpr double kRebuildSeconds = 2;
// Past the opponent's time limit, for whatever ends the match then.
constexpr double kEndingSeconds = 120;

// How a client may end its match, besides its result.
constexpr const char* kEndingDialogs[] = {
    "GameScene/NotInRoom_Text",       "GameScene/GameCantStart_text", "GameScene/Recover_Failed_Text",
    "GameScene/MeMaxDisconnect_Text", "MainScene/GameRecover_fail",
};

// What may strike while the soak waits: a wait that cannot see a fault through allows only some.
enum class Allowed { Everything, NoKills, OnlySpans };

GameSceneMgr* MatchOn(Client& client) {
  client.Use();
  return GameSceneMgr::instance.get();
}

bool HasEnded(Client& client) {
  const GameSceneMgr* match = MatchOn(client);
  return match && match->HasEnded();
}

// A battle scene that is still loading, or that a rejoin has just opened, has yet to learn whether it comes
// back by a rejoin and waits for a rebuild.
bool IsRecovered(Client& client) {
  const GameSceneMgr* match = MatchOn(client);
  if (!match) return true;
  if (match->HasEnded()) return true;
  const bool isLoading = SceneLoader::instance && SceneLoader::instance->isLoading();
  return !isLoading && GameTurnMgr::instance->isRecovered && !match->isRejoin && match->IsIdle() &&
         match->myGameState != GameSceneMgr::GameState::None;
}

// A game remembers its match for a rejoin once the first turn has begun; one killed before then is not
// offered the match again, which a test of its own covers.
bool KnowsItsRoom(Client& client) {
  client.Use();
  return !Preferences::Get().GetString(kLastRoomPreference).empty();
}

std::string EndingDialogOn(Client& client) {
  for (const char* term : kEndingDialogs) {
    if (client.Shows(fmt::format("@{}", term))) return term;
  }
  return {};
}

class FaultyMatch {
 public:
  FaultyMatch(World& world, Table& table, Random& random, SoakResult& result)
      : world_(world), table_(table), random_(random), result_(result) {
    for (Client* client : table.clients()) {
      seats_.push_back({.client = client, .player = RandomPlayer(*client, random.Next())});
    }
    next_ = world.seconds() + random.Between(kShortestGap, kLongestGap);
  }

  void Play(const Table::Match& match) {
    for (ClientSeat& seat : seats_) {
      seat.client->Use();
      seat.userId = GameSparksManager::instance->userId();
      seat.paidBefore = world_.backend().AccountOf(seat.userId).battleCount;
    }
    table_.Open(match);
    while (!AllAreOut()) {
      if (world_.seconds() > kLongestMatchSeconds)
        throw Stall("the match goes on and on\n" + world_.DescribeClients());
      if (!struck_.empty()) {
        SeeThrough();
        continue;
      }
      // A client that has left its match, or has gone, leaves the other to end it alone.
      if (AnyIsOut()) break;
      if (table_.HasEnded()) break;
      if (ConfirmAHand()) continue;
      for (ClientSeat& seat : seats_) {
        if (seat.player.IsAsked()) Act(seat, &RandomPlayer::Answer);
      }
      const bool isSettled = table_.Settle([this] {
        Strike(Allowed::Everything);
        return !struck_.empty() || AnyIsOut() || AnyIsAsked() || AnyHandToConfirm();
      });
      if (!isSettled || table_.HasEnded()) continue;
      const auto mover = std::ranges::find_if(seats_, [](ClientSeat& seat) { return seat.player.CanMove(); });
      if (mover != seats_.end()) Act(*mover, &RandomPlayer::Move);
    }
    EndOnEveryLivingClient();
    CheckPayments();
  }

 private:
  struct ClientSeat {
    Client* client;
    RandomPlayer player;
    std::string userId;
    int paidBefore = 0;
    bool isConfirmed = false;
    // Killed for good.
    bool isGone = false;
    // Back in the menu, where it shows why.
    bool isOut = false;
    float delaySeconds = 0;
    double delayEnd = 0;
    double lossEnd = 0;
  };

  bool AllAreOut() const {
    return std::ranges::all_of(seats_, [](const ClientSeat& seat) { return seat.isGone || seat.isOut; });
  }

  bool AnyIsOut() const {
    return std::ranges::any_of(seats_, [](const ClientSeat& seat) { return seat.isGone || seat.isOut; });
  }

  bool AnyIsAsked() {
    return std::ranges::any_of(Living(), [](ClientSeat* seat) { return seat->player.IsAsked(); });
  }

  // The hand that the opening deals waits for its player to keep it.
  Ref<Node> HandToConfirm(ClientSeat& seat) {
    const GameSceneMgr* match = MatchOn(*seat.client);
    if (seat.isConfirmed || !match || match->HasEnded() || match->GetRoundNum() > 0) return nullptr;
    const Ref<Node> button = seat.client->Find("ConfirmHand");
    return button && seat.client->ReachablePoint(*button) ? button : nullptr;
  }

  bool AnyHandToConfirm() {
    return std::ranges::any_of(Living(),
                               [this](ClientSeat* seat) { return HandToConfirm(*seat) != nullptr; });
  }

  bool ConfirmAHand() {
    for (ClientSeat& seat : seats_) {
      if (const Ref<Node> button = HandToConfirm(seat)) {
        seat.client->Tap(button);
        seat.isConfirmed = true;
        return true;
      }
    }
    return false;
  }

  std::vector<ClientSeat*> Living() {
    std::vector<ClientSeat*> living;
    for (ClientSeat& seat : seats_) {
      if (!seat.isGone && seat.client->running()) living.push_back(&seat);
    }
    return living;
  }

  // A dialog that sends the player back to the title may cover the battle in the middle of a gesture, a move
  // or the answer to a choice alike.
  void Act(ClientSeat& seat, void (RandomPlayer::*gesture)()) {
    try {
      (seat.player.*gesture)();
    } catch (const HarnessError&) {
      if (!seat.client->Shows("BackTitlePopup")) throw;
    }
  }

  // A client that the backend did not answer may send its player back to the title, who can only agree.
  void LeaveForTheTitle() {
    for (ClientSeat* seat : Living()) {
      if (seat->isOut || !seat->client->Shows("BackTitlePopup")) continue;
      seat->client->Tap("BackTitlePopup/OK");
      seat->isOut = true;
    }
  }

  // Ends the spans that are over, and starts the fault that is due.
  void Strike(Allowed allowed) {
    LeaveForTheTitle();
    const double now = world_.seconds();
    float latency = 0;
    for (ClientSeat* seat : Living()) {
      if (seat->delaySeconds > 0 && now >= seat->delayEnd) {
        seat->client->connection().SetDelay({});
        seat->delaySeconds = 0;
        // What was sent up to now, perhaps during a gesture that struck nothing, still carries the delay.
        latencyEnd_ = std::max(latencyEnd_, now + 2 * latency_);
      }
      if (seat->lossEnd > 0 && now >= seat->lossEnd) {
        seat->client->connection().Lose({});
        seat->lossEnd = 0;
      }
      // A move crosses the sender's connection and then the receiver's.
      latency += seat->delaySeconds;
    }
    // What was sent under a longer delay is still on its way for a while.
    if (latency >= latency_ || now >= latencyEnd_) {
      latency_ = latency;
      latencyEnd_ = now + 2 * latency;
      table_.AllowForLatency(latency);
    }
    if (now < next_) return;
    next_ = now + random_.Between(kShortestGap, kLongestGap);

    std::vector<ClientSeat*> victims = Living();
    if (victims.empty()) return;
    // One side or both.
    if (const int pick = random_.Range(0, 3); pick < 2 && victims.size() > 1) victims = {victims[pick]};
    const bool anyHasEnded = std::ranges::any_of(seats_, [](ClientSeat& seat) {
      return seat.isOut || seat.isGone || !seat.client->running() || HasEnded(*seat.client);
    });
    Kind kind = static_cast<Kind>(random_.Range(0, static_cast<int>(Kind::Count)));
    const bool allKnowTheirRoom =
        std::ranges::all_of(victims, [](ClientSeat* seat) { return KnowsItsRoom(*seat->client); });
    if ((kind == Kind::Kill && (allowed != Allowed::Everything || anyHasEnded || !allKnowTheirRoom)) ||
        (kind == Kind::Drop && allowed == Allowed::OnlySpans)) {
      kind = random_.Range(0, 2) == 0 ? Kind::Delay : Kind::LostReplies;
    }
    ++result_.faults[static_cast<int>(kind)];
    const double end = now + random_.Between(kShortestSpan, kLongestSpan);
    for (ClientSeat* seat : victims) {
      net::MemoryConnector& connection = seat->client->connection();
      switch (kind) {
        case Kind::Delay:
          seat->delaySeconds = random_.Between(0.05f, kLongestDelaySeconds);
          seat->delayEnd = end;
          connection.SetDelay(std::chrono::milliseconds(std::lround(seat->delaySeconds * 1000)));
          break;
        case Kind::LostReplies:
          seat->lossEnd = end;
          connection.Lose([](net::Direction direction, net::Endpoint endpoint, const net::Message&) {
            return direction == net::Direction::ToClient && endpoint == net::Endpoint::Backend;
          });
          break;
        case Kind::Drop:
          random_.Range(0, 3) == 0 ? connection.DropAll() : connection.Drop(net::Endpoint::Rooms);
          struck_.push_back(seat);
          break;
        case Kind::Kill:
          Calm(*seat);
          seat->client->Kill();
          struck_.push_back(seat);
          break;
        case Kind::Count: break;
      }
    }
  }

  void Calm(ClientSeat& seat) {
    seat.client->connection().SetDelay({});
    seat.client->connection().Lose({});
    seat.delaySeconds = 0;
    seat.lossEnd = 0;
  }

  // Waits until every client that a fault struck is back in the match, or has left it.
  void SeeThrough() {
    const std::vector<ClientSeat*> struck = std::exchange(struck_, {});
    const bool isKill = !struck.front()->client->running();
    isKill ? SeeKillsThrough(struck) : SeeDropThrough();
    if (AnyIsOut()) return;
    if (table_.HasEnded()) return;
    ++result_.recoveries;
    // The rebuilt hands and rows fly into place before a player can take hold of them.
    world_.Run(kRebuildSeconds);
    // Both clients now hold the same match, in which the player whose turn it is can act.
    table_.Settle();
    if (table_.HasEnded()) return;
    Client& first = *table_.clients().front();
    first.Use();
    const Side owner = table_.SideOn(first, GameTurnMgr::instance->turnOwner());
    if (table_.SeatToAct() != owner) {
      throw HarnessError("after a recovery the player whose turn it is cannot act\n" +
                         world_.DescribeClients());
    }
  }

  void SeeDropThrough() {
    const auto areRecovered = [this] {
      return std::ranges::all_of(Living(), [](ClientSeat* seat) { return IsRecovered(*seat->client); });
    };
    world_.RunUntil(
        [&] {
          Strike(Allowed::NoKills);
          return !areRecovered() ||
                 std::ranges::all_of(Living(), [](ClientSeat* seat) { return HasEnded(*seat->client); });
        },
        "the drop to be noticed");
    world_.RunUntil(
        [&] {
          Strike(Allowed::NoKills);
          return areRecovered();
        },
        "the recovery", GameConfigData::Get().enemyQuitGameLimit + 40);
    struck_.clear();
  }

  void SeeKillsThrough(const std::vector<ClientSeat*>& killed) {
    if (killed.size() < seats_.size() && random_.Range(0, kNeverReturnsOneIn) == 0) {
      for (ClientSeat* seat : killed) seat->isGone = true;
      return;
    }
    const double back = world_.seconds() + random_.Between(0, kLongestAbsence);
    world_.RunUntil(
        [&] {
          Strike(Allowed::OnlySpans);
          return world_.seconds() >= back;
        },
        "the killed client's return", kLongestAbsence + 1);
    for (ClientSeat* seat : killed) Relaunch(*seat);
    for (ClientSeat* seat : killed) Rejoin(*seat);
    world_.RunUntil(
        [&] {
          Strike(Allowed::OnlySpans);
          return std::ranges::all_of(Living(), [](ClientSeat* seat) { return IsRecovered(*seat->client); });
        },
        "the rejoin", GameConfigData::Get().enemyQuitGameLimit + 40);
  }

  // The player starts the game again and signs in; the menu looks for the match that was left.
  void Relaunch(ClientSeat& seat) {
    Client& client = *seat.client;
    client.Relaunch();
    SignInDirectly(client, &seat == &seats_.front() ? "Ada" : "Bram");
    seat.isConfirmed = false;
    if (Preferences::Get().GetString(kLastRoomPreference).empty()) {
      throw HarnessError("a client that was killed in a match does not know its room");
    }
    Instantiate(Assets::Get().FindTemplate("matchmaking/Rejoin"));
    RoomLauncher::instance->Connect();
  }

  void Rejoin(ClientSeat& seat) {
    Client& client = *seat.client;
    const auto yes = [&]() -> std::optional<Vec2> {
      const Ref<Node> button =
          client.Shows("@MainScene/GameRecover_suc") ? client.Find("@Menu/Yes_Text") : nullptr;
      return button ? client.ReachablePoint(*button) : std::nullopt;
    };
    const auto hasFailed = [&] { return client.Shows("@MainScene/GameRecover_fail"); };
    world_.RunUntil(
        [&] {
          Strike(Allowed::OnlySpans);
          return hasFailed() || yes();
        },
        "the offer to rejoin");
    if (!hasFailed()) {
      try {
        client.Tap("@Menu/Yes_Text");
      } catch (const HarnessError&) {
        // The offer is withdrawn when the room goes before it is taken.
        if (!hasFailed()) throw;
      }
    }
    world_.RunUntil(
        [&] {
          Strike(Allowed::OnlySpans);
          return seat.isOut || MatchOn(client) || hasFailed() || !EndingDialogOn(client).empty();
        },
        "the rejoined match");
    if (!MatchOn(client)) seat.isOut = true;
  }

  // Each living client ends with its result, or with a dialog that says why there is none.
  void EndOnEveryLivingClient() {
    const double patience = GameConfigData::Get().enemyQuitGameLimit + kEndingSeconds;
    for (ClientSeat* seat : Living()) {
      Client& client = *seat->client;
      if (seat->isOut) {
        result_.calledOff = true;
        continue;
      }
      world_.RunUntil(
          [&] {
            Strike(Allowed::NoKills);
            return seat->isOut || HasEnded(client) || !EndingDialogOn(client).empty();
          },
          "the end of the match", patience);
      world_.RunUntil(
          [&] {
            Strike(Allowed::NoKills);
            if (seat->isOut || client.Shows("BattleResultPage") || !EndingDialogOn(client).empty())
              return true;
            // A result that the backend did not take is sent again from its notice.
            const Ref<Node> ok = client.Shows("BackTitlePopup") ? nullptr : client.Find("ConfirmPopup/OK");
            if (const auto point = ok ? client.ReachablePoint(*ok) : std::nullopt) client.Tap(*point);
            return false;
          },
          "a result or the reason for none", patience);
      if (!client.Shows("BattleResultPage")) result_.calledOff = true;
    }
  }

  // Whatever happened, a player is paid for the match once at most, and once if it showed a result.
  void CheckPayments() {
    for (ClientSeat& seat : seats_) {
      const int paid = world_.backend().AccountOf(seat.userId).battleCount - seat.paidBefore;
      const bool showsResult =
          !seat.isGone && seat.client->running() && seat.client->Shows("BattleResultPage");
      if (paid > 1 || (showsResult && paid != 1)) {
        throw HarnessError(
            fmt::format("{} was paid for {} matches\n{}", seat.userId, paid, world_.DescribeClients()));
      }
    }
  }

  World& world_;
  Table& table_;
  Random& random_;
  SoakResult& result_;
  std::deque<ClientSeat> seats_;
  std::vector<ClientSeat*> struck_;
  double next_ = 0;
  float latency_ = 0;
  double latencyEnd_ = 0;
};

}  // namespace

void PlayWithFaults(World& world, Table& table, const Table::Match& match, Random& random,
                    SoakResult& result) {
  FaultyMatch(world, table, random, result).Play(match);
}

}  // namespace gemward
