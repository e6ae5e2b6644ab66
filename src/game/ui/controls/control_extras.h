#pragma once

#include "engine/widgets/input_field.h"

// Small additions to the engine's controls.
namespace gemward {

class ScrollView;

// Keeps its node small while the button on it is held.
class ButtonPressedAnimation : public Component, public PressHandler {
 public:
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;

 private:
  bool shrunk_ = false;
};

// Lets the pointer through the clear pixels of the image on its button's node.
class PolygonButton : public Component {
 public:
  void Describe(Binder& binder) override;

 private:
  void Start() override;

  float alphaThreshold = 0.1f;
};

// Keeps a scroll view's bar at its smallest handle, and starts it at `value`.
class ScrollBarFix : public Component {
 public:
  void Describe(Binder& binder) override;

 private:
  void Start() override;

  Ref<ScrollView> scrollView;
  float value = 1;
};

// An input field that hides its placeholder as soon as it has the focus.
class SearchButton : public InputField {
 public:
 private:
  bool ShowsPlaceholder() const override { return text().empty() && !focused(); }
};

// Makes an input field refuse the characters beyond the basic plane, where most emoji are.
class EmojiFiltering : public Component {
 public:
  void Describe(Binder& binder) override;

 private:
  void Start() override;

  Ref<InputField> mainInputField;
};

}  // namespace gemward
