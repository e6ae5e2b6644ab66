#pragma once

#include "engine/widgets/button.h"

namespace gemward {

class Text;

// A button that dips when it is clicked and then ignores clicks for a moment. That is no listener of
// `onClick`, so callers are free to replace those.
class ButtonExBase : public Button {
 public:
  void Describe(Binder& binder) override;
  void OnPointerClick(const PointerEvent& event) override;

  // Whether it still ignores clicks after the last one.
  bool IsBlocked() const;
  void ResetAllClickEvent(bool keepDefaultEvent);
  // The first text at or below the node.
  Ref<Text> Label();

  bool animate_Scale = true;
  Ref<Node> alterTarget;  // dips in place of the button
  float blockTime = 0.5f;

 protected:
  virtual void DefaultEvents();

 private:
  void ScaleAnimation();

  bool runsDefaultEvents_ = true;
  double blockedUntil_ = 0;
  Tween dip_;
  Ref<Text> label_;
};

// Each is named after its sound.
enum class ButtonSFX { None = -1, press, shopBtn, cornerBtn };

// The game's usual button, which also makes a sound.
class ButtonEx : public ButtonExBase {
 public:
  void Describe(Binder& binder) override;

  ButtonSFX sfx = ButtonSFX::press;

 protected:
  void DefaultEvents() override;
};

}  // namespace gemward
