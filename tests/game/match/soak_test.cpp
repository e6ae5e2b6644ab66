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

// Delay, dropped connections, lost backend replies and killed clients strike at random moments.
using FaultSoakTest = testing::TestWithParam<int>;
INSTANTIATE_TEST_SUITE_P(, FaultSoakTest, testing::Range(1, 7));

TEST_P(FaultSoakTest, AMatchWithFaultsEndsWellOnEveryLivingClient) {
  std::string problem;
  SoakResult result = PlaySoakMatch(DuelForm::Online, SoakDecks::Random, GetParam(), problem, true);
  EXPECT_EQ(result.outcome, SoakResult::Outcome::Finished) << problem;
}

}  // namespace
}  // namespace gemward
