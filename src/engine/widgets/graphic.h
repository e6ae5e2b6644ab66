#pragma once

#include "engine/motion/animator.h"
#include "engine/widgets/widget.h"

namespace gemward {

class Painter;

// Something that is drawn, in the world or on a canvas. SetEnabled shows and hides it.
class Graphic : public Widget, public Animatable {
 public:
  void Describe(Binder& binder) override;
  // "alpha" and "color".
  Setter AnimatedProperty(std::string_view name) override;

  void SetAlpha(float alpha) { color.a = alpha; }
  // Tweens that this component owns.
  Tween FadeTo(float alpha, float seconds);
  Tween ColorTo(Color target, float seconds);

  // Called only when the scene is drawn, and not while `color` is fully clear.
  virtual void Paint(Painter& painter) = 0;

  Color color;
  // On a canvas it takes the pointer, however clear it is, and keeps it from what lies behind.
  bool raycastTarget = false;
  bool additive = false;

 private:
  void Enter(const Placement& placement, Stage& stage) override;
};

}  // namespace gemward
