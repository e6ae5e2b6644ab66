#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/json.h"
#include "game/data/cards/skill_action.h"
#include "game/data/cards/trigger_types.h"

namespace gemward {

class Bindable;

// One skill of a card: when it fires, whom it affects, whether it acts, what it does and how it looks.
struct SkillData {
  using Action = SkillAction;
  using CategoryOperation = gemward::CategoryOperation;
  using TargetConditionsRelation = Relation;
  using SkillConditionsRelation = Relation;
  using ActionCategoryRelation = Relation;
  enum class SelectMethod {
    None,
    Choose,
    Random,
    All,
    Self,
    AdjacentPawn,
    AdjacentLeftPawn,
    AdjacentRightPawn,
    AdjacentLeftOrRightPawn,
    Leftmost,
    Rightmost,
    Count
  };
  enum class Side { None, My, Enemy, All, Count };
  enum class Target {
    None,
    HeroOnly,
    MinionOnly,
    Anyone,
    Self,
    AllMinionExceptSelfMinion,
    Card,
    AnyoneExceptSelfMinion,
    Count
  };
  enum class TargetCompareParam {
    None = -1,
    Atk,
    Hp,
    Cost,
    HighestAtk,
    LowestAtk,
    HighestHp,
    LowestHp,
    HighestCost,
    LowestCost,
    Type,
    Nature,
    Race,
    SkillKeyword,
    Status,
    Damaged,
    Count
  };
  enum class TargetCompareOperation {
    None = -1,
    LargerThan,
    SmallerThan,
    EqualTo,
    LargerOrEqualTo,
    SmallerOrEqualTo,
    NotEqualTo,
    Count
  };
  enum class ConditionType { None = -1, CompareWithNumber, CompareWithEnemy, Custom, Count };
  enum class CompareItem {
    None = -1,
    DeckCard,
    HandCard,
    ManaMaxCount,
    HeroHealth,
    Shield,
    ManaZone,
    Graveyard,
    Board,
    MinionOnBoard,
    ManaCurrentCount,
    Count
  };
  enum class ItemOrigin { None = -1, Mine, Enemy, BothPlayer, Count };
  enum class CompareParam {
    None = -1,
    TotalCount,
    RaceCount,
    NatureCount,
    CostCount,
    TypeCount,
    MinionAtk,
    MinionHp,
    MinionCost,
    HighestAtk,
    LowestAtk,
    HighestHp,
    LowestHp,
    HighestCost,
    LowestCost,
    StatusCount,
    DifferentNatureCount,
    SkillKeywordCount,
    Count
  };
  enum class CompareOperation {
    None = -1,
    LargerThan,
    SmallerThan,
    EqualTo,
    LargerOrEqualTo,
    SmallerOrEqualTo,
    Count
  };
  enum class CategoryType {
    None = -1,
    Nature,
    Race,
    CardType,
    Cost,
    Power,
    Health,
    Keyword,
    Name,
    Rarity,
    CardId,
    Count
  };
  enum class ShieldTriggerType { Normal, Zero };

  // A test that a target must pass.
  struct TargetCondition {
    void Describe(Binder& binder);

    TargetCompareParam targetCompareParam = TargetCompareParam::Atk;
    TargetCompareOperation targetCompareOp = TargetCompareOperation::LargerThan;
    std::string targetInfo;
  };

  // A test on the match that must hold for the skill to act.
  struct SkillCondition {
    void Describe(Binder& binder);

    ConditionType conditionType = ConditionType::CompareWithNumber;
    CompareItem compareItem = CompareItem::DeckCard;
    ItemOrigin itemOrigin = ItemOrigin::Mine;
    CompareParam compareParam = CompareParam::TotalCount;
    CompareOperation compareOp = CompareOperation::LargerThan;
    std::string compareInfo;
    // A CustomCondition of the skill engine, shared by every match. In content: `{type: ItsClass}`.
    std::shared_ptr<const Bindable> customCondition;
    std::string customInfo;
  };

  // A test on the cards that the action concerns.
  struct ActionCategory {
    void Describe(Binder& binder);

    CategoryType categoryType = CategoryType::Nature;
    CategoryOperation categoryOperation = CategoryOperation::EqualTo;
    std::string categoryInfo;
  };

  // Each gives the empty text for a value that has none.
  static std::string TargetMethodToString(Target target);
  static std::string SideToString(Side side);
  static std::string SelectMethodToString(SelectMethod method);
  static std::string ActionToString(Action action);
  static std::string SkillConditionsRelationToString(Relation relation);
  static std::string ConditionTypeToString(ConditionType type);
  static std::string CompareItemToString(CompareItem item);
  static std::string ItemOriginToString(ItemOrigin origin);
  static std::string CompareParamToString(CompareParam param);
  static std::string CompareOperationToString(CompareOperation operation);
  // Each gives its first value for any other text.
  static Target StringToTargetMethod(std::string_view text);
  static Side StringToSide(std::string_view text);
  static ShieldTriggerType StringToShieldTriggerType(std::string_view text);

  void Describe(Binder& binder);
  // How a skill-used move begins.
  JsonObject ToJson() const;
  // What this skill adds to its card's fingerprint.
  JsonArray GetEncryptObjectList() const;

  TriggerType triggerType = TriggerType::None;
  bool notBySkillTriggerCategory = true;
  std::vector<SkillTriggerCategory> skillTriggerCategories;
  Relation skillTriggerCategoryRelation = Relation::None;
  TriggerOwner triggerOwner = TriggerOwner::None;

  SelectMethod selectMethod = SelectMethod::None;
  Side side = Side::None;  // as the skill's owner sees it
  Target target = Target::None;
  int targetCount = 0;
  bool hasNoTargetCondition = true;
  std::vector<TargetCondition> targetConditions;
  Relation targetConditionsRelation = Relation::None;

  bool hasNoCondition = true;
  std::vector<SkillCondition> skillConditions;
  Relation conditionsRelation = Relation::None;

  Action action = Action::DealXDmg;
  std::string actionInfo;                 // its parameters, separated by commas
  std::vector<int> insightIndicatorList;  // the positions in `actionInfo` that insight raises
  bool NotByCategory = true;
  std::vector<ActionCategory> actionCategories;
  Relation actionCategoryRelation = Relation::None;

  std::string skillGroupName;  // skills of one card with the same name show as one
  bool isSkillGroupMain = false;
  std::string effectName;
  std::string effectName2;
};

using SkillDataPtr = std::shared_ptr<const SkillData>;

}  // namespace gemward
