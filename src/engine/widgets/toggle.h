#pragma once

#include "engine/widgets/control.h"

namespace gemward {

// A control that each click turns on or off.
class Toggle : public Control {
 public:
  void Describe(Binder& binder) override;
  void OnPointerClick(const PointerEvent& event) override;

  bool isOn() const { return isOn_; }
  void SetOn(bool on, bool notify = true);

  Event<bool> onValueChanged;

 private:
  void Awake() override { ShowState(); }
  void ShowState();

  bool isOn_ = false;
  // Each is active in its state only.
  Ref<Node> whenOn_;
  Ref<Node> whenOff_;
};

}  // namespace gemward
