#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "net/ticket.h"
#include "server/backend/backend_bench.h"
#include "server/backend/crash_each_write.h"
#include "server/backend/store/database.h"

namespace gemward::server {
namespace {

using namespace std::chrono_literals;
using Player = BackendBench::Player;

constexpr int kLost = 0, kWon = 1, kSuspended = 2;

void Start(BackendBench& bench, const Player& player, BattleMode mode, const std::string& game,
           const Player* enemy = nullptr) {
  EXPECT_EQ(ErrorOf(bench.StartMatch(player, static_cast<int>(mode), game, enemy)), "");
}

// It always claims to be ranked: the start decides.
Json Report(BackendBench& bench, const Player& player, const std::string& game, int result, int silver = 0) {
  return bench.Event(player, "UpdatePlayerAfterBattle_2",
                     {{"battleMode", 2}, {"gameID", game}, {"isWin", result}, {"silverCoin", silver}});
}

// Against the computer, or in a friend match against a new player.
Json Play(BackendBench& bench, const Player& player, BattleMode mode, int result, int silver = 0) {
  const bool isFriendMatch = mode == BattleMode::FriendMatch;
  const std::string game = isFriendMatch ? "room" : "SinglePlay_1";
  const Player friendly = isFriendMatch ? bench.Guest() : Player();
  Start(bench, player, mode, game, isFriendMatch ? &friendly : nullptr);
  return Report(bench, player, game, result, silver);
}

TEST_F(BackendTest, AMatchPaysByItsModeAndResult) {
  const struct {
    BattleMode mode;
    int result;
    int silver;
    const char* reply;
  } cases[] = {
      {BattleMode::Ranking, kWon, 7,
       R"({"addEXP": 60, "addGoldCoin": 10, "addRankScore": 30, "latestSilverCoin": 7, "winStreakTemp": 0,
           "latestWinStreak": 1, "battleCount": 1, "winCount": 1})"},
      {BattleMode::Ranking, kLost, -9,
       R"({"addEXP": 20, "addGoldCoin": 2, "addRankScore": 0, "latestSilverCoin": 0, "winCount": 0})"},
      {BattleMode::Casual, kWon, 5000, R"({"addEXP": 60, "addRankScore": 0, "latestSilverCoin": 100})"},
      {BattleMode::FriendMatch, kWon, 7, R"({"latestEXP": 0, "latestSilverCoin": 0, "battleCount": 0})"},
      {BattleMode::Ranking, kSuspended, 7, R"({"latestEXP": 0, "latestSilverCoin": 0, "battleCount": 0})"},
  };
  for (const auto& [mode, result, silver, reply] : cases)
    EXPECT_TRUE(Holds(Play(*this, Guest(), mode, result, silver), reply));
}

TEST_F(BackendTest, AStreakEarnsABonusAndDefeatsStopAtABorder) {
  std::vector<int> gains;
  for (const int result : {kWon, kWon, kWon, kLost, kLost, kLost, kLost, kWon}) {
    const Json reply = Play(*this, ann, BattleMode::Ranking, result);
    gains.push_back(JsonView(reply)["addRankScore"].Int());
  }
  EXPECT_EQ(gains, (std::vector{30, 30, 35, -20, -20, -5, 0, 30}));
  EXPECT_TRUE(
      Holds(Record(ann), R"({"rankScore": 80, "highestRankScore": 95, "rankWinStreak": 1, "winStreak": 0})"));
}

TEST_F(BackendTest, ALevelsRewardIsListedAndLeftOutOfTheTotals) {
  EXPECT_TRUE(Holds(Play(*this, ann, BattleMode::Casual, kWon), R"({"rewards": []})"));
  const Json reply = Play(*this, ann, BattleMode::Casual, kWon);
  EXPECT_TRUE(Holds(reply, R"({"latestEXP": 120, "latestGoldCoin": 20})"));
  EXPECT_TRUE(Holds(reply.at("rewards").at(0), R"({"itemtype": 2, "quantity": 500})"));
  EXPECT_TRUE(Holds(Record(ann), R"({"coin": 520})"));
}

TEST_F(BackendTest, EachStartedMatchIsSettledOnceForEachPlayer) {
  const Player bob = Guest();
  EXPECT_EQ(ErrorOf(Report(*this, ann, "SinglePlay_5", kWon)), "unknown match");
  EXPECT_EQ(ErrorOf(Report(*this, ann, "SinglePlay_5", kSuspended)), "");

  for (const Player& player : {ann, ann, bob}) Start(*this, player, BattleMode::Casual, "SinglePlay_5");
  const Json first = Report(*this, ann, "SinglePlay_5", kLost);
  EXPECT_EQ(Report(*this, ann, "SinglePlay_5", kWon), first);
  EXPECT_TRUE(Holds(Record(ann), R"({"exp": 20, "battleCount": 1})"));

  // Bob's match took its name from a clock that had moved on.
  for (int tries = 0; tries < 2; ++tries)
    EXPECT_TRUE(Holds(Report(*this, bob, "SinglePlay_6", kWon), R"({"latestEXP": 60})"));
  EXPECT_EQ(ErrorOf(Report(*this, bob, "SinglePlay_7", kWon)), "unknown match");
}

// The rooms give a lone player a receipt in each room that its search makes: the search pays one match
// against the computer, whichever room's receipt starts it, and a pair's match in a room is none of that. A
// search of the same account begun before that match, as on another device, overlapped it and is spent with
// it; one begun after it pays once it has waited.
TEST_F(BackendTest, ASearchStartsOneMatchAgainstTheComputerWhicheverOfItsRoomsItsReceiptIsOf) {
  const Player bob = Guest();
  const auto receipt = [&](const Player& player, const std::string& room, net::Time since,
                           const Player* opponent = nullptr) {
    return JsonObject{{"receipt", net::SignReceipt({.userId = player.userId,
                                                    .room = room,
                                                    .mode = 2,
                                                    .opponent = opponent ? opponent->userId : "",
                                                    .since = since},
                                                   settings.ticketKey)}};
  };
  const net::Time search = now - 5min;
  const struct {
    const Player& player;
    std::string game;
    JsonObject attributes;
    const char* refusal;
  } starts[] = {
      {ann, "SinglePlay_1", receipt(ann, "room-1", search), ""},
      {ann, "SinglePlay_2", receipt(ann, "room-2", search), "used receipt"},
      {ann, "SinglePlay_3", receipt(ann, "room-1", search), "used receipt"},
      {bob, "SinglePlay_1", receipt(bob, "room-1", search), ""},
      {ann, "room-1", receipt(ann, "room-1", now, &bob), ""},
      {ann, "SinglePlay_4", receipt(ann, "room-3", search + 1ms), "used receipt"},
      {ann, "SinglePlay_4", receipt(ann, "room-3", now - 1min), "used receipt"},
  };
  for (const auto& [player, game, attributes, refusal] : starts) {
    const bool isAgainstComputer = game.starts_with("SinglePlay_");
    EXPECT_EQ(ErrorOf(StartMatch(player, 2, game, isAgainstComputer ? nullptr : &bob, attributes)), refusal)
        << game;
    Report(*this, player, game, kWon);
  }
  EXPECT_TRUE(Holds(Record(ann), R"({"battleCount": 2})"));

  const net::Time paid = now;
  now += 2min;
  EXPECT_EQ(ErrorOf(StartMatch(ann, 2, "SinglePlay_5", nullptr, receipt(ann, "room-4", paid + 1s))), "");
  EXPECT_EQ(ErrorOf(StartMatch(ann, 2, "SinglePlay_6", nullptr, receipt(ann, "room-5", paid + 2s))),
            "used receipt");
  Report(*this, ann, "SinglePlay_5", kWon);
  EXPECT_TRUE(Holds(Record(ann), R"({"battleCount": 3})"));
}

// The rooms host's clock and the backend's may differ by a few seconds either way: a search begun after the
// last match against the computer pays, and one begun before it, however long it waited, does not.
TEST_F(BackendTest, ASearchIsTakenForWhatItOverlappedWhicheverClockIsAheadByAFewSeconds) {
  for (const net::Duration roomsAhead : {-3s, 3s}) {
    const Player player = Guest();
    const auto search = [&](const std::string& game, net::Time since) {
      const std::string receipt = net::SignReceipt(
          {.userId = player.userId, .room = "room-" + game, .mode = 2, .since = since + roomsAhead},
          settings.ticketKey);
      const std::string refusal = ErrorOf(StartMatch(player, 2, game, nullptr, {{"receipt", receipt}}));
      if (refusal.empty()) Report(*this, player, game, kWon);
      return refusal;
    };
    EXPECT_EQ(search("SinglePlay_1", now - 2min), "");
    const net::Time paid = now;
    now += 2min;
    EXPECT_EQ(search("SinglePlay_2", paid + 1s), "") << roomsAhead.count();
    EXPECT_EQ(search("SinglePlay_3", now - 90s), "used receipt") << roomsAhead.count();
  }
}

TEST_F(BackendTest, ASnapshotIsForItsMatchsTwoPlayersOnly) {
  const Player bob = Guest(), eve = Guest();
  const auto save = [&](const Player& player, const char* text) {
    return ErrorOf(Event(player, "SaveMatchSnapshot", {{"roomID", "room"}, {"snapshotJson", text}}));
  };
  const auto get = [&](const Player& player) {
    return Event(player, "GetMatchSnapshot", {{"roomID", "room"}});
  };
  Start(*this, ann, BattleMode::Casual, "room", &bob);
  Start(*this, bob, BattleMode::Casual, "room", &ann);
  save(ann, "turn 1");
  save(ann, "turn 2");
  EXPECT_EQ(ErrorOf(get(eve)), "unknown match");
  EXPECT_EQ(save(eve, "forged"), "unknown match");

  Start(*this, eve, BattleMode::Casual, "room", &ann);
  EXPECT_EQ(ErrorOf(get(eve)), "no snapshot");
  save(eve, "forged");
  Start(*this, eve, BattleMode::Casual, "another", &ann);
  for (const Player& player : {ann, bob}) EXPECT_EQ(get(player).at("snapshotJson"), "turn 2");
}

TEST_F(BackendTest, ANewSeasonKeepsPartOfTheScoreOnce) {
  backend.EditAccount(ann.userId,
                      [](Account& account) { account.rankScore = account.highestRankScore = 300; });
  EXPECT_TRUE(Holds(Event(ann, "GET_RANK_SEASON_DATA"), R"({"seasonEnd": null, "rankScore": null,
      "rankSeasonData": {"season": 1, "start": 1000000000, "expire": 1000864000, "link": ""}})"));
  now += std::chrono::days(10);
  EXPECT_TRUE(Holds(Event(ann, "GET_RANK_SEASON_DATA"), R"({"seasonEnd": true, "rankScore": 150})"));
  EXPECT_TRUE(Holds(Event(ann, "GET_RANK_SEASON_DATA"), R"({"seasonEnd": null, "rankScore": null})"));
  EXPECT_TRUE(Holds(Record(ann), R"({"rankScore": 150, "highestRankScore": 150})"));
}

// Whether or not the player has asked after the new season, a ranked match whose result comes in it is added
// to the score carried into it, and the score is carried once.
TEST_F(BackendTest, ARankedResultCountsInTheSeasonInWhichItComes) {
  const net::Time seasonEnd = now + std::chrono::days(10);
  for (const bool startsInTheOldSeason : {false, true}) {
    // The start's receipt is of a search that waited a minute for the computer.
    now = seasonEnd - 5min;
    const Player player = Guest();
    backend.EditAccount(player.userId,
                        [](Account& account) { account.rankScore = account.highestRankScore = 300; });
    if (startsInTheOldSeason) {
      Start(*this, player, BattleMode::Ranking, "SinglePlay_1");
      ASSERT_LT(now, seasonEnd);
    }
    now = seasonEnd + 1min;
    if (!startsInTheOldSeason) Start(*this, player, BattleMode::Ranking, "SinglePlay_1");
    EXPECT_TRUE(Holds(Report(*this, player, "SinglePlay_1", kWon), R"({"addRankScore": 30})"));
    EXPECT_EQ(backend.AccountOf(player.userId).rankScore, 180) << startsInTheOldSeason;
    // The player still hears of the end once, with the score that it left.
    EXPECT_TRUE(Holds(Event(player, "GET_RANK_SEASON_DATA"), R"({"seasonEnd": true, "rankScore": 180})"));
    EXPECT_TRUE(Holds(Event(player, "GET_RANK_SEASON_DATA"), R"({"seasonEnd": null, "rankScore": null})"));
    EXPECT_EQ(backend.AccountOf(player.userId).rankScore, 180) << startsInTheOldSeason;
  }
}

// Plays and loses matches in another process until that is killed, `delay` after its first report has been
// answered, on a clock that begins at `from`. Returns how many had been answered by then. A match counts once
// its start and its report have both been taken: a report after a refused start is answered as a repeat of
// the match before, which paid nothing more.
int ReportUntilKilled(const Path& folder, const std::string& deviceId, std::chrono::microseconds delay,
                      net::Time from) {
  // Made here, so that the child finds this process's database rather than making one that dies with it.
  TestDatabaseFor(folder);
  int answered[2];
  if (pipe(answered) != 0) throw std::runtime_error("no pipe");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("no process");
  if (child == 0) {
    BackendBench bench(folder);
    bench.now = from;
    const Player player = bench.Guest(deviceId);
    for (;;) {
      std::string refusal =
          ErrorOf(bench.StartMatch(player, static_cast<int>(BattleMode::Casual), "SinglePlay_1"));
      if (refusal.empty()) refusal = ErrorOf(Report(bench, player, "SinglePlay_1", kLost, 1));
      if (!refusal.empty()) {
        ADD_FAILURE() << "A match was refused before the kill: " << refusal;
        break;
      }
      if (write(answered[1], "+", 1) != 1) break;
      if (delay == 0us) raise(SIGKILL);
    }
    _exit(1);
  }
  close(answered[1]);
  char mark;
  int count = static_cast<int>(read(answered[0], &mark, 1));
  std::this_thread::sleep_for(delay);
  kill(child, SIGKILL);
  while (read(answered[0], &mark, 1) == 1) ++count;
  close(answered[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "The process that played ended by itself, with status " << status;
  return count;
}

TEST(DurabilityTest, AKillKeepsEveryAnsweredReportAndLeavesNoneHalfDone) {
  const TemporaryFolder folder;
  const std::string deviceId = protocol::NewSecret();
  int settled = 0;
  // Each process's searches begin after the matches that the one before played, each of which took less
  // than two minutes of the bench's clock.
  net::Time from{std::chrono::seconds(kSmallContentStart)};
  for (auto delay = 0us; delay < 12ms; delay += 700us) {
    const int played = ReportUntilKilled(folder.path(), deviceId, delay, from);
    from += (played + 2) * 2min;
    const int answered = settled + played;
    BackendBench bench(folder.path());
    const Player player = bench.Guest(deviceId);
    const int kept = bench.backend.AccountOf(player.userId).battleCount;
    EXPECT_TRUE(kept == answered || kept == answered + 1) << kept << " of " << answered;

    // The client sends its last report again: that pays at most the one match that was under way.
    Report(bench, player, "SinglePlay_1", kLost, 1);
    const Account account = bench.backend.AccountOf(player.userId);
    settled = account.battleCount;
    EXPECT_LE(settled, answered + 1);
    EXPECT_EQ(account.exp, settled * 20);
    EXPECT_EQ(account.silverCoins, settled);
  }
}

// A start takes its receipt in its own transaction: cut short, it has neither started the match nor used the
// receipt.
TEST(DurabilityTest, AStartAndTheReceiptItTakesAreWholeOrAbsentAfterAKill) {
  const std::string deviceId = protocol::NewSecret();
  const int kills = CrashAtEachWrite({
      .prepare = [&](BackendBench& bench) { bench.Guest(deviceId); },
      .request =
          [&](BackendBench& bench, const std::function<void()>& arm) {
            const Player player = bench.Guest(deviceId);
            // Of the same search in each run, so that each run marks the same search used.
            const std::string receipt = net::SignReceipt(
                {.userId = player.userId, .room = "search", .mode = 2, .since = bench.now - 30min},
                bench.settings.ticketKey);
            arm();
            EXPECT_EQ(ErrorOf(bench.StartMatch(player, 2, "SinglePlay_1", nullptr, {{"receipt", receipt}})),
                      "");
          },
  });
  EXPECT_GE(kills, 2);
}

TEST(DurabilityTest, AccountsWrittenByANewerServerAreLeftAlone) {
  const TemporaryFolder folder;
  const std::string connection = TestDatabaseFor(folder.path());
  {
    Database database(folder.path(), connection);
    database.Run(database.IsPostgres() ? "UPDATE schema_version SET version = 1000"
                                       : "PRAGMA user_version = 1000");
  }
  EXPECT_THROW(Database(folder.path(), connection), std::runtime_error);
}

}  // namespace
}  // namespace gemward::server
