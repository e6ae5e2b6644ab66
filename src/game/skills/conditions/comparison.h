#pragma once

#include <algorithm>

#include "game/data/cards/card_data.h"

// What the tests on matches, targets, triggers and categories have in common.
namespace gemward {

// Without a relation only the first test counts.
template <class List, class Test>
bool Combine(Relation relation, const List& tests, Test passes) {
  switch (relation) {
    case Relation::None: return tests.empty() || passes(tests.front());
    case Relation::AND: return std::ranges::all_of(tests, passes);
    case Relation::OR: return std::ranges::any_of(tests, passes);
    default: return false;
  }
}

// For any of the enumerations of operations, which agree in their names but not in their numbers.
template <class Operation>
bool CompareNumbers(Operation operation, int value, int reference) {
  if constexpr (requires { Operation::NotEqualTo; }) {
    if (operation == Operation::NotEqualTo) return value != reference;
  }
  switch (operation) {
    case Operation::LargerThan: return value > reference;
    case Operation::SmallerThan: return value < reference;
    case Operation::EqualTo: return value == reference;
    case Operation::LargerOrEqualTo: return value >= reference;
    case Operation::SmallerOrEqualTo: return value <= reference;
    default: return false;
  }
}

// EqualTo asks that the name is among them, and NotEqualTo that it is not.
template <class Operation>
bool CompareNames(Operation operation, const std::vector<std::string>& names, std::string_view name) {
  const bool isAmong = std::ranges::find(names, name) != names.end();
  return operation == (isAmong ? Operation::EqualTo : Operation::NotEqualTo);
}

inline bool IsOfEveryRace(const CardData& card) {
  return card.race0 == CardData::Race::All || card.race1 == CardData::Race::All;
}

inline std::vector<std::string> RaceNames(const CardData& card) {
  return {CardData::RaceToString(card.race0), CardData::RaceToString(card.race1)};
}

inline std::vector<std::string> KeywordNames(const CardData& card) {
  std::vector<std::string> names;
  names.reserve(card.skillKeywords.size());
  for (const auto keyword : card.skillKeywords) names.push_back(CardData::SkillKeywordToString(keyword));
  return names;
}

}  // namespace gemward
