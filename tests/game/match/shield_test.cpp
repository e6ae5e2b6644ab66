/*
 * Checks one attack on a shielded champion.
 */
#include "support/match/duel.h"

namespace gemward {
namespace {

DUEL_SUITE(ShieldTest, kAllForms);

TEST_P(ShieldTest, ShieldsSoakAnAttackAndBreakIntoTheHand) {
  Duel duel(GetParam(), {.mine = {.board = {Minion(5, 5).With(StatusType::Breaker, {{"breakerValue", 2}})}},
                         .enemy = {.shields = 3, .health = 20}});
  duel.mine().Attack(0, duel.enemy().champion());
  // Three shields take 3 of the 5 damage; breakerValue 2 sends two of them to the hand.
  EXPECT_EQ(duel.enemy().health(), 18);
  EXPECT_EQ(duel.enemy().hand().size(), 2);
  EXPECT_EQ(duel.enemy().shields().size(), 1);
}

}  // namespace
}  // namespace gemward
