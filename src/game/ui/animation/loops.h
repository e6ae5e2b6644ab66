#pragma once

#include "engine/scene/component.h"

// Small decorations that run without end on their own node.
namespace gemward {

class Graphic;

// Fades the node's graphic down and up again.
class AlphaBreathTween : public Component {
 public:
  void Describe(Binder& binder) override;

 private:
  void OnEnable() override;
  void OnDisable() override;

  float fadeDuration = 1;
  float minAlpha = 0.3f;
  float fullAlpha_ = 1;
  Tween breath_;
};

// Swings the node about the vertical axis.
class RotatePingPong : public Component {
 public:
  void Describe(Binder& binder) override;

 private:
  void Start() override;
  void Update() override;

  float rotation = 20;  // degrees to each side
  float speed = 5;      // degrees a second
  float startAngle_ = 0;
};

// Raises each channel of a graphic's colour in turn from `refColor` to full, and lets it fall back.
class RainbowTintImageEffect : public Component {
 public:
  void Describe(Binder& binder) override;
  Ref<Graphic> target();

  Color refColor;

 private:
  void Update() override;

  Ref<Graphic> targetGraphic_;  // else the node's own
  float cycleTime = 1;
  float currTime_ = 0;
};

}  // namespace gemward
