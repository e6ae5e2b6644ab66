/*
 * Runs five comparison types of SinglePlayUtility through one table and one loop, with a failed
 * row printing its type, configured number and value.
 */
#include <gtest/gtest.h>

#include "game/ai/single_play_utility.h"

namespace gemward {
namespace {

using Compairison = SinglePlayUtility::CompairNumberOperation;
using enum Compairison::CompairType;

TEST(SinglePlayUtilityTest, ANumberIsComparedWithTheConfiguredOne) {
  struct Case {
    Compairison operation;
    int value;
    bool holds;
  };
  // Each type has a row that holds and one that fails, so mixing up strict and inclusive shows: 2
  // is not LargerThan 2.
  const Case cases[] = {
      {{EqualTo, 2}, 2, true},         {{EqualTo, 2}, 3, false},      {{LargerThan, 2}, 2, false},
      {{LargerThan, 2}, 3, true},      {{LargerOrEqual, 1}, 1, true}, {{LargerOrEqual, 1}, 0, false},
      {{SmallerThan, 3}, 3, false},    {{SmallerThan, 3}, 2, true},   {{SmallerOrEqual, 3}, 3, true},
      {{SmallerOrEqual, 3}, 4, false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(test.operation.Compair(test.value), test.holds)
        << static_cast<int>(test.operation.type) << " " << test.operation.checkValue << " " << test.value;
  }
}

}  // namespace
}  // namespace gemward
