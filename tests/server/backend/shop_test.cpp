/*
 * Checks the card shop by sending a player's events and comparing the replies, balances and
 * records: pack draws, the silver box, buying rewards, rotating shops and cosmetics. ShopTest
 * holds one guest and wraps the events in short helpers; tests of refused requests compare State()
 * before and after. Shop() has to come before Buy or Refresh, since both send back the rotation id
 * from its reply. Tests of pauses and daily limits move the bench's clock. Separate tests cover
 * the text seed, the catalogue's checks and rarity weights, and requests cut short at each write.
 */
#include <fmt/format.h>

#include <map>
#include <random>

#include "server/backend/backend_bench.h"
#include "server/backend/crash_each_write.h"
#include "server/backend/events/shop_catalogue.h"
#include "server/backend/shop_content.h"
#include "server/backend/text_seed.h"

namespace gemward::server {
namespace {

using namespace std::chrono_literals;

// A crafted request, what it answered and the refusal that it should have had.
struct Crafted {
  std::string_view what;
  // Filled in while the array of cases is built, so the requests have all run, in list order,
  // before the loop looks at the first reply.
  Json reply;
  std::string_view error;
};

// Ann starts with 70 crystals, three r_1 and two r_2 of the sample decks.
class ShopTest : public testing::Test, public BackendBench {
 protected:
  ShopTest() : BackendBench({}, ShopOptions()) {}

  // The paid text is the price that the client claims, for the server to compare with its own. A
  // negative amount stands for the right number of cards, five a pack, so Draw(0, 3, "12") sends
  // 15; a test passes its own amount to send a mismatch. The kinds are 0 for crystals, 1 coins, 2
  // tickets, 3 dust, 4 silver coins and 5 an advert.
  Json Draw(int kind, int packs, std::string_view paid, int pool = 1, int amount = -1) {
    return Event(ann, "Gacha",
                 {{"purchaseType", kind},
                  {"drawCount", packs},
                  {"amount", amount < 0 ? packs * 5 : amount},
                  {"paidCurrency", paid},
                  {"id", pool}});
  }
  // Sets up balances without going through a shop event.
  void Give(const std::function<void(Account&)>& edit) { backend.EditAccount(ann.userId, edit); }
  // What a player has and what the shop remembers of them.
  Json State() {
    // The parts are asked for afresh on each call, so two results are equal only if the balances,
    // pack counts, silver box and shops stand as they were.
    return JsonObject{{"player", Record(ann)},
                      {"packs", Event(ann, "GetCardPackDetails")},
                      {"silver", Event(ann, "GetSilverCoinPool")},
                      {"shops", Event(ann, "SHOP_GET_DATA", {{"shopIDs", JsonArray()}})}};
  }
  Json Shop(std::string_view id) {
    // One shop is asked for, so the first entry is the answer. It also carries the recordID of the
    // running rotation, which Buy and Refresh need.
    return Event(ann, "SHOP_GET_DATA", {{"shopIDs", JsonArray{Json(id)}}}).at("shopList").at(0);
  }
  Json Buy(const Json& shop, int product, bool isFree, int currency, std::string_view code = "") {
    // Shop and rotation id come from the given reply and are not asked for again, so passing an
    // older reply plays a client that has missed a refresh. The currency is the number used as a
    // key in the product's prices; a proper free claim passes 0.
    return Event(ann, "SHOP_PRODUCT_PURCHASE",
                 {{"shopID", JsonView(shop)["shopData"]["id"].String()},
                  {"recordID", JsonView(shop)["recordID"].String()},
                  {"productID", product},
                  {"isFree", isFree ? 1 : 0},
                  {"currencyType", currency},
                  {"discountCode", code}});
  }
  Json Refresh(const Json& shop, bool byAdvert) {
    return Event(ann, "SHOP_REFRESH_V2",
                 {{"shopID", JsonView(shop)["shopData"]["id"].String()},
                  {"recordID", JsonView(shop)["recordID"].String()},
                  {"rewardAD", byAdvert ? 1 : 0}});
  }

  // Base classes are built before members, so the bench is ready when Guest runs here.
  Player ann = Guest();
};

// A player's draws follow from a text of their secret and a count: the engine seeded from it must give the
// numbers that std::seed_seq of its characters gave, for any length of text and for bytes above 127.
TEST(TextSeedTest, AnEngineDrawsWhatTheStandardSeedSequenceOfTheTextGave) {
  // The texts cover no characters at all, a single one, bytes whose char value may be negative,
  // and 700 characters. The last is longer than the 624 words of 32 bits that the engine asks for,
  // so the seeding has to run on past the output length to take in the whole text.
  const std::string texts[] = {
      "", "a", "12345678901234567890/0/draw", "35128/7/daily", "caf\xc3\xa9/\xff\x80", std::string(700, 'x')};
  for (const std::string& text : texts) {
    std::seed_seq standard(text.begin(), text.end());
    std::mt19937_64 expected(standard);
    TextSeed seed(text);
    std::mt19937_64 drawn(seed);
    // The engine holds 312 numbers, so 2000 draws renew its state several times and a difference
    // in a seeded word has room to show.
    for (int draw = 0; draw < 2000; ++draw) ASSERT_EQ(drawn(), expected()) << text << " at " << draw;
  }
  // Other engines ask for other lengths of state.
  for (const std::string& text : {std::string("b"), std::string("salt/1/shop")}) {
    std::seed_seq standard(text.begin(), text.end());
    std::mt19937 expected(standard);
    TextSeed seed(text);
    std::mt19937 drawn(seed);
    for (int draw = 0; draw < 100; ++draw) ASSERT_EQ(drawn(), expected()) << text;
    // Both engines above ask for 624 words. Five words are a far shorter output, for which the
    // standard algorithm mixes at other offsets, so this reaches a case that the engines do not.
    std::array<uint32_t, 5> few{}, standardFew{};
    seed.generate(few.begin(), few.end());
    standard.generate(standardFew.begin(), standardFew.end());
    EXPECT_EQ(few, standardFew) << text;
  }
}

TEST_F(ShopTest, ThePackListShowsEachPoolWithThePlayersRecordButNotTheSilverPool) {
  const Json packs = Event(ann, "GetCardPackDetails");
  EXPECT_TRUE(Holds(packs.at("pack0"), R"({"id": 1, "packId": 1, "coinPrice": 10, "hasDrawAllCard": false,
                                           "packRecordData": {"count": 0, "rewardGained": []}})"));
  // The list tells the price and the player's record, but not which cards the pool draws from.
  EXPECT_FALSE(JsonView(packs)["pack0"].Has("cards"));
  EXPECT_TRUE(Holds(packs.at("pack1"), R"({"id": 2, "packId": 1, "ticketId": 7})"));
  EXPECT_TRUE(Holds(packs.at("pack2"), R"({"id": 3})"));
  EXPECT_FALSE(JsonView(packs).Has("pack3"));
  // The content names a limit for key 0 alone; the reply fills keys 1 to 4 with zero.
  EXPECT_TRUE(Holds(packs, R"({"dailyDiscountDraw": {"0": 0, "1": 0, "2": 0, "3": 0, "4": 0},
                               "dailyDiscountDrawLimit": {"0": 1, "1": 0, "2": 0, "3": 0, "4": 0}})"));
  EXPECT_TRUE(Holds(
      Event(ann, "GetSilverCoinPool"),
      R"({"dailyDrawCount": 0, "dailyDrawLimit": 2, "hasDrawAllCard": false, "nextRewardADDrawTime": 0})"));
}

TEST_F(ShopTest, ADrawChargesTheServersPriceAndTurnsCopiesBeyondTheLimitIntoDust) {
  // The first crystal pack of the day is at the discount: 2 + 5 + 5.
  const Json drawn = Draw(0, 3, "12");
  ASSERT_EQ(ErrorOf(drawn), "");
  EXPECT_TRUE(Holds(drawn, R"({"updatedCurrency": 58, "drawCount": 3, "purchaseType": 0, "poolID": "1"})"));
  const JsonView reply(drawn);
  ASSERT_EQ(reply["gachaResult"].Items().size(), 15u);
  // The tally starts from the sample decks and follows the reply card by card. As r_1 is already
  // at three, each one drawn pays 5; with r_2 at two, draws of r_2, r_2 and r_1 pay 0, 20 and 5.
  std::map<std::string, int> copies{{"r_1", 3}, {"r_2", 2}};
  int dust = 0;
  for (size_t card = 0; card < 15; ++card) {
    const std::string id = reply["gachaResult"].At(card).String();
    const int given = reply["dustList"].At(card).Int();
    // A third copy of a rare is kept; every further copy is 5 dust for a common and 20 for a rare.
    EXPECT_EQ(given, copies[id] >= 3 ? (id == "r_1" ? 5 : 20) : 0) << id;
    // Capped at three, because a surplus copy became dust and was not kept.
    copies[id] = std::min(copies[id] + 1, 3);
    dust += given;
  }
  // The sum is the whole balance because the account starts without dust, and the limit of 1000 is
  // out of reach: at most the first r_2 is kept and fourteen more pay 20 each, which is 280.
  EXPECT_EQ(reply["updatedDust"].Int(), dust);
  EXPECT_TRUE(Holds(Record(ann), R"({"crystal": 58, "playerOwnedCards": {"r_1": 3, "r_2": 3}})"));
  EXPECT_TRUE(Holds(Event(ann, "GetCardPackDetails").at("pack0"),
                    R"({"packRecordData": {"count": 3, "rewardGained": []}})"));

  // The discount is spent for the day, and back on the next.
  EXPECT_EQ(ErrorOf(Draw(0, 1, "2")), "wrong price");
  // 58 less the full price of 5 is 53, so the refused draw took nothing. A day later the discount
  // price of 2 brings it to 51.
  EXPECT_TRUE(Holds(Draw(0, 1, "5"), R"({"updatedCurrency": 53})"));
  now += 24h;
  EXPECT_TRUE(Holds(Draw(0, 1, "2"), R"({"updatedCurrency": 51})"));
}

TEST_F(ShopTest, CraftedDrawsAreRefusedAndChangeNothing) {
  // Fifteen dust would pay for one pack of pool 3, so that case is refused for not being a full
  // step of two packs and not for the balance. Six packs would cost 60 and still answer "sold
  // out", which shows that the limit of four is checked before the balance.
  Give([](Account& account) { account.dust = 15; });
  ASSERT_EQ(ErrorOf(Event(ann, "GetSilverCoinPool")), "");
  const Json before = State();
  const Crafted cases[] = {
      {"a lower price", Draw(1, 1, "1"), "wrong price"},
      {"a price that is no number", Draw(1, 1, "ten"), "wrong price"},
      {"more cards than the packs hold", Draw(1, 1, "10", 1, 50), "bad request"},
      {"a currency that the pool does not take", Draw(3, 1, "10"), "not sold for that"},
      {"more than the balance", Draw(1, 1, "10"), "not enough currency"},
      {"part of a step of packs", Draw(3, 1, "10", 3), "bad request"},
      {"beyond the buy limit", Draw(3, 6, "60", 3), "sold out"},
      {"a ticket that the player lacks", Draw(2, 1, "1", 2), "not enough currency"},
      {"an advert draw from a pool without", Draw(5, 2, "0", 3), "no free draw"},
      {"an advert draw of two packs", Draw(5, 2, "0", 100), "no free draw"},
      {"silver coins for a pack of the list", Draw(4, 1, "10", 1), "not sold for that"},
      {"an unknown pool", Draw(1, 1, "10", 9), "no such pack"},
      {"more packs than one purchase opens", Draw(1, 11, "110"), "bad request"},
  };
  for (const auto& crafted : cases) EXPECT_EQ(ErrorOf(crafted.reply), crafted.error) << crafted.what;
  // One comparison serves the whole list: had a refused request charged, counted or given
  // something, the two states would differ.
  EXPECT_EQ(State(), before);
}

TEST_F(ShopTest, TheSilverBoxKeepsItsDailyLimitAndItsAdvertPause) {
  Give([](Account& account) { account.silverCoins = 100; });
  // The box draws from Blue cards and b_1 is the only one, so a single pack completes it. One of
  // the two daily draws is still left, which makes the next refusal the work of
  // disableWhenDrawAllCard and not of the limit.
  EXPECT_TRUE(Holds(Draw(4, 1, "10", 100),
                    R"({"updatedCurrency": 90, "updatedSilverCoinDrawCount": 1, "isAllDrawn": true})"));
  // Owning every card of the box closes it.
  EXPECT_EQ(ErrorOf(Draw(4, 1, "10", 100)), "all drawn");
  EXPECT_TRUE(Holds(Event(ann, "GetSilverCoinPool"), R"({"dailyDrawCount": 1, "hasDrawAllCard": true})"));
}

// The day's limit counts the silver draws that coins pay for; a free draw for an advert is held back by its
// pause alone, also once no paid draw is left.
TEST(SilverBoxLimitTest, AnAdvertDrawIsNotAmongTheDaysSilverDraws) {
  BackendOptions options = ShopOptions();
  // Without this flag the box stays open once b_1 is owned, so the later draws are decided by the
  // daily limit and the advert pause.
  options.content->as_object()["shop"].as_object()["silver"].as_object()["pool"].as_object().erase(
      "disableWhenDrawAllCard");
  BackendBench bench({}, std::move(options));
  const BackendBench::Player ann = bench.Guest();
  bench.backend.EditAccount(ann.userId, [](Account& account) { account.silverCoins = 40; });
  const auto draw = [&](int kind, int packs, std::string_view paid) {
    return bench.Event(ann, "Gacha",
                       {{"purchaseType", kind},
                        {"drawCount", packs},
                        {"amount", packs * 5},
                        {"paidCurrency", paid},
                        {"id", 100}});
  };
  // One request of two packs counts as two daily draws and uses up the limit. The 20 coins left
  // would pay for another pack, so the next refusal is not about money.
  EXPECT_TRUE(Holds(draw(4, 2, "20"), R"({"updatedCurrency": 20, "updatedSilverCoinDrawCount": 2})"));
  EXPECT_EQ(ErrorOf(draw(4, 1, "10")), "no draws left today");
  EXPECT_TRUE(Holds(draw(5, 1, "0"), R"({"updatedCurrency": 20, "updatedSilverCoinDrawCount": 2})"));
  EXPECT_EQ(ErrorOf(draw(5, 1, "0")), "too soon");
  EXPECT_TRUE(Holds(bench.Event(ann, "GetSilverCoinPool"), R"({"dailyDrawCount": 2, "dailyDrawLimit": 2})"));
}

TEST_F(ShopTest, AnAdvertDrawWaitsForItsPauseAndCostsNothing) {
  Give([](Account& account) { account.silverCoins = 30; });
  // Kind 5 has to claim a price of 0. Claiming the pool's crystal price of 5 is refused and starts
  // no pause, as the next draw still goes through.
  EXPECT_EQ(ErrorOf(Draw(5, 1, "5")), "no free draw");
  const Json first = Draw(5, 1, "0");
  // The bench's clock stands at 1000000000 and the pause of 60 seconds is added to the time of the
  // draw. The updatedCurrency of an advert draw reports silver coins, although this pack comes
  // from pool 1.
  EXPECT_TRUE(
      Holds(first, R"({"updatedCurrency": 30, "nextRewardADDrawTime": 1000000060, "purchaseType": 5})"));
  EXPECT_EQ(JsonView(first)["gachaResult"].Items().size(), 5u);
  const Json before = State();
  EXPECT_EQ(ErrorOf(Draw(5, 1, "0")), "too soon");
  EXPECT_EQ(State(), before);
  // The pause belongs to the player and not to a pool: the draw from pool 1 holds back the silver
  // box as well.
  EXPECT_TRUE(Holds(Event(ann, "GetSilverCoinPool"), R"({"nextRewardADDrawTime": 1000000060})"));
  // Exactly 60 seconds are enough, so the reported time is the first at which a draw is allowed
  // again.
  now += 60s;
  EXPECT_EQ(ErrorOf(Draw(5, 1, "0")), "");
  EXPECT_TRUE(Holds(Record(ann), R"({"silverCoin": 30, "crystal": 70})"));
}

TEST_F(ShopTest, ARewardForBuyingPaysOnceAndOnlyWhatItOffers) {
  // The poolID here is the packId of the page and not the id that Draw sends: the loop reward of
  // pool 3 is claimed under "2". The rewardNum is the pack count that earns the reward, or -1 for
  // the loop reward, and the rarity has to be that of the card.
  const auto claim = [&](std::string_view card, int rewardNum, std::string_view pool, int rarity) {
    return Event(ann, "GetCardReward",
                 {{"cardId", card}, {"rewardNum", rewardNum}, {"poolID", pool}, {"rarity", rarity}});
  };
  EXPECT_EQ(ErrorOf(claim("r_3", 2, "1", 4)), "not reached");
  Give([](Account& account) { account.coins = 20; });
  ASSERT_EQ(ErrorOf(Draw(1, 2, "20")), "");
  // With two packs bought the reward is due, so each refusal comes from the one field that is
  // wrong: the rarity of r_3, a card that the reward does not give, and a pack count that has no
  // reward.
  EXPECT_EQ(ErrorOf(claim("r_3", 2, "1", 0)), "bad request");
  EXPECT_EQ(ErrorOf(claim("r_2", 2, "1", 1)), "not offered");
  EXPECT_EQ(ErrorOf(claim("r_3", 3, "1", 4)), "no such reward");
  EXPECT_TRUE(Holds(claim("r_3", 2, "1", 4), R"({"cardId": "r_3", "addedDust": 0})"));
  EXPECT_EQ(ErrorOf(claim("r_3", 2, "1", 4)), "already claimed");
  // A single copy shows that neither the refused claims nor the repeated one gave a card.
  EXPECT_EQ(Record(ann).at("playerOwnedCards").at("r_3"), 1);

  // The loop reward of the second page pays once, its most, however many packs follow.
  Give([](Account& account) { account.dust = 40; });
  // Four packs spend the 40 dust and reach the buy limit. They also pass the interval of 2 twice,
  // but a max of 1 leaves only one reward to claim.
  ASSERT_EQ(ErrorOf(Draw(3, 4, "40", 3)), "");
  EXPECT_TRUE(Holds(claim("r_3", -1, "2", 4), R"({"addedDust": 0})"));
  EXPECT_EQ(ErrorOf(claim("r_3", -1, "2", 4)), "not reached");
  EXPECT_TRUE(Holds(Event(ann, "GetCardPackDetails").at("pack2"),
                    R"({"packRecordData": {"count": 4, "rewardGained": [-1]}})"));
}

TEST_F(ShopTest, TheDailyShopSellsItsRotationAndRefusesCraftedPurchases) {
  Give([](Account& account) { account.coins = 100; });
  const Json shop = Shop("daily");
  const JsonView pools = JsonView(shop)["record"];
  ASSERT_TRUE(pools["freePool"].Has("1"));
  ASSERT_EQ(pools["normalPool"].Entries().size(), 2u);
  // Two of the products 2, 3 and 4 are in the rotation, and the test does not assume which, so it
  // reads them from the reply. With 2 and 4 on offer, missing becomes 3.
  const int offered = std::stoi(std::string(pools["normalPool"].Entries().at(0).first));
  const int missing = pools["normalPool"].Has("2") ? (pools["normalPool"].Has("3") ? 4 : 3) : 2;

  const Json before = State();
  // A hundred coins cover the coin prices of this shop, so no case here turns on the balance. The
  // made-up rotation daily.0.0 names the right shop and its free product, which leaves the
  // recordID as the reason for the refusal.
  const Crafted cases[] = {
      {"a product of no rotation", Buy(shop, missing, false, 3), "not on sale"},
      {"a free claim of a paid product", Buy(shop, offered, true, 0), "not on sale"},
      {"a paid purchase of a free product", Buy(shop, 1, false, 3), "not on sale"},
      {"a currency that is not offered", Buy(shop, offered, false, 5), "not sold for that"},
      {"a discount that the shop has not", Buy(shop, offered, false, 3, "sale"), "old discount"},
      {"a free claim that names a currency", Buy(shop, 1, true, 3), "bad request"},
      {"a rotation that has ended",
       Buy(ParseJson(R"({"shopData": {"id": "daily"}, "recordID": "daily.0.0"})").value(), 1, true, 0),
       "old rotation"},
      {"an advert refresh of a shop without", Refresh(Shop("bundle"), true), "no advert refresh"},
  };
  for (const auto& crafted : cases) EXPECT_EQ(ErrorOf(crafted.reply), crafted.error) << crafted.what;
  EXPECT_EQ(State(), before);

  const Json claimed = Buy(shop, 1, true, 0);
  // Nothing was paid, so updatedCurrency is -1 and not a balance. The 5 Gold is added to the
  // coins, which go from 100 to 105.
  EXPECT_TRUE(Holds(
      claimed,
      R"({"updatedCurrency": -1, "productID": 1, "items": [{"id": 0, "itemtype": 2, "itemID": 0, "itemInfo": "", "quantity": 5}]})"));
  EXPECT_TRUE(Holds(claimed.at("shop").at("record").at("freePool").at("1"), R"({"buyCount": 1})"));
  EXPECT_EQ(ErrorOf(Buy(shop, 1, true, 0)), "sold out");
  EXPECT_TRUE(Holds(Record(ann), R"({"coin": 105})"));
}

TEST_F(ShopTest, ARefreshCostsItsPriceOrWaitsForItsAdvertAndEndsTheOldRotation) {
  const Json shop = Shop("daily");
  // The refresh price of 5 in "Diamond" is taken from the crystals: 70 becomes 65.
  const Json refreshed = Refresh(shop, false);
  EXPECT_TRUE(Holds(refreshed, R"({"updatedCurrency": 65, "isRewardAD": false})"));
  EXPECT_TRUE(Holds(refreshed.at("shop").at("shopData"), R"({"payRefreshCount": 1})"));
  EXPECT_NE(refreshed.at("shop").at("recordID"), shop.at("recordID"));
  // The old rotation can no longer be bought from or refreshed.
  EXPECT_EQ(ErrorOf(Buy(shop, 1, true, 0)), "old rotation");
  // The newest rotation is passed here, so this refusal is about the limit of one paid refresh and
  // not about an old rotation.
  EXPECT_EQ(ErrorOf(Refresh(refreshed.at("shop"), false)), "no refresh left");

  // An advert refresh is not held back by the spent paid limit and costs no crystals. It starts a
  // pause of its own, 100 seconds in this shop.
  const Json byAdvert = Refresh(refreshed.at("shop"), true);
  EXPECT_TRUE(Holds(byAdvert, R"({"isRewardAD": true})"));
  EXPECT_TRUE(Holds(byAdvert.at("shop"), R"({"nextRewardADShopRefreshTime": 1000000100})"));
  EXPECT_EQ(ErrorOf(Refresh(byAdvert.at("shop"), true)), "too soon");
  EXPECT_TRUE(Holds(Record(ann), R"({"crystal": 65})"));

  // A new server day brings a new rotation and the paid refresh back.
  now += 24h;
  // Asking for the shop is enough to bring in the new rotation; no refresh is sent.
  const Json tomorrow = Shop("daily");
  EXPECT_NE(tomorrow.at("recordID"), byAdvert.at("shop").at("recordID"));
  EXPECT_TRUE(Holds(tomorrow.at("shopData"), R"({"payRefreshCount": 0})"));
  EXPECT_EQ(ErrorOf(Buy(byAdvert.at("shop"), 1, true, 0)), "old rotation");
}

TEST_F(ShopTest, ABundleSellsAtItsDiscountWhileTheCodeStands) {
  const Json bundle = Shop("bundle");
  // A paid product counts its purchases under each currency, here key 2 for crystals, while the
  // free pool of the daily shop holds buyCount directly under the product.
  EXPECT_TRUE(Holds(bundle.at("record").at("normalPool").at("5"), R"({"2": {"buyCount": 0}})"));
  // The 70 crystals would cover even the full price of 20, but a purchase that leaves out this
  // shop's code is refused.
  EXPECT_EQ(ErrorOf(Buy(bundle, 5, false, 2)), "old discount");
  // With the code the price is the discounted 10, which leaves 60 crystals.
  const Json bought = Buy(bundle, 5, false, 2, "sale");
  EXPECT_TRUE(Holds(
      bought,
      R"({"updatedCurrency": 60, "updateRecord": 1, "items": [{"id": 0, "itemtype": 3, "itemID": 7, "itemInfo": "", "quantity": 2}]})"));
  EXPECT_EQ(ErrorOf(Buy(bundle, 5, false, 2, "sale")), "sold out");
  EXPECT_TRUE(Holds(Record(ann), R"({"crystal": 60})"));
  // Owned items are grouped by item type and then by item id: two tickets of id 7 under type 3.
  EXPECT_EQ(Record(ann).at("ownedItem").at("3"), ParseJson(R"({"7": 2})").value());
  // Tickets pay for the ticket pool of the first page.
  EXPECT_TRUE(Holds(Draw(2, 2, "2", 2), R"({"updatedCurrency": 0, "ticketID": 7})"));
}

TEST_F(ShopTest, TheNewContentCheckComparesWithWhatTheDeviceHasSeen) {
  // The device reports what it last saw: packs by packId, bundles by product id as text, and icons
  // as a mere count. The default of 2 matches products 6 and 7 of the icon shop.
  const auto check = [&](JsonArray packs, JsonArray bundles, int icons = 2) {
    return Event(ann, "SHOP_NEW_CONTENT_CHECK",
                 {{"emoteCount", 0},
                  {"iconCount", icons},
                  {"cardBackCount", 0},
                  {"packList", std::move(packs)},
                  {"crystalList", JsonArray()},
                  {"bundleList", std::move(bundles)}});
  };
  const Json daily = Shop("daily");
  EXPECT_TRUE(Holds(check({1, 2}, {"5"}), R"({"new": 0})"));
  // The daily shop is reported by its rotation id, the same one that SHOP_GET_DATA gives.
  EXPECT_EQ(check({1, 2}, {"5"}).at("recordList").at("daily"), daily.at("recordID"));
  EXPECT_TRUE(Holds(check({1}, {"5"}), R"({"new": 1})"));
  EXPECT_TRUE(Holds(check({1, 2}, {}), R"({"new": 1})"));
  // A counted shop is new while it lists more than the device last saw.
  EXPECT_TRUE(Holds(check({1, 2}, {"5"}, 1), R"({"new": 1})"));
}

TEST_F(ShopTest, ACosmeticIsSoldOnceAndThenHeld) {
  Give([](Account& account) { account.coins = 20; });
  const Json bought = Buy(Shop("icon"), 6, false, 3);
  EXPECT_TRUE(Holds(
      bought,
      R"({"updatedCurrency": 16, "items": [{"id": 0, "itemtype": 9, "itemID": 9, "itemInfo": "", "quantity": 1}]})"));
  EXPECT_EQ(Record(ann).at("ownedItem").at("9"), ParseJson(R"({"9": 1})").value());

  // Without a limit of its own it is still not sold again, but a product that gives more than it is.
  const Json before = State();
  // Product 6 gives nothing but the icon already held, so it is refused although 16 coins would
  // pay for it.
  EXPECT_EQ(ErrorOf(Buy(Shop("icon"), 6, false, 3)), "owned");
  EXPECT_EQ(State(), before);
  // 16 less the price of 4 is 12: the one Gold that product 7 gives is not part of the balance
  // reported here.
  EXPECT_TRUE(Holds(Buy(Shop("icon"), 7, false, 3), R"({"updatedCurrency": 12})"));
}

// The game asks for five cards a pack: a catalogue of another size would refuse every pack that it sells.
TEST(ShopContentTest, APackSizeThatTheGameCannotAskForIsRefusedAtTheStart) {
  const Json cards = ParseJson(kShopCards).value();
  // These rarity numbers have to agree with the words in the card list: Common is 0, Rare 1 and
  // Legendary 4.
  std::map<std::string, CardRule> rules;
  for (const auto& [id, rarity] :
       {std::pair("r_1", 0), std::pair("r_2", 1), std::pair("r_3", 4), std::pair("b_1", 0)})
    rules[id] = {.rarity = rarity, .collectable = true};
  Json shop = ParseJson(kSmallShop).value();
  // The unchanged content is accepted first, so the refusals below come from the size alone.
  EXPECT_EQ(ShopCatalogue(shop, cards, rules).cardsPerPack, 5);
  for (const int size : {4, 6, 0}) {
    shop.as_object()["cardsPerPack"] = size;
    EXPECT_THAT([&] { ShopCatalogue(shop, cards, rules); },
                testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr(
                    fmt::format("cardsPerPack: {}, but the game always asks for 5 cards a pack", size))));
  }
}

// Many packs of a pool of six rarities: each rarity comes as often as its weight says, and nobody keeps more
// copies of a card than a deck may hold.
TEST(ShopDrawTest, DrawsFollowTheRarityWeights) {
  const Json cards = ParseJson(R"([
    {"cardId": "c", "nature": "Red", "rarity": "Common"}, {"cardId": "r", "nature": "Red", "rarity": "Rare"},
    {"cardId": "s", "nature": "Red", "rarity": "SuperRare"}, {"cardId": "u", "nature": "Red", "rarity": "UltraRare"},
    {"cardId": "l", "nature": "Red", "rarity": "Legendary"}, {"cardId": "m", "nature": "Red", "rarity": "Mythic"},
    {"cardId": "c2", "nature": "Red", "rarity": "Common"}])")
                         .value();
  // The six weights of the listed pool add up to 100, so each is also the percentage of cards
  // expected of its rarity. Here cardsPerPack is left out, which the catalogue accepts.
  const Json shop = ParseJson(R"({"pools": [{"id": 1, "packId": 1, "cards": {"natures": ["Red"]},
    "weights": {"Common": 64, "Rare": 24, "SuperRare": 8, "UltraRare": 3, "Legendary": 0.8, "Mythic": 0.2}}],
    "silver": {"pool": {"id": 2, "silverPrice": 1, "cards": {"natures": ["Red"]}, "weights": {"Common": 1}}}})")
                        .value();
  std::map<std::string, CardRule> rules;
  // The right side is evaluated before the key is inserted, so rarities follow the list order: c
  // gets 0, m gets 5, and c2, the seventh, gets 6 % 6 = 0 and is a second Common. Moving a card
  // within the list changes its rarity.
  for (const JsonView card : JsonView(cards).Items())
    rules[card["cardId"].String()] = {.rarity = static_cast<int>(rules.size() % 6), .collectable = true};
  const ShopCatalogue catalogue(shop, cards, rules);
  // A fixed seed gives the same counts on each run of a build, so the test does not pass or fail
  // by luck.
  std::mt19937_64 random(7);
  // Counting by first letter puts c and c2 together, because 64 is the weight of the rarity and is
  // shared by its cards.
  std::map<char, int> counts;
  constexpr int kPacks = 20'000;
  for (int pack = 0; pack < kPacks; ++pack)
    for (const std::string& card : catalogue.pools.at(0).DrawPack(random, 5)) ++counts[card[0]];
  const std::map<char, double> weights{{'c', 64}, {'r', 24}, {'s', 8}, {'u', 3}, {'l', 0.8}, {'m', 0.2}};
  // 20,000 packs of five are 100,000 cards, so 64,000 commons would come out at exactly 64. The
  // tolerance is one percentage point.
  for (const auto& [rarity, weight] : weights)
    EXPECT_NEAR(100.0 * counts[rarity] / (kPacks * 5), weight, 1.0) << rarity;
}

TEST_F(ShopTest, ManyDrawsKeepNoCardBeyondTheCopyLimit) {
  // Exactly enough for 2,000 draws of ten packs at 10 coins each, which is why the balance ends at
  // 0.
  Give([](Account& account) { account.coins = 200'000; });
  std::map<std::string, int> drawn;
  for (int draw = 0; draw < 2'000; ++draw) {
    const Json reply = Draw(1, 10, "100");
    ASSERT_EQ(ErrorOf(reply), "");
    for (const std::string& card : JsonView(reply)["gachaResult"].Strings()) ++drawn[card];
  }
  const double rares = drawn["r_2"];
  // Common and Rare weigh the same in pool 1, so about half of the 100,000 cards are r_2. The
  // standard deviation of that share is about 0.16 points, so the tolerance of 1 is more than six
  // times as wide.
  EXPECT_NEAR(100 * rares / 100'000, 50, 1.0);
  const Json record = Record(ann);
  for (const auto& [card, copies] : JsonView(record)["playerOwnedCards"].Entries())
    EXPECT_LE(copies.Int(), 3) << card;
  // The surplus copies are worth far more than 1000 dust, so the balance stops at the dustLimit of
  // the content.
  EXPECT_TRUE(Holds(Record(ann), R"({"coin": 0, "dust": 1000})"));
}

// A draw and a purchase each change balances, cards and the shop's records in one transaction: a crash at any
// of their writes leaves all of it or none.
TEST(ShopDurabilityTest, ADrawAndAPurchaseAreWholeOrAbsentAfterACrash) {
  // The same device id in prepare and request brings back the same guest, with the balance and
  // records that prepare left.
  const std::string deviceId = protocol::NewSecret();
  const auto signIn = [&](BackendBench& bench) {
    BackendBench::Player ann = bench.Guest(deviceId);
    bench.backend.EditAccount(ann.userId, [](Account& account) { account.coins = 100; });
    return ann;
  };
  // The first draw gives the player the secret that their draws follow.
  const auto drawOnce = [](BackendBench& bench, const BackendBench::Player& ann) {
    return bench.Event(
        ann, "Gacha",
        {{"purchaseType", 1}, {"drawCount", 2}, {"amount", 10}, {"paidCurrency", "20"}, {"id", 1}});
  };
  EXPECT_GE(
      CrashAtEachWrite(
          {.prepare = [&](BackendBench& bench) { EXPECT_EQ(ErrorOf(drawOnce(bench, signIn(bench))), ""); },
           .request =
               [&](BackendBench& bench, const std::function<void()>& arm) {
                 // Guest and not signIn, which would set the coins to 100 again. The prepared draw
                 // left 80, enough for this one at 20.
                 const BackendBench::Player ann = bench.Guest(deviceId);
                 // Armed after the sign-in, so that the writes of Guest are not among those cut
                 // short.
                 arm();
                 EXPECT_EQ(ErrorOf(drawOnce(bench, ann)), "");
               },
           .options = ShopOptions}),
      6);

  // Declared outside both lambdas because request has to send the recordID that prepare received.
  Json shop;
  EXPECT_GE(
      CrashAtEachWrite({.prepare =
                            [&](BackendBench& bench) {
                              const BackendBench::Player ann = signIn(bench);
                              shop =
                                  bench.Event(ann, "SHOP_GET_DATA", {{"shopIDs", JsonArray{Json("bundle")}}})
                                      .at("shopList")
                                      .at(0);
                            },
                        .request =
                            [&](BackendBench& bench, const std::function<void()>& arm) {
                              const BackendBench::Player ann = bench.Guest(deviceId);
                              arm();
                              EXPECT_EQ(ErrorOf(bench.Event(ann, "SHOP_PRODUCT_PURCHASE",
                                                            {{"shopID", "bundle"},
                                                             {"recordID", shop.at("recordID")},
                                                             {"productID", 5},
                                                             {"isFree", 0},
                                                             {"currencyType", 2},
                                                             {"discountCode", "sale"}})),
                                        "");
                            },
                        .options = ShopOptions}),
      6);
}

// A refresh and a claimed reward for buying, cut short at each of their writes, are whole or absent too.
TEST(ShopDurabilityTest, ARefreshAndARewardClaimAreWholeOrAbsentAfterACrash) {
  const std::string deviceId = protocol::NewSecret();
  Json daily;
  EXPECT_GE(CrashAtEachWrite(
                {.prepare =
                     [&](BackendBench& bench) {
                       const BackendBench::Player ann = bench.Guest(deviceId);
                       // Asking for the shop first fixes the rotation that the request then ends.
                       // The starting crystals cover the price of 5, so no balance is set.
                       daily = bench.Event(ann, "SHOP_GET_DATA", {{"shopIDs", JsonArray{Json("daily")}}})
                                   .at("shopList")
                                   .at(0);
                     },
                 .request =
                     [&](BackendBench& bench, const std::function<void()>& arm) {
                       const BackendBench::Player ann = bench.Guest(deviceId);
                       arm();
                       EXPECT_EQ(
                           ErrorOf(bench.Event(
                               ann, "SHOP_REFRESH_V2",
                               {{"shopID", "daily"}, {"recordID", daily.at("recordID")}, {"rewardAD", 0}})),
                           "");
                     },
                 .options = ShopOptions}),
            4);

  const std::string claimant = protocol::NewSecret();
  EXPECT_GE(CrashAtEachWrite(
                {.prepare =
                     [&](BackendBench& bench) {
                       const BackendBench::Player bo = bench.Guest(claimant);
                       bench.backend.EditAccount(bo.userId, [](Account& account) { account.coins = 20; });
                       // Twenty coins buy exactly the two packs at which pool 1 offers r_3, so the
                       // request finds a reward that is due and not yet claimed.
                       EXPECT_EQ(ErrorOf(bench.Event(bo, "Gacha",
                                                     {{"purchaseType", 1},
                                                      {"drawCount", 2},
                                                      {"amount", 10},
                                                      {"paidCurrency", "20"},
                                                      {"id", 1}})),
                                 "");
                     },
                 .request =
                     [&](BackendBench& bench, const std::function<void()>& arm) {
                       const BackendBench::Player bo = bench.Guest(claimant);
                       arm();
                       EXPECT_EQ(ErrorOf(bench.Event(
                                     bo, "GetCardReward",
                                     {{"cardId", "r_3"}, {"rewardNum", 2}, {"poolID", "1"}, {"rarity", 4}})),
                                 "");
                     },
                 .options = ShopOptions}),
            4);
}

// On the first-run road's shop step the ticket draw also records the next step; elsewhere on the road, and
// past it, a draw leaves the step as it stands.
TEST_F(ShopTest, ATicketDrawOnTheShopStepOfTheFirstRunRoadRecordsTheNextStepWithIt) {
  // The step goes from 5 to 8 and not simply up by one, while 3 and 10 have to come back
  // unchanged.
  for (const auto& [state, after] : {std::pair(5, 8), std::pair(3, 3), std::pair(10, 10)}) {
    // A new guest for each round, because the bundle sells once to a player. The helpers act for
    // ann, so replacing it redirects them all.
    ann = Guest();
    EXPECT_EQ(ErrorOf(Buy(Shop("bundle"), 5, false, 2, "sale")), "");
    // Set after the purchase, so the ticket draw is the first shop event that the player sends on
    // this step.
    Give([state](Account& account) { account.tutorialState = state; });
    EXPECT_EQ(ErrorOf(Draw(2, 1, "1", 2)), "");
    EXPECT_EQ(Record(ann).at("tutorialState"), after) << state;
  }
  // A refused draw leaves it too.
  ann = Guest();
  // This guest has bought no bundle and holds no ticket, so the same draw is refused while the
  // player stands on the shop step.
  Give([](Account& account) { account.tutorialState = 5; });
  EXPECT_NE(ErrorOf(Draw(2, 1, "1", 2)), "");
  EXPECT_EQ(Record(ann).at("tutorialState"), 5);
}

// The first-run road's step goes with the ticket that its draw spends, or stays with it.
TEST(ShopDurabilityTest, TheFirstRunRoadsTicketDrawAndItsStepAreWholeOrAbsentAfterACrash) {
  const std::string deviceId = protocol::NewSecret();
  const auto ticketDraw = [](BackendBench& bench, const BackendBench::Player& ann) {
    return bench.Event(
        ann, "Gacha",
        {{"purchaseType", 2}, {"drawCount", 1}, {"amount", 5}, {"paidCurrency", "1"}, {"id", 2}});
  };
  EXPECT_GE(
      CrashAtEachWrite({.prepare =
                            [&](BackendBench& bench) {
                              const BackendBench::Player ann = bench.Guest(deviceId);
                              // The draw needs a ticket, and the bundle is what sells them: 10
                              // crystals for two, of which the draw spends one.
                              const Json bundle =
                                  bench.Event(ann, "SHOP_GET_DATA", {{"shopIDs", JsonArray{Json("bundle")}}})
                                      .at("shopList")
                                      .at(0);
                              EXPECT_EQ(ErrorOf(bench.Event(ann, "SHOP_PRODUCT_PURCHASE",
                                                            {{"shopID", "bundle"},
                                                             {"recordID", bundle.at("recordID")},
                                                             {"productID", 5},
                                                             {"isFree", 0},
                                                             {"currencyType", 2},
                                                             {"discountCode", "sale"}})),
                                        "");
                              // Placing the player on the shop step gives the request two changes
                              // to keep together: the ticket spent and the move from 5 to 8.
                              bench.backend.EditAccount(ann.userId,
                                                        [](Account& account) { account.tutorialState = 5; });
                            },
                        .request =
                            [&](BackendBench& bench, const std::function<void()>& arm) {
                              // Signing in by the device id finds the tickets and the step that
                              // prepare left; arming follows, so the draw is what gets cut short.
                              const BackendBench::Player ann = bench.Guest(deviceId);
                              arm();
                              EXPECT_EQ(ErrorOf(ticketDraw(bench, ann)), "");
                            },
                        .options = ShopOptions}),
      3);
}

}  // namespace
}  // namespace gemward::server
