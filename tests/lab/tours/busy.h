#pragma once

#include "support/match/position.h"

namespace gemward {

// Two champions, minions on both sides, spells and minions in the hand, cards in the enemy's hand, and
// shields on both champions.
inline Position Busy() {
  return {.mine = {.board = {"r_1", "b_6", "g_7", "w_8"},
                   .hand = {"r_2", "g_1", "y_3", "b_3", "p_4"},
                   .shields = 3,
                   .mana = 7},
          .enemy = {.board = {"g_2", "p_7", "y_11"},
                    .hand = {"p_1", "p_2", "g_3", "g_4", "p_5"},
                    .shields = 2,
                    .health = 14,
                    .champion = "champ_1"}};
}

}  // namespace gemward
