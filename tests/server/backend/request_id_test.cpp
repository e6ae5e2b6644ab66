// A request that the game names by an id of its own, and sends again when its answer left it in doubt: it is
// done once, and each try after the first is answered as the first was.

#include <gtest/gtest.h>

#include "server/backend/backend_bench.h"
#include "server/backend/shop_content.h"
#include "server/backend/store/database.h"

namespace gemward::server {
namespace {

using Player = BackendBench::Player;

// Made before the bench, whose accounts it keeps.
struct WithFolder {
  TemporaryFolder folder;
};

class RequestIdTest : public testing::Test, public WithFolder, public BackendBench {
 protected:
  RequestIdTest() : BackendBench(folder.path(), ShopOptions()) {}

  // Two packs for 20 coins.
  Json Draw(const std::string& id, bool isSentAgain = false, int packs = 2) {
    requestId = id;
    this->isSentAgain = isSentAgain;
    Json reply = Event(ann, "Gacha",
                       {{"purchaseType", 1},
                        {"drawCount", packs},
                        {"amount", packs * 5},
                        {"paidCurrency", std::to_string(packs * 10)},
                        {"id", 1}});
    requestId.clear();
    this->isSentAgain = false;
    return reply;
  }
  int Coins() { return backend.AccountOf(ann.userId).coins; }
  int Count(const char* sql) {
    Database::Statement query = database.Query(sql, ann.id);
    EXPECT_TRUE(query->Step());
    return query->Int(0);
  }
  int Booked() { return Count("SELECT COUNT(DISTINCT request) FROM ledger WHERE account = ?"); }
  int Kept() { return Count("SELECT COUNT(*) FROM requests WHERE account = ?"); }

  Player ann = Guest();
  Database database{folder.path(), TestDatabaseFor(folder.path())};
};

TEST_F(RequestIdTest, ADrawSentAgainUnderItsIdIsAnsweredAsTheFirstWasAndPaidOnce) {
  backend.EditAccount(ann.userId, [](Account& account) { account.coins = 100; });
  const int booked = Booked();
  const Json first = Draw("draw-1");
  ASSERT_EQ(ErrorOf(first), "");
  EXPECT_EQ(Coins(), 80);
  EXPECT_EQ(Booked(), booked + 1);

  // Sent again, as after an answer that left it in doubt, or as the first try once more, as after a lost
  // answer: the same cards, and no second payment or row of the book.
  EXPECT_EQ(Draw("draw-1", true), first);
  EXPECT_EQ(Draw("draw-1"), first);
  EXPECT_EQ(Coins(), 80);
  EXPECT_EQ(Booked(), booked + 1);
  EXPECT_EQ(AuditLedger(database), std::vector<std::string>());

  // Another request under the same id is not taken for it; another id is another draw.
  EXPECT_TRUE(Holds(Draw("draw-1", true, 1), R"({"error": "bad request", "field": "requestId"})"));
  EXPECT_EQ(ErrorOf(Draw("draw-2")), "");
  EXPECT_EQ(Coins(), 60);
  // Another account's id is its own.
  const Player bo = Guest();
  requestId = "draw-1";
  EXPECT_EQ(ErrorOf(Event(bo, "GetPlayerInfo")), "");
}

TEST_F(RequestIdTest, OnlyWhatChangedTheAccountIsKeptAndARefusalLeavesTheIdFree) {
  // A read that changes nothing keeps nothing, however it is sent.
  requestId = "read";
  EXPECT_EQ(ErrorOf(Event(ann, "GetPlayerInfo")), "");
  requestId.clear();
  EXPECT_EQ(Kept(), 0);

  // A draw refused for want of coins did nothing, and the same draw sent again runs.
  backend.EditAccount(ann.userId, [](Account& account) { account.coins = 10; });
  EXPECT_NE(ErrorOf(Draw("short")), "");
  EXPECT_EQ(Kept(), 0);
  backend.EditAccount(ann.userId, [](Account& account) { account.coins = 30; });
  EXPECT_EQ(ErrorOf(Draw("short", true)), "");
  EXPECT_EQ(Coins(), 10);
  EXPECT_EQ(Kept(), 1);

  // A try after the first finds the id claimed by a try that has yet to be answered: it does nothing.
  database.Run(
      "INSERT INTO requests (account, id, digest, at, reply) SELECT account, 'claimed', digest, at, '' "
      "FROM requests WHERE account = ?",
      ann.id);
  backend.EditAccount(ann.userId, [](Account& account) { account.coins = 30; });
  EXPECT_TRUE(Holds(Draw("claimed", true), R"({"error": "busy"})"));
  EXPECT_EQ(Coins(), 30);

  // Kept for a day, and forgotten after it.
  now += std::chrono::hours(25);
  backend.Tick(now);
  EXPECT_EQ(Kept(), 0);
}

}  // namespace
}  // namespace gemward::server
