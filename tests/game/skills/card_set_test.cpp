#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/enum_names.h"
#include "game/data/cards/card_data_manager.h"
#include "game/skills/checks/skill_check.h"
#include "game/skills/effects/effect_rules.h"
#include "game/skills/known_cards.h"

// The game's own cards, taken together.
namespace gemward {
namespace {

using Names = std::set<std::string>;

// What the cards use, by kind, as names.
struct Uses {
  Names actions, triggers, selections, conditionTypes, items, targetParams, categories;
};

Uses UsesOfTheCardSet() {
  Uses uses;
  for (const CardDataPtr& card : CardDataManager::instance->GetAllCardDataList()) {
    if (card->isGoldCard) continue;
    for (const SkillDataPtr& skill : card->skillList) {
      uses.actions.insert(EnumName(skill->action));
      uses.triggers.insert(EnumName(skill->triggerType));
      uses.selections.insert(EnumName(skill->selectMethod));
      for (const SkillData::SkillCondition& condition : skill->skillConditions) {
        uses.conditionTypes.insert(EnumName(condition.conditionType));
        if (condition.conditionType != SkillData::ConditionType::Custom)
          uses.items.insert(EnumName(condition.compareItem));
      }
      for (const SkillData::TargetCondition& condition : skill->targetConditions)
        uses.targetParams.insert(EnumName(condition.targetCompareParam));
      for (const SkillData::ActionCategory& category : skill->actionCategories)
        uses.categories.insert(EnumName(category.categoryType));
    }
  }
  return uses;
}

template <class E>
Names AllBut(std::initializer_list<E> leftOut) {
  Names names;
  for (const E value : EnumValues<E>()) {
    if (std::ranges::find(leftOut, value) == leftOut.end()) names.insert(EnumName(value));
  }
  return names;
}

// Whatever is in `wanted` and not in `used`.
Names Missing(const Names& wanted, const Names& used) {
  Names missing;
  std::ranges::set_difference(wanted, used, std::inserter(missing, missing.end()));
  return missing;
}

TEST(CardSetTest, UsesEveryActionTriggerSelectionAndKindOfCondition) {
  const KnownCards known;
  const Uses uses = UsesOfTheCardSet();

  Names actions, triggers;
  for (const SkillAction action : EnumValues<SkillAction>()) {
    if (EffectRules::Of(action)) actions.insert(EnumName(action));
  }
  for (const TriggerType trigger : EnumValues<TriggerType>()) {
    if (SkillCheck::CanFire(trigger)) triggers.insert(EnumName(trigger));
  }
  using S = SkillData;
  EXPECT_EQ(Missing(actions, uses.actions), Names());
  EXPECT_EQ(Missing(triggers, uses.triggers), Names());
  EXPECT_EQ(Missing(AllBut({S::SelectMethod::None, S::SelectMethod::Count}), uses.selections), Names());
  EXPECT_EQ(Missing(AllBut({S::ConditionType::None, S::ConditionType::Count}), uses.conditionTypes), Names());
  EXPECT_EQ(Missing(AllBut({S::CompareItem::None, S::CompareItem::Count}), uses.items), Names());
  EXPECT_EQ(Missing(AllBut({S::TargetCompareParam::None, S::TargetCompareParam::Count}), uses.targetParams),
            Names());
  EXPECT_EQ(Missing(AllBut({S::CategoryType::None, S::CategoryType::Count}), uses.categories), Names());
}

TEST(CardSetTest, HoldsTheCardsThatTheGameNames) {
  const KnownCards known;
  for (const char* id : {"r_38", "r_37", "p_38", "y_40", "g_35", "b_31", "r_45", "p_43", "y_44", "g_48",
                         "b_45", "w_5", "d_6", "story_p_1"})
    EXPECT_NE(CardDataManager::instance->GetCardDataById(id), nullptr) << id;
}

}  // namespace
}  // namespace gemward
