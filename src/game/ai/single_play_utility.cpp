/*
 * Binds and evaluates a configured test of a number.
 */
#include "game/ai/single_play_utility.h"

#include "engine/assets/binder.h"

namespace gemward {

void SinglePlayUtility::CompairNumberOperation::Describe(Binder& binder) {
  OPTIONAL_FIELDS(type, checkValue);
}

// The tested value stands on the left: with checkValue 3, LargerThan passes 4 but not 3, while
// LargerOrEqual passes both.
bool SinglePlayUtility::CompairNumberOperation::Compair(int value) const {
  switch (type) {
    case CompairType::EqualTo: return value == checkValue;
    case CompairType::LargerThan: return value > checkValue;
    case CompairType::LargerOrEqual: return value >= checkValue;
    case CompairType::SmallerThan: return value < checkValue;
    case CompairType::SmallerOrEqual: return value <= checkValue;
  }
  return false;
}

}  // namespace gemward
