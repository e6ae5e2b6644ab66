#pragma once

namespace gemward {

// Numbers in place of a new card's printed ones. They count only when none is left at -1.
struct CardOverrides {
  int attack = -1;
  int health = -1;
  int cost = -1;
};

}  // namespace gemward
