/*
 * Decides whether an object may be the target of a skill by testing it against the skill's target
 * conditions. IsTargetConditionFullfill passes the conditions to TargetConditionCheck and joins
 * the results by the skill's relation. The check reads the object into a Candidate and compares
 * one property with the condition's own parameters. For the highest and lowest comparisons the
 * measure is instead the extreme among the rivals, gathered afresh on each check.
 */
#include <climits>

#include "game/board/pawn.h"
#include "game/cards/card.h"
#include "game/skills/conditions/comparison.h"
#include "game/skills/skill_manager.h"
#include "game/skills/skill_parameters.h"

namespace gemward {
namespace {

using Operation = SkillData::TargetCompareOperation;
using Param = SkillData::TargetCompareParam;

// What conditions read from a pawn, a champion or a hand card.
struct Candidate {
  // A creature that is no pawn keeps an empty card and cost 0, so a check that needs card data
  // must test card first. A pawn's cost comes from its card data, while a hand card gives its own
  // current value.
  explicit Candidate(const Node& object) : creature(object.Get<Creature>()) {
    if (creature) {
      attack = creature->GetBoundedAtk();
      health = creature->GetHp();
      if (const Ref<Pawn> pawn = creature.As<Pawn>()) card = pawn->GetCardData();
      if (card) cost = card->cost;
    } else if (const Ref<Card> inHand = object.Get<Card>()) {
      attack = inHand->GetCardAtkBoundedVal();
      health = inHand->GetCardHPBoundedVal();
      cost = inHand->GetCardManaBoundedVal();
      card = inHand->myCardData;
    }
  }

  Ref<Creature> creature;
  CardDataPtr card;  // none for a champion
  int attack = 0;
  int health = 0;
  int cost = 0;
};

// The highest or lowest such number among the other pawns, or hand cards, of the skill's side.
int ExtremeOfOthers(const SkillData& skill, const Node& object, int Candidate::*number, bool highest) {
  // A skill without a side is measured against both sides, and a target kind other than Card is
  // narrowed to MinionOnly.
  const SkillData rivals{
      .side = skill.side == SkillData::Side::None ? SkillData::Side::All : skill.side,
      .target = skill.target == SkillData::Target::Card ? skill.target : SkillData::Target::MinionOnly};
  // With no rival this start value is the result: a lone pawn of attack 3 is compared with INT_MIN
  // for the highest and with INT_MAX for the lowest.
  int extreme = highest ? INT_MIN : INT_MAX;
  for (const Ref<Node>& other : SkillManager::GetCandidates(rivals, Side::Mine)) {
    // Identity goes by address, so a second copy of the same card still counts as a rival.
    if (other.get() == &object) continue;
    const int value = Candidate(*other).*number;
    extreme = highest ? std::max(extreme, value) : std::min(extreme, value);
  }
  return extreme;
}

bool TargetConditionCheck(const SkillData::TargetCondition& condition, const SkillData& skill,
                          const Node& object) {
  const Candidate candidate(object);
  const CardDataPtr& card = candidate.card;
  const Operation operation = condition.targetCompareOp;
  const SkillParameters info(condition.targetInfo);
  const std::string name = info.Text(0);
  const auto against = [&](int Candidate::*number, bool highest) {
    // An object without card data fails here before the rivals are searched.
    return card &&
           CompareNumbers(operation, candidate.*number, ExtremeOfOthers(skill, object, number, highest));
  };

  switch (condition.targetCompareParam) {
    case Param::Atk: return CompareNumbers(operation, candidate.attack, info.Number(0));
    case Param::Hp: return CompareNumbers(operation, candidate.health, info.Number(0));
    case Param::Cost: return card && CompareNumbers(operation, candidate.cost, info.Number(0));
    case Param::HighestAtk: return against(&Candidate::attack, true);
    case Param::LowestAtk: return against(&Candidate::attack, false);
    case Param::HighestHp: return against(&Candidate::health, true);
    case Param::LowestHp: return against(&Candidate::health, false);
    case Param::HighestCost: return against(&Candidate::cost, true);
    case Param::LowestCost: return against(&Candidate::cost, false);
    // Only hand cards can pass, since a creature is turned down even when it has card data.
    case Param::Type:
      return card && !candidate.creature &&
             CompareNames(operation, {CardData::TypeToString(card->cardType)}, name);
    case Param::Nature:
      return card && CompareNames(operation, {CardData::NatureToString(card->nature)}, name);
    case Param::Race:
      // Unlike the name checks around it, this one passes an object without card data. A card of
      // every race is given the asked name as its only race, so it matches whichever race is asked
      // for.
      return !card ||
             CompareNames(operation, IsOfEveryRace(*card) ? std::vector{name} : RaceNames(*card), name);
    case Param::SkillKeyword: return card && CompareNames(operation, KeywordNames(*card), name);
    case Param::Status: {
      if (!card || !candidate.creature) return false;
      const bool hasIt = candidate.creature->ContainStatus(Status::NameToStatus(name));
      // Having the status passes only EqualTo and lacking it only NotEqualTo, so another operation
      // fails either way.
      return operation == (hasIt ? Operation::EqualTo : Operation::NotEqualTo);
    }
    // The operation plays no part: the flag says whether damaged or undamaged creatures pass, and
    // hand cards fail.
    case Param::Damaged: return candidate.creature && candidate.creature->CheckIsDamaged() == info.Flag(0);
    default: return CompareNumbers(operation, 0, 0);
  }
}

}  // namespace

bool SkillManager::IsTargetConditionFullfill(const SkillData& skill, Ref<Node> object) {
  // This comes before the null test, so a skill without target conditions is fulfilled even when
  // there is no object.
  if (skill.hasNoTargetCondition) return true;
  return object &&
         Combine(skill.targetConditionsRelation, skill.targetConditions,
                 [&](const auto& condition) { return TargetConditionCheck(condition, skill, *object); });
}

}  // namespace gemward
