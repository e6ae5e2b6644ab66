/*
 * Both counters share Count, whose tween writes its progress back to `curNum`. NumberAnimation
 * starts the next count from that value, even midway, while NumberTextAnimation reads its start
 * from the text at each call.
 */
#include "game/ui/animation/number_animation.h"

#include <cmath>
#include <limits>

#include "engine/assets/binder.h"
#include "engine/widgets/text.h"
#include "game/data/util/text.h"

namespace gemward {

REGISTER_TYPE(NumberAnimation);
REGISTER_TYPE(NumberTextAnimation);

void NumberCounter::Describe(Binder& binder) { OPTIONAL_FIELDS(numberText, animationTime); }

double NumberCounter::ShownNumber() const { return ParseInt(numberText->text()).value_or(0); }

void NumberCounter::Count(float seconds, double lowest) {
  // The start is captured as a copy, because each step overwrites `curNum`.
  const auto show = [this, lowest, initNum = curNum](float t) {
    curNum = std::lerp(initNum, desNum, static_cast<double>(t));
    numberText->SetNumber(std::llround(std::max(curNum, lowest)));
  };
  // The old tween must end first, or two would write `curNum` in turn. The call with 0 then draws
  // the start at once, and is the only drawing when there is nothing to count.
  counting_.Kill();
  show(0);
  if (curNum != desNum) counting_ = Tween::Run(this, seconds, show).Ease(Ease::Linear);
}

void NumberAnimation::Awake() {
  if (numberText && counting_.IsDone()) SetObject(numberText);
}

void NumberAnimation::SetObject(Ref<Text> text) {
  counting_.Kill();
  numberText = std::move(text);
  desNum = curNum = ShownNumber();
}

void NumberAnimation::SetNum(double value) {
  desNum = value;
  Count(animationTime, std::numeric_limits<double>::lowest());
}

void NumberTextAnimation::SetNum(double value, float seconds) {
  numberText = GetComponent<Text>();
  curNum = ShownNumber();
  desNum = value;
  Count(seconds < 0 ? animationTime : seconds, 0);
}

// If the text shows 40 on its way to 100, adding 10 aims at 110, not 50.
void NumberTextAnimation::AddNum(double value, float seconds) {
  numberText = GetComponent<Text>();
  // What a running count has yet to add must not be lost.
  SetNum((counting_.IsDone() ? ShownNumber() : std::max(desNum, 0.0)) + value, seconds);
}

}  // namespace gemward
