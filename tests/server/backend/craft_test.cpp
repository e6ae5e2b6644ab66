#include "server/backend/backend_bench.h"
#include "server/backend/crash_each_write.h"

namespace gemward::server {
namespace {

// r_1 is common and worth 2 dust, so it costs 8 to craft, and its gold copy 16; r_2 is rare and costs 20.
// t_1 is a token, r_3 cannot be crafted and r_4 is disabled.
void MakeCraftable(BackendBench& bench) {
  bench.backend.Configure("/cards", ParseJson(R"([
      {"cardId": "r_1", "collectable": true, "nature": "Red"},
      {"cardId": "r_1_g", "collectable": true, "isGoldCard": true},
      {"cardId": "r_2", "collectable": true, "rarity": "Rare", "nature": "Red"}, {"cardId": "t_1"},
      {"cardId": "r_3", "collectable": true}, {"cardId": "r_4", "collectable": true}])")
                                        .value());
  Json shared = ParseJson(kSmallContent).value().at("battle").at("shared");
  shared.as_object()["dustRate"] = JsonObject{{"0", 2}, {"1", 5}};
  shared.as_object()["disableCraftCardList"] = JsonArray{"r_3"};
  shared.as_object()["disableCardList"] = JsonArray{"r_4"};
  bench.backend.Configure("/battle/shared", shared);
}

class CraftTest : public BackendTest {
 protected:
  void SetUp() override {
    MakeCraftable(*this);
    backend.EditAccount(ann.userId, [](Account& account) { account.dust = 36; });
  }
  Json Craft(std::string_view cardId, int rarity) {
    return Event(ann, "CraftCardByDust", {{"targetCardId", cardId}, {"targetCardRarity", rarity}});
  }
  int Copies(std::string_view cardId) {
    const Json record = Record(ann);
    return JsonView(record)["playerOwnedCards"][cardId].Int(0);
  }
  int Dust() { return backend.AccountOf(ann.userId).dust; }
};

// A new account owns what the sample decks need: three r_1 and two r_2.
TEST_F(CraftTest, TheServerPricesTheCardAndDebitsAndGrantsTogether) {
  EXPECT_TRUE(Holds(Craft("r_2", 1), R"({"cardId": "r_2", "addedDust": 0, "updatedDust": 16})"));
  EXPECT_EQ(Copies("r_2"), 3);
  EXPECT_TRUE(Holds(Craft("r_1_g", 0), R"({"cardId": "r_1_g", "addedDust": 0, "updatedDust": 0})"));
  EXPECT_EQ(Copies("r_1_g"), 1);
}

// The fourth r_1 comes back as the card's worth in dust.
TEST_F(CraftTest, ACopyBeyondTheLimitComesBackAsItsWorthInDust) {
  ASSERT_EQ(Copies("r_1"), 3);
  EXPECT_TRUE(Holds(Craft("r_1", 0), R"({"cardId": "r_1", "addedDust": 2, "updatedDust": 30})"));
  EXPECT_EQ(Copies("r_1"), 3);
}

struct Refused {
  const char* cardId;
  int rarity;
  const char* error;
};

TEST_F(CraftTest, RefusesWhatCannotBeCraftedAndChangesNothing) {
  const Refused cases[] = {
      {"r_9", 0, "card not craftable"},  // unknown
      {"t_1", 0, "card not craftable"},  // a token
      {"r_3", 0, "card not craftable"},  // on the list of cards that cannot be crafted
      {"r_4", 0, "card not craftable"},  // disabled
      {"r_2", 0, "rarity differs"},      // a client that names another rarity, and so another price
      {"r_2", 6, "bad request"},
  };
  for (const Refused& refused : cases)
    EXPECT_EQ(ErrorOf(Craft(refused.cardId, refused.rarity)), refused.error) << refused.cardId;
  EXPECT_EQ(Dust(), 36);

  backend.EditAccount(ann.userId, [](Account& account) { account.dust = 19; });
  const Json tooLittle = Craft("r_2", 1);
  EXPECT_EQ(ErrorOf(tooLittle), "not enough dust");
  EXPECT_EQ(JsonView(tooLittle)["message"].String(), "Collection/CraftNotEnoughDust_Text");
  EXPECT_EQ(Dust(), 19);
  EXPECT_EQ(Copies("r_2"), 2);
}

TEST(CraftCrashTest, ACraftIsWholeOrAbsentAfterAKillAtAnyOfItsWrites) {
  const std::string deviceId = protocol::NewSecret();
  const int kills = CrashAtEachWrite({
      .prepare =
          [&](BackendBench& bench) {
            MakeCraftable(bench);
            const BackendBench::Player ann = bench.Guest(deviceId);
            bench.backend.EditAccount(ann.userId, [](Account& account) { account.dust = 30; });
          },
      .request =
          [&](BackendBench& bench, const std::function<void()>& arm) {
            MakeCraftable(bench);
            const BackendBench::Player ann = bench.Guest(deviceId);
            arm();
            EXPECT_EQ(ErrorOf(bench.Event(ann, "CraftCardByDust",
                                          {{"targetCardId", "r_2"}, {"targetCardRarity", 1}})),
                      "");
          },
  });
  // The account's row, the card, two rows of the book, and the WAL's frames and sync.
  EXPECT_GE(kills, 5);
}

}  // namespace
}  // namespace gemward::server
