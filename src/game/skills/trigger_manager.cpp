/*
 * Files triggers by type and fires those of one type in board order. Sorting happens when a
 * trigger is added, so firing just walks a copy of the list.
 */
#include "game/skills/trigger_manager.h"

#include "engine/assets/binder.h"
#include "game/board/board.h"
#include "game/board/pawn.h"

namespace gemward {

REGISTER_TYPE(TriggerManager);

void TriggerManager::AddSkillTrigger(SkillTrigger trigger) {
  std::vector<SkillTrigger>& triggers = skillTriggerDict_[trigger.triggerType()];
  triggers.push_back(std::move(trigger));
  // Must come before the sort, which dereferences each source; triggers whose pawn is gone are
  // dropped here.
  std::erase_if(triggers, [](const SkillTrigger& each) { return !each.triggerSource; });
  // The local player's pawns first, each row from the left.
  std::ranges::stable_sort(triggers, {}, [](const SkillTrigger& each) {
    // Each source must have a Pawn. The sort is stable, so several skills of one pawn keep the
    // order they were added in.
    const Pawn& pawn = *each.triggerSource->Get<Pawn>();
    return std::pair(pawn.side(), Board::instance->GetSlotOf(pawn));
  });
}

void TriggerManager::AddSkillTriggers(const std::vector<SkillDataPtr>& skills, Ref<Node> source) {
  for (const SkillDataPtr& skill : skills) AddSkillTrigger({skill, source});
}

void TriggerManager::RemoveSkillTriggers(Ref<Node> source) {
  for (auto& [type, triggers] : skillTriggerDict_)
    std::erase_if(triggers, [&](const SkillTrigger& trigger) { return trigger.triggerSource == source; });
}

void TriggerManager::ActivateAllTriggers(TriggerType type, Ref<Node> whoTriggerThis, bool isOpponentTurn,
                                         bool checkSource) {
  for (const SkillTrigger& trigger : TriggersOf(type)) {
    // Tested at each step, since an earlier trigger in the copy may have destroyed this one's
    // pawn.
    if (trigger.triggerSource) trigger.ActivateTrigger(whoTriggerThis, isOpponentTurn, checkSource);
  }
}

void TriggerManager::ActivateAllDeathAnotherMinionTriggers(int ownerId, bool checkSource) {
  for (const SkillTrigger& trigger : TriggersOf(TriggerType::Death_AnotherFriendlyMinion)) {
    if (trigger.triggerSource) trigger.ActivateDeathTrigger(ownerId, checkSource);
  }
}

std::vector<SkillTrigger> TriggerManager::TriggersOf(TriggerType type) const {
  // Uses find rather than [], which would add an empty list and could not be used in a const
  // method.
  const auto found = skillTriggerDict_.find(type);
  return found == skillTriggerDict_.end() ? std::vector<SkillTrigger>() : found->second;
}

}  // namespace gemward
