/*
 * Checks the ledger, where changes to an account's balances are booked under the number of the
 * request that made them, and the reckoning of the server's day. The ledger tests play through a
 * bench and then read the book through a second connection to the same database, so they see what
 * was stored and not what the backend holds in memory. One test restarts the backend and another
 * kills it in the middle of a request. The day tests are a table of moments around the edges of a
 * day.
 */
#include "server/backend/store/ledger.h"
#include "server/backend/crash_each_write.h"
#include "server/backend/server_day.h"
#include "server/backend/store/database.h"

namespace gemward::server {
namespace {

// Each story level's win in the small content pays 30 dust, and the first one three copies of r_2 as well.
Json WinTheCave(BackendBench& bench, const BackendBench::Player& player) {
  EXPECT_EQ(ErrorOf(bench.Event(player, "UpdatePlayerBeforeStory", {{"ID", "Cave"}, {"level", 1}})), "");
  return bench.Event(player, "UpdatePlayerAfterStory", {{"ID", "Cave"}, {"level", 1}, {"isWin", 1}});
}

// One row of the book: `change` is the signed difference and `balance` what the account held after
// it. In these tests type 4 is a card and type 11 is dust.
struct Booked {
  int64_t request;
  std::string cause;
  int type;
  std::string item;
  int change;
  int balance;
};

// Rows come in the order in which they were booked, so the last one belongs to the newest request
// that changed anything. The column numbers follow the order of the SELECT and must change with
// it.
std::vector<Booked> Book(Database& database, int account) {
  Database::Statement query = database.Query(
      "SELECT request, cause, item_type, item, change, balance FROM ledger WHERE account = ? ORDER BY serial",
      account);
  std::vector<Booked> rows;
  while (query->Step())
    rows.push_back(
        {query->Int64(0), query->Text(1), query->Int(2), query->Text(3), query->Int(4), query->Int(5)});
  return rows;
}

TEST(LedgerTest, EveryChangeIsBookedUnderItsRequestAndAddsUpToTheBalances) {
  const TemporaryFolder folder;
  BackendBench bench(folder.path());
  const BackendBench::Player ann = bench.Guest();
  WinTheCave(bench, ann);
  Database database(folder.path(), TestDatabaseFor(folder.path()));

  const std::vector<Booked> rows = Book(database, ann.id);
  // The start: 70 crystals, an emote and the sample decks' cards (r_1 3, r_2 2), all under the sign-in.
  ASSERT_EQ(rows.size(), 6u);
  for (size_t row = 0; row < 4; ++row) EXPECT_EQ(rows[row].cause, protocol::kDeviceSignIn);
  // The win: one card that fits (the other two are beyond the limit and worth nothing here), and the dust.
  const Booked& card = rows[4];
  EXPECT_EQ(card.cause, "UpdatePlayerAfterStory");
  // The sample decks gave two copies of r_2 and the win offers three more. One is booked, with 2 +
  // 1 = 3 as the balance.
  EXPECT_EQ(std::tie(card.type, card.item, card.change, card.balance), std::tuple(4, "r_2", 1, 3));
  EXPECT_EQ(rows[5].cause, "UpdatePlayerAfterStory");
  EXPECT_EQ(std::tie(rows[5].type, rows[5].change, rows[5].balance), std::tuple(11, 30, 30));
  // Card and dust share one number because one request paid both.
  EXPECT_EQ(rows[5].request, card.request);
  EXPECT_GT(card.request, rows[0].request);
  EXPECT_EQ(AuditLedger(database), std::vector<std::string>());

  // Anything that goes around the book shows.
  database.Run("UPDATE accounts SET coins = coins + 5 WHERE id = ?", ann.id);
  // The coins were raised by 5 and r_1 cut from 3 to 1 without a row in the book, so the audit has
  // two differences to report, one for each.
  database.Run("UPDATE holdings SET quantity = 1 WHERE account = ? AND item = 'r_1'", ann.id);
  EXPECT_EQ(AuditLedger(database).size(), 2u);
}

TEST(LedgerTest, RequestNumbersGoOnAfterARestart) {
  const TemporaryFolder folder;
  // Signing in with the same device id finds the same account again after the restart.
  const std::string deviceId = protocol::NewSecret();
  int64_t first = 0;
  {
    // The inner scope ends this backend before the next one opens the folder.
    BackendBench bench(folder.path());
    WinTheCave(bench, bench.Guest(deviceId));
    Database database(folder.path(), TestDatabaseFor(folder.path()));
    first = Book(database, bench.backend.AccountOf(bench.Guest(deviceId).userId).id).back().request;
  }
  BackendBench bench(folder.path());
  const BackendBench::Player ann = bench.Guest(deviceId);
  WinTheCave(bench, ann);
  Database database(folder.path(), TestDatabaseFor(folder.path()));
  // Numbering that began again after the restart would give the second win a number no larger than
  // the first one's.
  EXPECT_GT(Book(database, ann.id).back().request, first);
}

TEST(LedgerTest, AStoryWinIsWholeOrAbsentAfterAKillAtAnyOfItsWrites) {
  const std::string deviceId = protocol::NewSecret();
  const int kills = CrashAtEachWrite({
      .prepare =
          [&](BackendBench& bench) {
            // The level is started here so that the writes of the start are not among those at
            // which the request is killed.
            EXPECT_EQ(ErrorOf(bench.Event(bench.Guest(deviceId), "UpdatePlayerBeforeStory",
                                          {{"ID", "Cave"}, {"level", 1}})),
                      "");
          },
      .request =
          [&](BackendBench& bench, const std::function<void()>& arm) {
            // The sign-in comes before arm() for the same reason: the kills are meant for the
            // writes of the win.
            const BackendBench::Player ann = bench.Guest(deviceId);
            arm();
            bench.Event(ann, "UpdatePlayerAfterStory", {{"ID", "Cave"}, {"level", 1}, {"isWin", 1}});
          },
  });
  // The account's row, the story's record, the card, two rows of the book and the WAL's frames and sync.
  EXPECT_GE(kills, 6);
}

// `seconds` counts from 1970 in UTC, and `offset` is how many seconds after midnight UTC the
// server's day begins; it may be negative. `moment` also becomes the test's name.
struct DayCase {
  const char* moment;
  int64_t seconds;
  int64_t offset;
  int yyyymmdd;
  int daysInMonth;
};

class ServerDayTest : public testing::TestWithParam<DayCase> {};

TEST_P(ServerDayTest, BeginsAtTheOffsetAfterMidnight) {
  const DayCase& day = GetParam();
  const ServerDay found = ServerDay::At(day.seconds, day.offset);
  EXPECT_EQ(found.Yyyymmdd(), day.yyyymmdd);
  EXPECT_EQ(found.daysInMonth, day.daysInMonth);
  EXPECT_LE(found.start, day.seconds);
  EXPECT_GT(found.end, day.seconds);
  // A day holds its start but not its end: `end` is already the first second of the next day, and
  // the second before `start` is the last of the day before, with no gap or overlap.
  EXPECT_EQ(ServerDay::At(found.end, day.offset).number, found.number + 1);
  EXPECT_EQ(ServerDay::At(found.start - 1, day.offset).number, found.number - 1);
}

constexpr int64_t kHour = 3600;
// 2027-01-01 00:00:00 UTC.
constexpr int64_t kNewYear = 1'798'761'600;

// With a two-hour offset, 7199 seconds into the new year is still 20261231 and 7200 is 20270101.
// With minus three hours, the new year's day begins at 21:00 UTC the evening before. Second -1
// needs rounding down, as division that truncates toward zero would put it in day 0.
INSTANTIATE_TEST_SUITE_P(
    Moments, ServerDayTest,
    testing::Values(DayCase{"the last second of the year", kNewYear - 1, 0, 20261231, 31},
                    DayCase{"new year", kNewYear, 0, 20270101, 31},
                    DayCase{"new year before a two-hour offset", kNewYear + 2 * kHour - 1, 2 * kHour,
                            20261231, 31},
                    DayCase{"new year at a two-hour offset", kNewYear + 2 * kHour, 2 * kHour, 20270101, 31},
                    DayCase{"a negative offset", kNewYear - 3 * kHour, -3 * kHour, 20270101, 31},
                    DayCase{"a leap day", 1'835'395'200, 0, 20280229, 29},
                    DayCase{"before 1970", -1, 0, 19691231, 31}),
    [](const auto& info) {
      // GoogleTest takes letters, digits and underscores in these names, so "a leap day" becomes
      // "a_leap_day". Two moments that differ in punctuation alone would clash.
      std::string name = info.param.moment;
      std::ranges::replace_if(
          name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
      return name;
    });

}  // namespace
}  // namespace gemward::server
