/*
 * Shows a button over a pawn and, on a tap, uses that pawn's active skill, by way of
 * DimSelectingPanel if targets are to be chosen. The enabled collider is the one record of whether
 * the button is up, and hiding, pressing and clicking all go by it.
 */
#include "game/match/input/pawn_active_skill_button.h"

#include "engine/assets/binder.h"
#include "engine/motion/animator.h"
#include "engine/scene/box_collider.h"
#include "game/board/pawn.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/input/dim_selecting_panel.h"
#include "game/match/input/player_controller.h"
#include "game/match/play/plays.h"
#include "game/online/match/game_room_manager.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

// In front of its pawn, so that the pointer finds it first.
constexpr Vec3 kOffset{0, 0, -0.1f};

bool MayUse(const Pawn& pawn) {
  return pawn.isMine && GameRoomManager::instance->allowPlayerUseMinionActive &&
         GameSceneMgr::instance->CanAct(Side::Mine) && CanUseActiveSkill(pawn);
}

void UseActive(Ref<Pawn> pawn) {
  // Takes the first active skill, so the pawn must have one; OnClick gets here only past MayUse.
  const SkillDataPtr skill = ActiveSkillsOf(*pawn->GetCardData()).front();
  if (skill->selectMethod != SkillData::SelectMethod::Choose) return plays::UseActiveSkill(*pawn, {});
  GameSceneMgr::instance->playerController->dimSelectingPanel->ShowPanel(
      {.targets = ChoosableTargets(*skill, Side::Mine, false, pawn->node()),
       .targetCount = skill->targetCount,
       // The pawn that uses its skill stays bright beside the targets it may pick.
       .extraNonTargets = {pawn->node()},
       .finishCallback = [pawn](const Targets& targets) {
         // An empty list means that the choice was cancelled, and the skill stays unused.
         if (!targets.empty()) plays::UseActiveSkill(*pawn, targets);
       }});
}

}  // namespace

REGISTER_TYPE(PawnActiveSkillButton);

void PawnActiveSkillButton::Describe(Binder& binder) { FIELDS(animator_, collider_); }

bool PawnActiveSkillButton::isShowingButton() const { return collider_->enabled(); }

void PawnActiveSkillButton::ShowButton(Pawn& pawn) {
  if (!MayUse(pawn)) return;
  target_ = pawn;
  node().SetPosition(pawn.node().position() + kOffset);
  collider_->SetEnabled(true);
  animator_->Play("In");
}

void PawnActiveSkillButton::HideButton(bool playAnimation) {
  if (!isShowingButton()) return;
  collider_->SetEnabled(false);
  animator_->Play(playAnimation ? "Out" : "Hidden");
}

void PawnActiveSkillButton::SetPressed(bool isPressed) {
  if (isShowingButton()) animator_->Play(isPressed ? "BtnDown" : "BtnUp");
}

void PawnActiveSkillButton::OnClick() {
  // What was allowed when the button came up may no longer be, so MayUse is asked again.
  if (!isShowingButton() || !target_ || !MayUse(*target_)) return;
  // With the collider off a second tap does nothing, and the SetPressed(false) of the release that
  // follows cannot replace BtnUse with BtnUp.
  collider_->SetEnabled(false);
  animator_->Play("BtnUse");
  SoundManager::instance->PlaySFX("cornerBtn");
  UseActive(target_);
}

}  // namespace gemward
