/*
 * Keeps one champion skill's button in step with the skill, and turns input into calls on it.
 * champSkill has to be set before the content is updated or the button is tapped or held, since
 * those paths read it. UpdateSkillBtnContent settles isPassive, which then mutes both the state
 * triggers and the highlight.
 */
#include "game/skills/champions/champ_skill_button.h"

#include "engine/assets/binder.h"
#include "engine/motion/animator.h"
#include "engine/motion/particle_system.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/board/champion.h"
#include "game/cards/panels/card_preview_controller.h"
#include "game/data/champions/champion_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/online/match/game_room_manager.h"
#include "game/skills/champions/champ_skill.h"

namespace gemward {

REGISTER_TYPE(ChampSkillButton);

void ChampSkillButton::Describe(Binder& binder) {
  FIELDS(skillIcon_, manaCost_, manaObj_, animator_, usedVfx_);
  OPTIONAL_FIELDS(stack_, charge_);
  METHOD(PlayUsedParticle);
}

void ChampSkillButton::UpdateSkillBtnContent() {
  node().SetActive(true);
  skillIcon_->sprite = champSkill->champion->GetChampData()->skillThumbnail;
  // Has to be settled before UpdateButtonState below, which sends no trigger for a passive skill.
  isPassive = champSkill->manaBaseCost <= 0;
  manaObj_->SetActive(!isPassive);
  manaCost_->SetText(std::to_string(champSkill->GetSkillCost()));
  UpdateButtonState(champSkill->usedThisTurn ? ButtonState::Disabled : ButtonState::Normal);
}

void ChampSkillButton::ShowStack(int stack) {
  if (!stack_) return;
  stack_->node().parent()->SetActive(stack > 0);
  stack_->SetText(std::to_string(stack));
}

void ChampSkillButton::ShowCharging(bool isCharging) {
  if (!charge_) return;
  isCharging ? charge_->Play() : charge_->Stop();
}

void ChampSkillButton::UpdateButtonState(ButtonState state) {
  // The exchange stores the new state and hands back the old one, so a repeated Disabled fires no
  // second trigger. A passive skill returns first and leaves currState as it was.
  if (isPassive || std::exchange(currState, state) == state) return;
  // The enumerator's name is the trigger's name, so the animator has to use the same words.
  animator_->SetTrigger(std::string(EnumName(state)));
}

void ChampSkillButton::UpdateHighlight(Highlight highlight) {
  currHighlight = isPassive ? Highlight::None : highlight;
  ShowHighlight(currHighlight);
}

void ChampSkillButton::ShowHighlight(Highlight highlight) {
  animator_->SetInteger("Highlight", static_cast<int>(highlight));
}

void ChampSkillButton::SetPressed(bool isPressed) {
  // A press leaves currHighlight alone, so letting go brings back what was shown before.
  ShowHighlight(isPressed ? Highlight::Pressed : currHighlight);
}

void ChampSkillButton::OnClick() {
  if (!GameRoomManager::instance->allowPlayerUseChampSkill || !GameSceneMgr::instance->CanAct(Side::Mine))
    return;
  champSkill->ChampSkillClicked();
}

void ChampSkillButton::OnLongPress() {
  GameSceneMgr::instance->previewController->ShowChampSkillPreview(*champSkill->champion->GetChampData(),
                                                                   champSkill->isMine);
}

void ChampSkillButton::PlayUsedParticle() { usedVfx_->Play(); }

}  // namespace gemward
