#pragma once

#include "engine/scene/component.h"

namespace gemward {

// The look of the button that ends the turn.
class EndTurnButton : public Component {
 public:
  void SetInteractable(bool interactable);
  void SetHighLight(bool isHighLight);
  void SetTurnStatus(bool isMyTurn);
};

}  // namespace gemward
