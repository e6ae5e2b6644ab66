#pragma once

#include "engine/scene/component.h"

namespace gemward {

// Turns the local player's gestures into plays.
class PlayerController : public Component {
 public:
  // Who owns touches.
  enum class InputLayer { BattleGround, Panel, PanelPreview, Other };

  // Returns a hand card that is being dragged.
  void ForceUndragSelectedHandCard();
  // Gives up whatever the player was in the middle of.
  void OnEndTurn();

  InputLayer inputLayer = InputLayer::Other;
};

}  // namespace gemward
