#pragma once

#include "engine/scene/component.h"

namespace gemward {

class Text;

// Rolls the whole number in a text to another value. A new count takes over from one that is running.
class NumberCounter : public Component {
 public:
  void Describe(Binder& binder) override;

  Ref<Text> numberText;
  float animationTime = 0.5f;

 protected:
  // 0 for a text that is no number.
  double ShownNumber() const;
  // From `curNum` to `desNum`, showing nothing below `lowest`.
  void Count(float seconds, double lowest);

  double desNum = 0;
  double curNum = 0;
  Tween counting_;
};

// A counter that remembers its value.
class NumberAnimation : public NumberCounter {
 public:
  void SetObject(Ref<Text> text);
  void SetNum(double value);
  // Adds to the last target, not to what is shown.
  void AddToNum(double value) { SetNum(desNum + value); }

 private:
  void Awake() override;
};

// A counter that starts from what its own node's text shows, and never shows less than 0.
class NumberTextAnimation : public NumberCounter {
 public:
  // A negative time stands for `animationTime`.
  void SetNum(double value, float seconds = -1);
  void AddNum(double value, float seconds = -1);
};

}  // namespace gemward
