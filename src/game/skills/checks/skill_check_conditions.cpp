/*
 * Judges the tests that a skill makes: conditions on the match, conditions on targets, and the
 * categories of triggers and actions. Each group needs a relation once it holds two tests; after
 * that each test is examined alone, and its item or parameter decides which texts and operations
 * make sense. Names are held against the spellings that the enumerations produce, and faults go
 * through Require into the list of the skill at hand. CheckEvolve shares the condition part, which
 * therefore leaves rules_ alone, while the categories are checked from CheckSkill, after it has
 * found rules.
 */
#include <fmt/format.h>
#include "engine/core/enum_names.h"
#include "game/skills/checks/skill_check.h"
#include "game/skills/conditions/custom_condition.h"
#include "game/skills/effects/effect_rules.h"
#include "game/skills/skill_trigger.h"
#include "game/skills/statuses/status.h"

// The tests that a skill makes of the match, of its targets and of cards.
namespace gemward {
namespace {

using Item = SkillData::CompareItem;

// Spells out each value of the enumeration and looks for an exact match, case included. An empty
// text is refused first, so that it cannot match a value whose spelling is empty.
template <class E>
bool IsSpelling(std::string_view text, std::string (*spell)(E)) {
  return !text.empty() && std::ranges::any_of(EnumValues<E>(), [&](E value) { return spell(value) == text; });
}

bool IsNature(std::string_view text) { return IsSpelling<CardData::Nature>(text, CardData::NatureToString); }
bool IsRace(std::string_view text) { return IsSpelling(text, CardData::RaceToString); }
bool IsType(std::string_view text) { return IsSpelling(text, CardData::TypeToString); }
bool IsKeyword(std::string_view text) { return IsSpelling(text, CardData::SkillKeywordToString); }
bool IsStatus(std::string_view text) { return Status::NameToStatus(text) != StatusType::None; }
// Reads the first parameter only; anything after it does not make the answer no.
bool IsNumber(std::string_view text) { return SkillParameters(text).AsNumber(0).has_value(); }

// Names have no order, so only these two operations fit them. CompareNames answers false for the
// others.
template <class Operation>
bool ComparesNames(Operation operation) {
  return operation == Operation::EqualTo || operation == Operation::NotEqualTo;
}

// Each of these is a single number rather than a set of cards, so there is nothing for a
// compareParam to pick out.
bool IsNumericItem(Item item) {
  return item == Item::ManaMaxCount || item == Item::ManaCurrentCount || item == Item::HeroHealth;
}

std::string Unknown(std::string_view info) {
  return fmt::format("\"{}\" means nothing there, or not with that operation", info);
}

}  // namespace

// One test needs no relation, as Combine then looks at the first. With two tests, None would leave
// the second unread and an unknown relation would fail both.
void SkillCheck::CheckRelation(size_t tests, Relation relation, std::string_view what) {
  Require(tests < 2 || relation == Relation::AND || relation == Relation::OR,
          fmt::format("its {} need a relation", what));
}

void SkillCheck::CheckConditions() {
  CheckRelation(skill_.skillConditions.size(), skill_.conditionsRelation, "conditions");
  CheckRelation(skill_.targetConditions.size(), skill_.targetConditionsRelation, "target conditions");
  for (const auto& condition : skill_.skillConditions) CheckCondition(condition);
  for (const auto& condition : skill_.targetConditions) CheckTargetCondition(condition);
}

void SkillCheck::CheckCondition(const SkillData::SkillCondition& condition) {
  using Type = SkillData::ConditionType;
  if (condition.conditionType == Type::Custom) {
    // The cast gives null for a missing object as well as for one of another class, so one test
    // covers both.
    const auto* custom = dynamic_cast<const CustomCondition*>(condition.customCondition.get());
    if (!custom) return Require(false, "a custom condition names no class of conditions");
    Require(custom->CanRead(SkillParameters(condition.customInfo)), Unknown(condition.customInfo));
    return Require(!custom->NeedsSourcePawn() || HasSourcePawn(),
                   "its condition needs a source pawn, and there is none");
  }
  const Item item = condition.compareItem;
  const bool isRow = item == Item::Board || item == Item::MinionOnBoard;
  const bool isOneSide = condition.itemOrigin == SkillData::ItemOrigin::Mine ||
                         condition.itemOrigin == SkillData::ItemOrigin::Enemy;
  // A comparison with the enemy measures each side in turn, so the origin does not matter, but
  // Measure has no value for MinionOnBoard. Otherwise the origin has to be one side, and
  // BothPlayer works for rows only: Board with BothPlayer passes, HandCard with BothPlayer does
  // not.
  const bool canMeasure =
      condition.conditionType == Type::CompareWithEnemy
          ? item != Item::MinionOnBoard
          : isOneSide || (isRow && condition.itemOrigin == SkillData::ItemOrigin::BothPlayer);
  Require(canMeasure && condition.conditionType != Type::None && item != Item::None &&
              condition.compareOp != SkillData::CompareOperation::None,
          "a condition can never hold");
  CheckMeasure(condition);
}

void SkillCheck::CheckMeasure(const SkillData::SkillCondition& condition) {
  using enum SkillData::CompareParam;
  const SkillParameters info(condition.compareInfo);
  const std::string name = info.Text(0);
  // MinionOperation handles fewer parameters than a count of cards does, and it alone handles
  // attack, health, cost per pawn and statuses. The flag splits the cases below accordingly.
  const bool isOfPawns = condition.compareItem == Item::MinionOnBoard;
  // A bare text is the threshold alone, such as 3. A named one has two parameters, what is counted
  // and then the threshold, which matches how ThresholdOf takes the last.
  const bool isBare = info.size() == 1 && info.AsNumber(0);
  const bool isNamed = info.size() == 2 && info.AsNumber(1);
  const auto isSound = [&] {
    // Mana and health are treated as TotalCount whatever their compareParam says, so they need a
    // bare threshold.
    switch (IsNumericItem(condition.compareItem) ? TotalCount : condition.compareParam) {
      case TotalCount: return isBare;
      case DifferentNatureCount: return isBare && !isOfPawns;
      case MinionAtk:
      case MinionHp:
      case MinionCost: return isBare && isOfPawns;
      // Uses the same conversion as CountOnCard, where a race of None adds nothing to the count.
      case RaceCount: return isNamed && CardData::StringToRace(name) != CardData::Race::None;
      case NatureCount: return isNamed && IsNature(name);
      case CostCount: return isNamed && !isOfPawns && IsNumber(name);
      case TypeCount: return isNamed && !isOfPawns && IsType(name);
      case SkillKeywordCount: return isNamed && !isOfPawns && IsKeyword(name);
      case StatusCount: return isNamed && isOfPawns && IsStatus(name);
      default: return false;
    }
  };
  Require(isSound(), fmt::format("{} cannot be measured by {} \"{}\"", EnumName(condition.compareItem),
                                 EnumName(condition.compareParam), condition.compareInfo));
}

void SkillCheck::CheckTargetCondition(const SkillData::TargetCondition& condition) {
  using Param = SkillData::TargetCompareParam;
  const std::string& info = condition.targetInfo;
  const bool isOfCards = skill_.target == SkillData::Target::Card;
  const bool isByName = ComparesNames(condition.targetCompareOp);
  switch (condition.targetCompareParam) {
    case Param::Atk:
    case Param::Hp:
    case Param::Cost: return Require(IsNumber(info), Unknown(info));
    case Param::Type: return Require(isOfCards && isByName && IsType(info), Unknown(info));
    case Param::Nature: return Require(isByName && IsNature(info), Unknown(info));
    case Param::Race: return Require(isByName && IsRace(info), Unknown(info));
    case Param::SkillKeyword: return Require(isByName && IsKeyword(info), Unknown(info));
    case Param::Status: return Require(!isOfCards && isByName && IsStatus(info), Unknown(info));
    case Param::Damaged: return Require(!isOfCards && SkillParameters(info).AsFlag(0), Unknown(info));
    case Param::None: return Require(false, "a target condition tests nothing");
    // What remains are the highest and lowest parameters, whose text and operation are not
    // examined. A card that is not collectable passes with any side.
    default:
      Require(!card_.collectable || skill_.side == SkillData::Side::All,
              "highest and lowest read the side from whichever client acts, so they need the side All");
  }
}

void SkillCheck::CheckCategories() {
  using Categories = EffectRules::Categories;
  using Type = SkillData::CategoryType;
  CheckRelation(skill_.skillTriggerCategories.size(), skill_.skillTriggerCategoryRelation,
                "trigger categories");
  // Trigger categories are turned into action categories so that CheckCategory can judge both.
  for (const SkillTriggerCategory& category : skill_.skillTriggerCategories) {
    CheckCategory(SkillTrigger::AsActionCategory(category));
    // Stricter than CheckRelation: a single keyword category with NotEqualTo and no relation
    // passes there but is a fault here.
    Require(category.categoryType != SkillTriggerCategoryType::Keyword ||
                category.categoryOperation == CategoryOperation::EqualTo ||
                skill_.skillTriggerCategoryRelation == Relation::AND,
            "a trigger can ask for the lack of a keyword only under AND");
  }

  CheckRelation(skill_.actionCategories.size(), skill_.actionCategoryRelation, "categories");
  // Asks for AND even with one category or none, where CheckRelation would be content without a
  // relation.
  if (rules_ && rules_->categories == Categories::Breaker)
    Require(!skill_.NotByCategory && skill_.actionCategoryRelation == Relation::AND,
            "the action gives its keyword only under the relation AND");
  for (const SkillData::ActionCategory& category : skill_.actionCategories) {
    const auto& [type, operation, info] = category;
    const bool isEqual = operation == CategoryOperation::EqualTo;
    // Returns from the loop, so a long list yields this fault once and not for each category.
    if (rules_->categories == Categories::None) return Require(false, "the action reads no categories");
    // Tally and Breaker take a card type only as one of these two words with EqualTo. The continue
    // matters, since the narrower tests below would refuse CardType. Under Filter it goes through
    // CheckCategory, which also accepts NotEqualTo.
    if (rules_->categories != Categories::Filter && type == Type::CardType) {
      Require(isEqual && (info == "Magic" || info == "Minion"), Unknown(info));
      continue;
    }
    CheckCategory(category);
    // Comes in addition to CheckCategory, so one category can give two faults: a Cost with an
    // unreadable number is reported for its text and again for its type.
    if (rules_->categories == Categories::Tally)
      Require(isEqual && (type == Type::CardId || type == Type::Nature),
              "the action does not test that category");
    if (rules_->categories == Categories::Breaker)
      Require(type == Type::Power && operation == CategoryOperation::LargerOrEqualTo,
              "the action does not test that category");
  }
}

void SkillCheck::CheckCategory(const SkillData::ActionCategory& category) {
  using Type = SkillData::CategoryType;
  const CategoryOperation operation = category.categoryOperation;
  const std::string& info = category.categoryInfo;
  const bool isByName = ComparesNames(operation);
  const auto isSound = [&] {
    switch (category.categoryType) {
      case Type::Cost:
      case Type::Power:
      case Type::Health:
        // Smallest and Largest compare the cards among themselves and need no number, so the text
        // is not read for them.
        return operation == CategoryOperation::Smallest || operation == CategoryOperation::Largest ||
               IsNumber(info);
      case Type::Nature: return isByName && IsNature(info);
      case Type::Race: return isByName && IsRace(info);
      case Type::CardType: return isByName && IsType(info);
      case Type::Keyword: return isByName && IsKeyword(info);
      case Type::Name: return isByName && !info.empty();
      case Type::Rarity: return isByName && IsSpelling(info, CardData::RarityToString);
      // The one category that needs the caller's finder: the id has to lead to a card.
      case Type::CardId: return isByName && findCard_(info);
      default: return false;
    }
  };
  Require(isSound(), Unknown(info));
}

}  // namespace gemward
