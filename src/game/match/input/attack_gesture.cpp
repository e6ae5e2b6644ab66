#include "engine/scene/camera.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/cards/panels/card_preview_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/input/player_controller.h"
#include "game/match/input/targeting_line.h"
#include "game/match/play/plays.h"
#include "game/match/tutorial/tutorial_director.h"
#include "game/online/match/game_room_manager.h"
#include "game/ui/input/extended_input_module.h"

namespace gemward {
namespace {

using enum CreatureHighlightState;

// Some tutorial steps let a pawn attack only one thing.
std::vector<Ref<Creature>> AttackableTargets(const Pawn& attacker) {
  using enum tutorial::Stage;
  const Board& board = *Board::instance;
  if (tutorial::IsAt({{TutorialStage1, {26, 27, 36, 37, 38}}, {TutorialStage2, {58, 59}}})) {
    return {Ref<Creature>(GameSceneMgr::instance->champion(Side::Enemy))};
  }
  if (tutorial::IsAt({{TutorialStage1, {13}}, {TutorialStage2, {11}}})) {
    const Ref<Node> first = board.GetPawnObjByIndex(0, Side::Enemy);
    if (!first) return {};
    return {first->Get<Creature>()};
  }
  return board.GetAttackableTargets(attacker);
}

}  // namespace

void PlayerController::BeginAttackDrag() {
  if (!GameRoomManager::instance->allowPlayerMinionAttack || !CanPlay() || !selectedPawn_->CanDrag()) return;
  isAimingForAttack_ = true;
  HideOtherHighlights();
  OfferTargets(AttackableTargets(*selectedPawn_), CanBeAttacked);
  selectedPawn_->TempSetHighlightState(Selected);
  targetingLine_->LineSetup(selectedPawn_->node().position());
}

Ref<Creature> PlayerController::AimedCreature(const InputEventData& input) const {
  const Ref<Creature> creature = input.rayHitObj ? input.rayHitObj->Get<Creature>() : nullptr;
  return creature && creature->GetCanBeTarget() && creature->GetHp() > 0 ? creature : nullptr;
}

void PlayerController::DragAttack(const InputEventData& input) {
  if (input.rayHitObj != input.onPressObj) GameSceneMgr::instance->previewController->HideHandCardPreview();
  // The player may have begun while the last move was still being shown.
  if (!isAimingForAttack_) BeginAttackDrag();
  if (!isAimingForAttack_) return;
  const Ref<Creature> aimed = AimedCreature(input);
  for (const Ref<Creature>& target : targetableCreatureList_) {
    if (target) target->TempSetHighlightState(target == aimed ? Selected : CanBeAttacked);
  }
  targetingLine_->OnDrag(Camera::ScreenToWorld(input.currPos), aimed);
}

void PlayerController::EndAttackDrag(const InputEventData& input) {
  const Ref<Creature> target = isAimingForAttack_ ? AimedCreature(input) : nullptr;
  StopAiming();
  if (target && CanPlay() && selectedPawn_->CanDrag()) plays::Attack(*selectedPawn_, *target);
}

void PlayerController::StopAiming() {
  if (!std::exchange(isAimingForAttack_, false)) return;
  targetingLine_->OnEndDrag();
  WithdrawTargets();
  if (selectedPawn_) selectedPawn_->ResetTempSetHighlightState();
}

}  // namespace gemward
