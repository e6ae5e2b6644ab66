#include "game/skills/champions/champ_skill.h"

#include "engine/assets/binder.h"
#include "game/board/champion.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/player_info.h"
#include "game/skills/action_manager.h"
#include "game/skills/champions/champ_skill_button.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {

REGISTER_TYPE(ChampSkill);

void ChampSkill::Init(Champion& owner, ChampSkillButton& button, int baseCost) {
  champion = owner;
  champSkillButton = button;
  manaBaseCost = baseCost;
  isMine = owner.isMine;
  button.champSkill = this;
  button.UpdateSkillBtnContent();
  match().onPrepareToStartTurn.Add(this, &ChampSkill::OnPrepareToStartTurn);
  match().champSkillPrepareEndTurn[side()].Add(this, &ChampSkill::PrepareEndTurn);
  owner.onReceiveDamage.Add(this, &ChampSkill::OnReceiveDamage);
}

bool ChampSkill::IsUsable() const {
  return !usedThisTurn && match().info(side()).GetUsableManaCount() >= GetSkillCost() &&
         IsUseSkillConditionMeet();
}

void ChampSkill::ChampSkillClicked() {
  SoundManager::instance->PlaySFX("cornerBtn");
  if (isMine && match().IsMyTurn() && IsUsable()) GetTargets();
}

JsonObject ChampSkill::GetParam() const { return {{"owner", ownerId()}, {"c", GetSkillCost()}}; }

JsonObject ChampSkill::GetSnapShotJson() const {
  return {{"baseMana", manaBaseCost}, {"offsetMana", manaCostOffset}, {"usedThisTurn", usedThisTurn}};
}

void ChampSkill::SetSnapShotJson(JsonView json) {
  manaBaseCost = json["baseMana"].Int();
  manaCostOffset = json["offsetMana"].Int();
  usedThisTurn = json["usedThisTurn"].Bool();
  champSkillButton->UpdateSkillBtnContent();
}

GameSceneMgr& ChampSkill::match() { return *GameSceneMgr::instance; }

void ChampSkill::OnPrepareToStartTurn() {
  if (match().turnOwner() != side()) return;
  usedThisTurn = false;
  champSkillButton->UpdateSkillBtnContent();
}

int ChampSkill::ownerId() const { return match().PlayerIdOf(side()); }

bool ChampSkill::IsActing() const { return match().turnOwner() == side() && match().IsActingClient(); }

void ChampSkill::QueueUse(ChampSkillTargets targets) {
  ActionManager::instance->OnActionUseChampSkill(this, std::move(targets));
}

void ChampSkill::QueueContentUpdate(Json extraInfo) {
  ActionManager::instance->OnAction(
      {.type = ActionType::ChampSkillContentUpdate, .champSkill = this, .extraInfo = std::move(extraInfo)});
}

}  // namespace gemward
