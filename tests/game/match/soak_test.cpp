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

}  // namespace
}  // namespace gemward
