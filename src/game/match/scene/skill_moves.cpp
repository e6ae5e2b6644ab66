/*
 * Packs a used skill and its outcome into one JSON move and sends it as EvUseSkill. UseSkill
 * starts from the skill's own JSON and adds to it; optional fields go in only when they hold
 * something, so a reader must allow for their absence.
 */
#include "game/data/cards/card_data_manager.h"
#include "game/data/cards/skill_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/play/play_rules.h"
#include "game/match/tutorial/tutorial_director.h"

namespace gemward {
namespace {

// A pawn pays once, however many active skills it uses together.
bool OpensActiveUse(const SkillData& skill, const std::string& cardId) {
  const CardDataPtr card = CardDataManager::instance->GetCardDataById(cardId);
  const std::vector<SkillDataPtr> skills = card ? ActiveSkillsOf(*card) : std::vector<SkillDataPtr>();
  // Only the card's first active skill opens the use, and it is compared by address, so the skill
  // passed in must be the card data's own object and not a copy.
  return !skills.empty() && skills.front().get() == &skill;
}

}  // namespace

void GameSceneMgr::UseSkill(const SkillData& skill, const SkillOutcome& outcome) {
  // Taken and cleared in one step, so the spell's id and mana go out with one skill move and not
  // with the next.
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
  if (OpensActiveUse(skill, outcome.cardId)) {
    move[skill.triggerType == TriggerType::Active ? "active" : "special_active"] = true;
  }
  if (!outcome.extraData.is_null()) move["extraData"] = outcome.extraData;
  SendMove(EventCode::EvUseSkill, std::move(move));
  if (skill.triggerType == TriggerType::SpecialActive) {
    tutorial::FinishStepAt({{tutorial::Stage::TutorialStage2, {50}}});
  }
}

}  // namespace gemward
