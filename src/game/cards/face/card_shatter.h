#pragma once

#include "engine/scene/component.h"

namespace gemward {

// The effect of a card that breaks. It removes itself when its clip ends.
class CardShatter : public Component {
 public:
  void Describe(Binder& binder) override;

 private:
  void ShatterAnimationEnded() { node().Destroy(); }
};

}  // namespace gemward
