// A commit whose answer is lost on the way back, at each kind of request that spends or pays: the player is
// told what the database did, and where that cannot be learnt, that it may have been done.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "databases/cutting_proxy.h"
#include "server/backend/backend_bench.h"
#include "server/backend/shop_content.h"
#include "server/backend/store/database.h"

namespace gemward::server {
namespace {

using Player = BackendBench::Player;
using Cut = CuttingProxy::Cut;

struct MoneyRequest {
  const char* name;
  // Readies the player for it, and gives what the request needs to know.
  std::function<Json(BackendBench&, const Player&)> prepare;
  std::function<Json(BackendBench&, const Player&, const Json& prepared)> send;
};

const MoneyRequest kRequests[] = {
    {"a pack bought with coins",
     [](BackendBench& bench, const Player& ann) {
       bench.backend.EditAccount(ann.userId, [](Account& account) { account.coins = 100; });
       return Json();
     },
     [](BackendBench& bench, const Player& ann, const Json&) {
       return bench.Event(
           ann, "Gacha",
           {{"purchaseType", 1}, {"drawCount", 2}, {"amount", 10}, {"paidCurrency", "20"}, {"id", 1}});
     }},
    {"a product bought with crystals",
     [](BackendBench& bench, const Player& ann) {
       bench.backend.EditAccount(ann.userId, [](Account& account) { account.crystals = 100; });
       return bench.Event(ann, "SHOP_GET_DATA", {{"shopIDs", JsonArray{Json("bundle")}}})
           .at("shopList")
           .at(0);
     },
     [](BackendBench& bench, const Player& ann, const Json& shop) {
       return bench.Event(ann, "SHOP_PRODUCT_PURCHASE",
                          {{"shopID", "bundle"},
                           {"recordID", shop.at("recordID")},
                           {"productID", 5},
                           {"isFree", 0},
                           {"currencyType", 2},
                           {"discountCode", "sale"}});
     }},
    {"a shop refreshed with crystals",
     [](BackendBench& bench, const Player& ann) {
       bench.backend.EditAccount(ann.userId, [](Account& account) { account.crystals = 100; });
       return bench.Event(ann, "SHOP_GET_DATA", {{"shopIDs", JsonArray{Json("daily")}}}).at("shopList").at(0);
     },
     [](BackendBench& bench, const Player& ann, const Json& shop) {
       return bench.Event(ann, "SHOP_REFRESH_V2",
                          {{"shopID", "daily"}, {"recordID", shop.at("recordID")}, {"rewardAD", 0}});
     }},
    {"a card crafted with dust",
     [](BackendBench& bench, const Player& ann) {
       bench.backend.EditAccount(ann.userId, [](Account& account) { account.dust = 100; });
       return Json();
     },
     [](BackendBench& bench, const Player& ann, const Json&) {
       return bench.Event(ann, "CraftCardByDust", {{"targetCardId", "r_1"}, {"targetCardRarity", 0}});
     }},
    {"gifts claimed", [](BackendBench&, const Player&) { return Json(); },
     [](BackendBench& bench, const Player& ann, const Json&) {
       return bench.Event(ann, "CLAIM_GIFT_AND_USERGIFT_V2",
                          {{"GIFTIDLIST", JsonArray{Json(1), Json(2)}}, {"USERGIFTIDLIST", JsonArray{}}});
     }},
    {"the day's login claimed", [](BackendBench&, const Player&) { return Json(); },
     [](BackendBench& bench, const Player& ann, const Json&) { return bench.Event(ann, "CLAIM_LOGIN"); }},
    {"a match's result",
     [](BackendBench& bench, const Player& ann) { return bench.StartMatch(ann, 2, "SinglePlay_1"); },
     [](BackendBench& bench, const Player& ann, const Json&) {
       return bench.Event(
           ann, "UpdatePlayerAfterBattle_2",
           {{"gameID", "SinglePlay_1"}, {"isWin", 1}, {"myChampID", "champ_0"}, {"silverCoin", 0}});
     }},
};

struct CutCase {
  const char* name;
  Cut cut;
  // Whether the database can be reached again at once, to ask what became of the commit.
  bool isReachable;
  // What the player is told.
  const char* error;
  bool isStored;
};

const CutCase kCuts[] = {
    // The commit was done: the request is answered as done.
    {"after the commit", Cut::AfterCommit, true, "", true},
    // It never got there: nothing was done, and the request runs again on a connection had anew.
    {"before the commit", Cut::BeforeCommit, true, "", true},
    // It was done, but the database cannot be asked: the player is told that it may have been.
    {"after the commit, unreachable", Cut::AfterCommit, false, "not confirmed", true},
};

// The requests that the account's book holds.
int BookedRequests(Database& database, int account) {
  Database::Statement query =
      database.Query("SELECT COUNT(DISTINCT request) FROM ledger WHERE account = ?", account);
  EXPECT_TRUE(query->Step());
  return query->Int(0);
}

TEST(LostCommitTest, EachMoneyRequestIsAnsweredByWhatTheDatabaseDid) {
  for (const MoneyRequest& request : kRequests) {
    for (const CutCase& cut : kCuts) {
      SCOPED_TRACE(fmt::format("{}, cut {}", request.name, cut.name));
      const std::string direct = PostgresTestDatabaseFor({});
      CuttingProxy proxy(direct);
      BackendBench bench({}, ShopOptions(), proxy.connection());
      const Player ann = bench.Guest();
      const Json prepared = request.prepare(bench, ann);
      Database database({}, direct);
      const int booked = BookedRequests(database, ann.id);

      proxy.Arm(cut.cut);
      // Learning what became of the commit takes one connection.
      proxy.Refuse(cut.isReachable ? 0 : 1);
      bench.requestId = protocol::NewSecret();
      const Json answer = request.send(bench, ann, prepared);
      EXPECT_EQ(proxy.cuts(), 1);
      EXPECT_EQ(ErrorOf(answer), cut.error);
      // Once whatever it did is stored, and never twice.
      EXPECT_EQ(BookedRequests(database, ann.id), booked + (cut.isStored ? 1 : 0));
      // The game sends it again under its id until an answer settles it: that answer is the first one's
      // where there was one, and whatever happened, the request was done once.
      bench.isSentAgain = true;
      const Json again = request.send(bench, ann, prepared);
      EXPECT_EQ(ErrorOf(again), "");
      if (cut.error[0] == 0) EXPECT_EQ(again, answer);
      EXPECT_EQ(BookedRequests(database, ann.id), booked + 1);
      bench.requestId.clear();
      bench.isSentAgain = false;
      // The backend goes on by itself, and the account read again shows what was done.
      EXPECT_EQ(ErrorOf(bench.Event(ann, "GetPlayerInfo")), "");
    }
  }
}

}  // namespace
}  // namespace gemward::server
