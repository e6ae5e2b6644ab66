/*
 * Sets whether the button can be pressed and which of two text terms it shows, and leaves it to
 * the callers to say when.
 */
#include "game/match/hud/end_turn_button.h"

#include "engine/assets/binder.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"

namespace gemward {

REGISTER_TYPE(EndTurnButton);

void EndTurnButton::Describe(Binder& binder) { FIELDS(button_, highLight_, btnText_); }

void EndTurnButton::SetInteractable(bool interactable) { button_->interactable = interactable; }

void EndTurnButton::SetTurnStatus(bool isMyTurn) {
  btnText_->SetTerm(isMyTurn ? "GameScene/EndTurnDesc_Text" : "GameScene/EndTurnButton_Text");
}

}  // namespace gemward
