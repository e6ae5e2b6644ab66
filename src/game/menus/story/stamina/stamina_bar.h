#pragma once

#include "engine/scene/component.h"

namespace gemward {

class NoiseBarScaler;
class Text;

// Shows the local player's stamina, and counts down to the next point.
class StaminaBar : public Component {
 public:
  void Describe(Binder& binder) override;

 private:
  void Start() override;
  void Update() override;

  void UpdateTime();
  void SetFill(float fraction);

  Ref<NoiseBarScaler> progressBar_;
  Ref<Node> glowLine_;  // travels over its parent's width
  Ref<Text> staminaLabel_;
  Ref<Text> staminaMaxLabel_;
  Ref<Text> timerLabel_;

  int lastStaminaInt_ = 0;
  Tween filling_;
};

}  // namespace gemward
