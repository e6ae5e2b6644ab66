#pragma once

#include <string>
#include <vector>

namespace gemward {

// A skill, and what it changes in the position of effect_table_test.cpp.
//
// An outcome lists the lines of the summary that change: "my.mana = 0; foe.row = drake:4/3(5)". A pawn reads
// id:attack/health(maximum), then * if it cannot act, then +status=value@lifetime; a changed hand card reads
// id:attack/health/cost and +insight. Where chance has a say, "a | b" allows either, "~" any order, and "..."
// any ending.
struct EffectCase {
  std::string action;
  std::string info;
  std::string rest;
  std::string outcome;
  // A skill that runs first.
  std::string before;
  // Where it differs for the computer.
  std::string computersOutcome;
};

const std::vector<EffectCase>& EffectCases();

}  // namespace gemward
