#pragma once

#include "game/data/cards/card_data.h"

namespace gemward {

// Filters the card ids of a zone by a skill's categories. It reads the cards' definitions, never their
// current values.
class ActionCategory {
 public:
  using CardIds = std::vector<std::string>;
  using Categories = std::vector<SkillData::ActionCategory>;

  // One category, by itself.
  static bool Passes(const CardData& card, const SkillData::ActionCategory& category);

  // In the zone's order. Without categories every card passes.
  static CardIds GetIdListByCategory(const CardIds& searchingList, const Categories& categoryList,
                                     Relation relation);
  // A random match or the first; empty when there is none.
  static std::string GetIdByCategory(const CardIds& searchingList, const Categories& categoryList,
                                     Relation relation, bool isRandom = true);
};

}  // namespace gemward
