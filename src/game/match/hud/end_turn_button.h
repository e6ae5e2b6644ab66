#pragma once

#include "engine/scene/component.h"

namespace gemward {

class Button;
class Text;

// The look of the button that ends the turn.
class EndTurnButton : public Component {
 public:
  void Describe(Binder& binder) override;

  void SetInteractable(bool interactable);
  void SetHighLight(bool isHighLight) { highLight_->SetActive(isHighLight); }
  void SetTurnStatus(bool isMyTurn);

 private:
  Ref<Button> button_;
  Ref<Node> highLight_;
  Ref<Text> btnText_;
};

}  // namespace gemward
