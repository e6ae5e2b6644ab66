#pragma once

#include "engine/core/ref.h"
#include "game/data/cards/card_data.h"

namespace gemward {

class Node;
class Pawn;

// A pawn's skill that waits for a moment which something else causes.
struct SkillTrigger {
  using TriggerType = gemward::TriggerType;

  // False for the skills that the code of their moment queues itself, as a summon, an attack or a death does.
  static bool IsLasting(TriggerType type);
  // What a pawn of this card registers.
  static std::vector<SkillDataPtr> LastingSkillsOf(const CardData& card);
  // The same test, as the filter on cards names it.
  static SkillData::ActionCategory AsActionCategory(const SkillTriggerCategory& category);
  static bool IsFulfillSkillTriggerCategory(const Pawn& triggerPawn,
                                            const std::vector<SkillTriggerCategory>& categoryList,
                                            Relation relation);

  TriggerType triggerType() const { return skillData->triggerType; }
  // Each queues the skill if the moment concerns it. The second is for the death of a pawn of that player.
  void ActivateTrigger(Ref<Node> whoTriggerThis, bool isOpponentTurn, bool checkSource) const;
  void ActivateDeathTrigger(int ownerId, bool checkSource) const;

  SkillDataPtr skillData;
  Ref<Node> triggerSource;
};

}  // namespace gemward
