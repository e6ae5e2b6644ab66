/*
 * Handles a drag from a pawn to the creature it is to attack. BeginAttackDrag offers the targets
 * and sets up the line, DragAttack follows the pointer, and EndAttackDrag attacks or explains a
 * refusal. All three work on selectedPawn_, which must be set, and StopAiming undoes what the
 * aiming has marked.
 */
#include "engine/assets/localization.h"
#include "engine/scene/camera.h"
#include "game/board/board.h"
#include "game/board/pawn.h"
#include "game/cards/panels/card_preview_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/player_status_popup.h"
#include "game/match/input/player_controller.h"
#include "game/match/input/targeting_line.h"
#include "game/match/play/plays.h"
#include "game/match/tutorial/tutorial_game_manager.h"
#include "game/online/match/game_room_manager.h"
#include "game/ui/input/extended_input_module.h"

namespace gemward {

using enum CreatureHighlightState;

namespace {

// Long enough to be read while the pawn settles back.
constexpr float kAttackNoteSeconds = 2.5f;

}  // namespace

void PlayerController::BeginAttackDrag() {
  if (!GameRoomManager::instance->allowPlayerMinionAttack || !CanPlay() || !selectedPawn_->CanDrag()) return;
  isAimingForAttack_ = true;
  HideOtherHighlights();
  std::vector<Ref<Creature>> targets = Board::instance->GetAttackableTargets(*selectedPawn_);
  // If the tutorial strikes out every target, aiming still begins, with nothing to hit.
  std::erase_if(targets,
                [](const Ref<Creature>& target) { return !TutorialGameManager::PermitsTarget(*target); });
  OfferTargets(targets, CanBeAttacked);
  selectedPawn_->TempSetHighlightState(Selected);
  targetingLine_->LineSetup(selectedPawn_->node().position());
}

Ref<Creature> PlayerController::AimedCreature(const InputEventData& input) const {
  const Ref<Creature> creature = input.rayHitObj ? input.rayHitObj->Get<Creature>() : nullptr;
  // Reads the flag that OfferTargets sets and WithdrawTargets clears. A target whose health has
  // dropped to 0 since it was offered no longer counts.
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
  const Ref<Creature> over = input.rayHitObj ? input.rayHitObj->Get<Creature>() : nullptr;
  // The last argument is true over any creature but the attacker, on offer or not.
  targetingLine_->OnDrag(Camera::ScreenToWorld(input.currPos), aimed,
                         over && over != Ref<Creature>(selectedPawn_));
}

// An enemy let go on that is not offered because a Blocker stands before it, which the attacker may not pass.
bool PlayerController::IsBehindBlocker(const InputEventData& input) const {
  const Ref<Creature> creature = input.rayHitObj ? input.rayHitObj->Get<Creature>() : nullptr;
  if (!creature || creature->isMine || creature->GetCanBeTarget() || selectedPawn_->GetIgnoreBlocker())
    return false;
  const auto& blockers = Board::instance->GetBlockers(Side::Enemy);
  // With enemies A and B of which only B blocks, letting go on A gives true and on B false, as a
  // blocker does not stand behind itself.
  return !blockers.empty() && std::ranges::none_of(blockers, [&](const Ref<Pawn>& blocker) {
    return Ref<Creature>(blocker) == creature;
  });
}

void PlayerController::EndAttackDrag(const InputEventData& input) {
  const bool wasAiming = isAimingForAttack_;
  const Ref<Creature> target = wasAiming ? AimedCreature(input) : nullptr;
  // Both checks read the can-be-target flags, so they must come before StopAiming, which clears
  // them.
  const bool isBehindBlocker = wasAiming && !target && IsBehindBlocker(input);
  StopAiming();
  // The match may have moved on since the drag began, so the right to attack is checked again.
  if (target && CanPlay() && selectedPawn_->CanDrag()) return plays::Attack(*selectedPawn_, *target);
  if (isBehindBlocker) attackNote_->ShowFor(Translate("GameScene/BeatBlockerFirst_Text"), kAttackNoteSeconds);
}

void PlayerController::StopAiming() {
  // EndAttackDrag and OnRelease can both come here for one drag; the second call finds the flag
  // down and leaves.
  if (!std::exchange(isAimingForAttack_, false)) return;
  targetingLine_->OnEndDrag();
  WithdrawTargets();
  if (selectedPawn_) selectedPawn_->ResetTempSetHighlightState();
}

}  // namespace gemward
