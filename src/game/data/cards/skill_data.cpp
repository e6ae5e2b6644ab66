/*
 * Describes a skill's fields to the binder and turns a loaded skill into JSON in two ways. ToJson
 * gives a keyed object for a move, while GetEncryptObjectList gives a bare list for the card's
 * fingerprint. Both write enumerations as numbers, so a value inserted in the middle of an
 * enumeration changes what they give for the values after it.
 */
#include "game/data/cards/skill_data.h"

#include "engine/assets/binder.h"

namespace gemward {

namespace {

template <class Enum>
int Number(Enum value) {
  return static_cast<int>(value);
}

// Serves both the trigger and the action categories, which share their member names but not their
// types. A test on Nature (0) with EqualTo (0) and the info "3" becomes [0, 0, "3"].
template <class Category>
JsonArray CategoryValues(const std::vector<Category>& categories) {
  JsonArray values;
  for (const Category& test : categories)
    values.push_back(JsonArray{Number(test.categoryType), Number(test.categoryOperation), test.categoryInfo});
  return values;
}

}  // namespace

void SkillTriggerCategory::Describe(Binder& binder) { FIELDS(categoryType, categoryOperation, categoryInfo); }

void SkillData::TargetCondition::Describe(Binder& binder) {
  FIELDS(targetCompareParam, targetCompareOp, targetInfo);
}

void SkillData::SkillCondition::Describe(Binder& binder) {
  FIELDS(conditionType, compareItem, itemOrigin, compareParam, compareOp, compareInfo, customInfo);
  OPTIONAL_FIELDS(customCondition);
}

void SkillData::ActionCategory::Describe(Binder& binder) {
  FIELDS(categoryType, categoryOperation, categoryInfo);
}

void SkillData::Describe(Binder& binder) {
  FIELDS(triggerType, notBySkillTriggerCategory, skillTriggerCategories, skillTriggerCategoryRelation,
         triggerOwner);
  FIELDS(selectMethod, side, target, targetCount, hasNoTargetCondition, targetConditions,
         targetConditionsRelation);
  FIELDS(hasNoCondition, skillConditions, conditionsRelation);
  FIELDS(action, actionInfo, insightIndicatorList, NotByCategory, actionCategories, actionCategoryRelation);
  FIELDS(skillGroupName, isSkillGroupMain, effectName, effectName2);
}

JsonObject SkillData::ToJson() const {
  JsonObject json = {{"sel", Number(selectMethod)}, {"a", Number(action)}};
  // A skill without a group gets neither key, so a reader must accept their absence.
  if (!skillGroupName.empty()) {
    json["skillGroup"] = skillGroupName;
    json["isSkillGroupMain"] = isSkillGroupMain;
  }
  json["vfx"] = effectName;
  json["vfx2"] = effectName2;
  json["triggerType"] = Number(triggerType);
  return json;
}

JsonArray SkillData::GetEncryptObjectList() const {
  JsonArray targetTests;
  for (const TargetCondition& test : targetConditions)
    targetTests.push_back(
        JsonArray{Number(test.targetCompareParam), Number(test.targetCompareOp), test.targetInfo});
  // The values have no names, only positions: adding, removing or moving one changes the
  // fingerprint of a card even if its content stays the same. Group and effect names are left out,
  // so changing them alone leaves this list as it was.
  return {Number(triggerType),
          notBySkillTriggerCategory,
          CategoryValues(skillTriggerCategories),
          Number(skillTriggerCategoryRelation),
          Number(triggerOwner),
          Number(selectMethod),
          Number(side),
          Number(target),
          hasNoTargetCondition,
          targetTests,
          Number(targetConditionsRelation),
          hasNoCondition,
          Number(conditionsRelation),
          Number(action),
          actionInfo,
          ToJsonArray(insightIndicatorList),
          NotByCategory,
          CategoryValues(actionCategories),
          Number(actionCategoryRelation)};
}

}  // namespace gemward
