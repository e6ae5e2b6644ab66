#pragma once

#include <functional>

#include "game/data/cards/card_data.h"
#include "game/data/cards/trigger_types.h"

namespace gemward {

struct EffectRules;

// Finds what keeps a card's skills from doing what they say: whatever the engine would refuse, ignore or
// never get to, and whatever would come out differently on the two clients. It needs no running match.
class SkillCheck {
 public:
  using CardFinder = std::function<CardDataPtr(const std::string& cardId)>;

  // One sentence for each fault.
  static std::vector<std::string> FindFaults(const CardData& card, const CardFinder& findCard);
  // Whether anything raises it. None, the trigger of a spell's cast, is not raised.
  static bool CanFire(TriggerType type);

 private:
  SkillCheck(const CardData& card, const SkillData& skill, const CardFinder& findCard);

  void Require(bool holds, std::string_view complaint);
  bool HasSourcePawn() const;

  // skill_check.cpp
  void CheckSkill();
  void CheckEvolve();
  void CheckTrigger();
  void CheckSelection();
  void CheckChoice();
  void CheckParameters();
  void CheckAura();
  // skill_check_conditions.cpp
  void CheckRelation(size_t tests, Relation relation, std::string_view what);
  void CheckCondition(const SkillData::SkillCondition& condition);
  void CheckMeasure(const SkillData::SkillCondition& condition);
  void CheckTargetCondition(const SkillData::TargetCondition& condition);
  void CheckCategories();
  void CheckCategory(const SkillData::ActionCategory& category);
  void CheckConditions();

  const CardData& card_;
  const SkillData& skill_;
  const CardFinder& findCard_;
  const EffectRules* rules_;
  std::vector<std::string> faults_;
};

}  // namespace gemward
