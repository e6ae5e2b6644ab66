#include "game/data/cards/skill_data.h"
#include "game/match/game_scene_mgr.h"

namespace gemward {

void GameSceneMgr::UseSkill(const SkillData& skill, const SkillOutcome& outcome) {
  const UsedSkillCard spell = std::exchange(usedSkillCard_, {});
  JsonObject move = skill.ToJson();
  move["ai"] = outcome.actionInfo;
  if (!outcome.targets.empty()) move["t"] = ToJsonArray(outcome.targets);
  if (!outcome.chosenTargets.empty()) move["chosen"] = ToJsonArray(outcome.chosenTargets);
  move["cardId"] = outcome.cardId;
  move["isMine"] = outcome.isMine;
  move["fail"] = !outcome.isConditionMet;
  if (outcome.insightVal != -1) move["insightVal"] = outcome.insightVal;
  if (!skill.insightIndicatorList.empty()) move["insightIndicator"] = ToJsonArray(skill.insightIndicatorList);
  move["ci"] = spell.uniqueId;
  move["c"] = spell.mana;
  if (!outcome.source.empty()) {
    move["source"] = outcome.source;
    if (skill.action == SkillAction::SustainBuffAll || skill.action == SkillAction::SustainSkillBuffAll) {
      move["sustain_side"] = SkillData::SideToString(skill.side);
      move["sustain_target"] = SkillData::TargetMethodToString(skill.target);
    }
  }
  if (skill.triggerType == TriggerType::Active) move["active"] = true;
  if (skill.triggerType == TriggerType::SpecialActive) move["special_active"] = true;
  if (!outcome.extraData.is_null()) move["extraData"] = outcome.extraData;
  SendMove(EventCode::EvUseSkill, std::move(move));
}

}  // namespace gemward
