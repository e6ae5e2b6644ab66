#include <set>
#include <string>

#include "support/match/duel.h"
#include "support/match/soak_match.h"

namespace gemward {
namespace {

using SoakTest = testing::TestWithParam<std::tuple<DuelForm, int>>;
INSTANTIATE_TEST_SUITE_P(, SoakTest, testing::Combine(testing::ValuesIn(kBothForms), testing::Range(1, 9)));

TEST_P(SoakTest, ARandomMatchIsPlayedToItsResult) {
  const auto [form, seed] = GetParam();
  std::string problem;
  EXPECT_EQ(PlaySoakMatch(form, SoakDecks::Random, seed, problem).outcome, SoakResult::Outcome::Finished)
      << problem;
}

// Delay, dropped connections, lost backend replies and killed clients strike at random moments. Besides the
// first few seeds: 82032, where both clients drop and one's request for a snapshot arrives after the other
// has rebuilt; 501303, where the back-to-title dialog comes up over a choice of cards; 503785, where a bolt
// that a replayed move began is still on its way when the match is rebuilt; 4203325, where a client killed
// in its own turn comes back to what is left of that turn's time, and must not begin an attack as it ends.
using FaultSoakTest = testing::TestWithParam<int>;
INSTANTIATE_TEST_SUITE_P(, FaultSoakTest, testing::Values(1, 2, 3, 4, 5, 6, 82032, 501303, 503785, 4203325));

TEST_P(FaultSoakTest, AMatchWithFaultsEndsWellOnEveryLivingClient) {
  std::string problem;
  SoakResult result = PlaySoakMatch(DuelForm::Online, SoakDecks::Random, GetParam(), problem, true);
  EXPECT_EQ(result.outcome, SoakResult::Outcome::Finished) << problem;
}

// The tutorials' champions only do what their scripts say, so a soak that drew them would test nothing; the
// computer's own champions bring skills that no player's champion has, so a soak draws them too.
TEST(SoakDraw, DrawsThePlayersAndTheComputersChampionsButNotTheTutorials) {
  World world({.seed = 1});
  Table table(world, DuelForm::AgainstBot);
  std::set<std::string> drawn;
  Random random(7);
  for (int i = 0; i < 300; ++i) {
    const Table::Match match = DrawMatch(DuelForm::AgainstBot, SoakDecks::Random, random);
    for (const Side seat : kSides) drawn.insert(match.players[seat].champID);
  }
  EXPECT_FALSE(drawn.contains("tutorial_hero"));
  EXPECT_FALSE(drawn.contains("tutorial_foe"));
  EXPECT_TRUE(drawn.contains("champ_0"));
  EXPECT_TRUE(drawn.contains("champ_9"));
}

}  // namespace
}  // namespace gemward
