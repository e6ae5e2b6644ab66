/*
 * Turns pointer events into moves in the battle. OnPress records what lies under the pointer as
 * the selected card, pawn or button; taps, long presses and drags act on that selection, and
 * OnRelease clears it. The input layer decides whether presses are heard, so a panel can take them
 * over. Taps and drag ends need the selection, so they must arrive before the release.
 */
#include "game/match/input/player_controller.h"

#include "game/board/champion.h"
#include "game/match/hud/emote_panel.h"

#include "engine/assets/binder.h"
#include "engine/widgets/pointer.h"
#include "game/board/board.h"
#include "game/board/pawn.h"
#include "game/cards/hand/hands_controller.h"
#include "game/cards/panels/card_preview_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/end_turn_button.h"
#include "game/match/hud/player_status_popup.h"
#include "game/match/input/dim_selecting_panel.h"
#include "game/match/input/pawn_active_skill_button.h"
#include "game/match/input/targeting_line.h"
#include "game/online/match/game_room_manager.h"
#include "game/skills/action_manager.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "game/ui/input/extended_input_module.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {

REGISTER_TYPE(PlayerController);

void PlayerController::Describe(Binder& binder) {
  FIELDS(dimSelectingPanel, targetingLine_, pawnActiveSkillButton_, dragCardHighlight_, attackNote_);
}

void PlayerController::Start() {
  ExtendedInputModule& input = *ExtendedInputModule::instance;
  input.onPress.Add(this, &PlayerController::OnPress);
  input.onRelease.Add(this, &PlayerController::OnRelease);
  input.onTap.Add(this, &PlayerController::OnClick);
  input.onLongPress.Add(this, &PlayerController::OnLongPress);
  input.onDragBegin.Add(this, &PlayerController::OnDragBegin);
  input.onDrag.Add(this, &PlayerController::OnDrag);
  input.onDragEnd.Add(this, &PlayerController::OnDragEnd);
}

void PlayerController::SetInputLayer(InputLayer layer) {
  // A panel that closes after the match has ended still asks for BattleGround; this turns that
  // into Other, so presses stay off.
  inputLayer_ = GameSceneMgr::instance->HasEnded() ? InputLayer::Other : layer;
}

bool PlayerController::TakesPresses() const {
  return inputLayer_ == InputLayer::BattleGround || inputLayer_ == InputLayer::PanelPreview;
}

bool PlayerController::CanPlay() const { return GameSceneMgr::instance->CanAct(Side::Mine); }

void PlayerController::OnPress(const InputEventData& input) {
  if (!TakesPresses()) return;
  // Puts back a card that is still selected from an earlier press, before a new selection replaces
  // it.
  ForceUndragSelectedHandCard();
  const GameSceneMgr& match = *GameSceneMgr::instance;
  // A press on the UI counts as a press on nothing, but still clears the old selection and closes
  // the emote panel.
  const Ref<Node> pressed = Pointer::IsOverUi() ? nullptr : input.onPressObj;
  selectedPawn_ = pressed ? pressed->Get<Pawn>() : nullptr;
  selectedButton_ = pressed ? pressed->Get<BattleButton>() : nullptr;
  const Ref<Champion> champion = pressed ? pressed->Get<Champion>() : nullptr;
  isOwnChampionPressed_ = champion && champion->isMine;
  const bool isOnEmote = selectedButton_ && selectedButton_->node().Get<EmoteButton>();
  if (!isOnEmote && !champion) GameSceneMgr::instance->ToggleEmotePanel(false);
  // The skill button goes away on a press anywhere but on itself.
  if (selectedButton_ != pawnActiveSkillButton_) pawnActiveSkillButton_->HideButton(true);
  if (selectedButton_) selectedButton_->SetPressed(true);

  if (pressed && match.hand(Side::Mine).IsContainCard(pressed->Get<Card>())) {
    selectedCard_ = pressed->Get<Card>();
    match.board->TempStopCheckCanAttack();
    SoundManager::instance->PlaySFX("pickupHandCard");
    LiftCard();
  }
  onPressed(pressed);
}

// It also tidies up after a press from which a panel has taken the gestures.
void PlayerController::OnRelease(const InputEventData&) {
  if (const auto button = std::exchange(selectedButton_, nullptr)) button->SetPressed(false);
  ForceUndragSelectedHandCard();
  // StopAiming resets the highlight of selectedPawn_, so the pawn is let go of only afterwards.
  StopAiming();
  selectedPawn_ = nullptr;
  GameSceneMgr& match = *GameSceneMgr::instance;
  match.HideCardStatusBoxes();
  // When DropCard has opened the target panel, this returns before ReadyForInput would remove the
  // placeholder that marks the minion's slot. The panel's callback calls ReadyForInput itself,
  // after the card is used.
  if (!TakesPresses()) return;
  match.previewController->HideHandCardPreview();
  ReadyForInput();
}

void PlayerController::OnClick(const InputEventData&) {
  if (!TakesPresses()) return;
  if (selectedCard_) selectedCard_->OnClick();
  if (selectedButton_) selectedButton_->OnClick();
}

void PlayerController::OnLongPress(const InputEventData&) {
  if (!TakesPresses()) return;
  // Clearing the flag lets one press open the emote panel once at most.
  if (std::exchange(isOwnChampionPressed_, false) && GameRoomManager::instance->allowPlayerEmote) {
    GameSceneMgr::instance->ToggleEmotePanel(true);
  }
  if (selectedCard_) PreviewCard();
  if (selectedButton_) selectedButton_->OnLongPress();
  if (selectedPawn_) {
    GameSceneMgr::instance->previewController->ShowTokenPreview(*selectedPawn_);
    pawnActiveSkillButton_->ShowButton(*selectedPawn_);
  }
}

void PlayerController::OnDragBegin(const InputEventData&) {
  if (!TakesDrags()) return;
  pawnActiveSkillButton_->HideButton(false);
  if (selectedPawn_) BeginAttackDrag();
  if (selectedCard_) HideOtherHighlights();
}

void PlayerController::OnDrag(const InputEventData& input) {
  if (!TakesDrags()) return;
  if (selectedPawn_) DragAttack(input);
  if (selectedCard_) DragCard(input);
}

void PlayerController::OnDragEnd(const InputEventData& input) {
  if (!TakesDrags()) return;
  if (selectedPawn_) EndAttackDrag(input);
  if (selectedCard_) DropCard(input);
}

void PlayerController::HideOtherHighlights() {
  ChampSkillManager::instance->TempHideChampionSkillHighlight();
  GameSceneMgr::instance->endTurnButton->SetHighLight(false);
}

void PlayerController::OfferTargets(const std::vector<Ref<Creature>>& creatures,
                                    CreatureHighlightState highlight) {
  // Clears the flags of an earlier offer first. As this empties targetableCreatureList_, that list
  // itself must not be passed in.
  WithdrawTargets();
  targetableCreatureList_ = creatures;
  for (const Ref<Creature>& creature : creatures) {
    creature->TempSetHighlightState(highlight);
    creature->SetCanBeTarget(true);
  }
}

void PlayerController::WithdrawTargets() {
  // The list is emptied before the loop, and creatures that are gone by now are skipped. With
  // nothing on offer the call does nothing.
  for (const Ref<Creature>& creature : std::exchange(targetableCreatureList_, {})) {
    if (!creature) continue;
    creature->TempSetHighlightState(CreatureHighlightState::Defualt);
    creature->SetCanBeTarget(false);
  }
}

void PlayerController::ReadyForInput() {
  GameSceneMgr& match = *GameSceneMgr::instance;
  if (match.myGameState == GameSceneMgr::GameState::None) return;
  WithdrawTargets();
  ClearDropHints();
  // A queue that is running does this when it drains.
  if (ActionManager::instance->isQueueEmpty()) match.RefreshUsable();
  // Brings back the highlight that HideOtherHighlights took away at the start of a drag, if the
  // turn can still be ended.
  match.endTurnButton->SetHighLight(GameRoomManager::instance->allowPlayerEndTurn && match.IsMyTurn() &&
                                    !match.turnEnded);
}

void PlayerController::OnRecover() {
  // Cancelling ends the drag of a card that waits for its targets and gives presses back to the
  // battlefield; without an open choice it does nothing.
  dimSelectingPanel->Cancel();
  StopAiming();
  pawnActiveSkillButton_->HideButton(true);
  ForceUndragSelectedHandCard();
  onPressed(nullptr);
}

void PlayerController::OnEndTurn() {
  // Whatever gesture is under way is broken off first, so that no aiming, held card or open choice
  // outlasts the turn.
  OnRecover();
  Board::instance->StopCheckCanAttack();
}

}  // namespace gemward
