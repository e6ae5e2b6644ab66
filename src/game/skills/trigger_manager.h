#pragma once

#include <map>

#include "engine/scene/component.h"
#include "game/skills/skill_trigger.h"

namespace gemward {

// The lasting triggers of the pawns on the board. Both clients keep it, but only the one that runs the turn
// raises moments: the other learns of each skill from its move.
class TriggerManager : public Component {
 public:
  static inline Instance<TriggerManager> instance;

  void AddSkillTrigger(SkillTrigger trigger);
  void AddSkillTriggers(const std::vector<SkillDataPtr>& skills, Ref<Node> source);
  // All that this pawn has registered.
  void RemoveSkillTriggers(Ref<Node> source);
  void ClearSkillTrigger() { skillTriggerDict_.clear(); }
  // Each list is in firing order.
  const std::map<TriggerType, std::vector<SkillTrigger>>& skillTriggerDict() const {
    return skillTriggerDict_;
  }

  // `isOpponentTurn` is true while this client runs the computer's turn; only the ends of turns look at it.
  void ActivateAllTriggers(TriggerType type, Ref<Node> whoTriggerThis = nullptr, bool isOpponentTurn = false,
                           bool checkSource = true);
  // For one pawn of that player that has died.
  void ActivateAllDeathAnotherMinionTriggers(int ownerId, bool checkSource = true);

 private:
  void Awake() override { instance = this; }
  // A copy, since a skill that fires at once may change the registry.
  std::vector<SkillTrigger> TriggersOf(TriggerType type) const;

  std::map<TriggerType, std::vector<SkillTrigger>> skillTriggerDict_;
};

}  // namespace gemward
