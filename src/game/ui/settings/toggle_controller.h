#pragma once

#include "engine/scene/component.h"

namespace gemward {

class CanvasGroup;

// A switch whose handle slides across when it is clicked. Its state changes when the slide ends.
class ToggleController : public Component {
 public:
  void Describe(Binder& binder) override;

  // Draws the state at once; `isOn` itself stays.
  void ResetToggle(bool state);
  // Starts the slide. A click on a switch that is sliding already is ignored.
  void Switching();
  void Toggle(bool state);

  bool switching() const { return switching_; }

  bool isOn = false;
  // Raised when a click starts a slide.
  Event<> onSwitching;

 private:
  void Awake() override;
  void Start() override { ResetToggle(isOn); }
  void Update() override;
  void EndSlide();

  Ref<CanvasGroup> onToggleBg;
  Ref<CanvasGroup> offToggleBg;
  Ref<Node> handle;
  Ref<Node> toggleButton;
  float handleOffset = 0;
  float speed = 4;  // of the slide's progress, a second

  bool switching_ = false;
  float onPosX_ = 0;
  float offPosX_ = 0;
  float switchingTime_ = 0;  // from 0 to 1
};

}  // namespace gemward
