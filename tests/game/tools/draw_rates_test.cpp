/*
 * Checks drawing from tiered pools without replacement. Rates are set first and then turned into
 * final rates by CalculateDropRate; each draw takes an entry out of a pool, and an empty string
 * means that nothing was drawn. Empty drains one tier so that the handing on of its rate can be
 * seen.
 */
#include <gtest/gtest.h>

#include "game/tools/draw_rates/draw_card_manager.h"
#include "game/tools/tool_launch.h"
#include "support/world.h"

namespace gemward {
namespace {

using Tier = DrawCardManager::Tier;

class DrawRatesTest : public testing::Test {
 protected:
  DrawRatesTest() {
    LaunchTool(kDrawRatesTool);
    developer.WaitForScene(kDrawRatesTool);
    world.Step();
  }

  DrawCardManager& manager() { return *developer.Use().Find("Manager")->Get<DrawCardManager>(); }
  // Draws with all of the chance on one tier until that tier is empty.
  void Empty(Tier tier) {
    // The braces set the other tiers to 0, so the draws cannot touch them. An empty result ends
    // the helper through the assertion instead of looping on a pool that no longer shrinks.
    std::array<float, DrawCardManager::kTierCount> rates{};
    rates[static_cast<int>(tier)] = 100;
    manager().SetRates(rates);
    manager().CalculateDropRate();
    while (!manager().pool(tier).empty()) ASSERT_FALSE(manager().RandomDrawCard().empty());
  }
  void Configure() {
    manager().SetRates({60, 25, 10, 4, 1});
    manager().CalculateDropRate();
  }

  World world;
  Client& developer = world.AddClient({.launch = false, .develop = true});
};

TEST_F(DrawRatesTest, AnEmptiedTierHandsItsRateToTheFirstTierThatStillHasOne) {
  Configure();
  EXPECT_EQ(manager().pool(Tier::Common).size(), 280u);
  EXPECT_EQ(manager().pool(Tier::Legendary).size(), 10u);
  Empty(Tier::Legendary);
  // Needed after each Empty, which leaves its own rates behind. The sums are 60 + 1 = 61, then 61
  // + 25 = 86, then 86 + 10 = 96.
  Configure();
  EXPECT_FLOAT_EQ(manager().finalRate(Tier::Common), 61);
  EXPECT_FLOAT_EQ(manager().finalRate(Tier::Legendary), 0);

  Empty(Tier::Common);
  Configure();
  EXPECT_FLOAT_EQ(manager().finalRate(Tier::Rare), 86);
  Empty(Tier::Rare);
  Configure();
  EXPECT_FLOAT_EQ(manager().finalRate(Tier::SuperRare), 96);
}

TEST_F(DrawRatesTest, EveryEntryIsDrawnOnceAndThenNothing) {
  Configure();
  std::map<std::string, int> drawn;
  // The pools hold 540 entries under 150 different names. The rates are configured just once, so
  // tiers that run out on the way must not cause an empty draw.
  for (int i = 0; i < 540; ++i) ++drawn[manager().RandomDrawCard()];
  EXPECT_FALSE(drawn.contains(""));
  EXPECT_EQ(drawn.size(), 70u + 35 + 20 + 15 + 10);
  EXPECT_EQ(drawn["Legendary3"], 1);
  EXPECT_EQ(drawn["Super Rare19"], 4);
  EXPECT_EQ(manager().RandomDrawCard(), "");
}

TEST_F(DrawRatesTest, ARollAboveTheRatesDrawsNothingAndShowsNothing) {
  manager().SetRates({20, 0, 0, 0, 0});
  manager().CalculateDropRate();
  int empty = 0;
  for (int draw = 0; draw < 20; ++draw) {
    developer.Tap("Draw");
    for (int card = 1; card <= 5; ++card)
      empty += developer.TextOf(fmt::format("Card{}/Name", card)).empty() ? 1 : 0;
  }
  // At a rate of 20, about 80 of the 100 cards come up empty; the wide bounds leave room for
  // chance.
  EXPECT_GT(empty, 50);
  EXPECT_LT(empty, 100);
}

}  // namespace
}  // namespace gemward
