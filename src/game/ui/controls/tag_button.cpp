/*
 * Keeps a tab's state and look in step and reports to one action. A click and a caller's Switch
 * take the same path, so the action hears of both unless the caller has it ignored.
 */
#include "game/ui/controls/tag_button.h"

#include "engine/assets/binder.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"

namespace gemward {

REGISTER_TYPE(TagButton);

void TagButton::Describe(Binder& binder) {
  FIELDS(isOn, button, image, buttonOnColor, buttonOffColor, labelOnColor, labelOffColor);
  OPTIONAL_FIELDS(label, buttonOnSprite, buttonOffSprite);
}

void TagButton::Setup(SwitchAction action) {
  onSwitch_ = std::move(action);
  // Setup can be repeated: with two listeners left on the button, one click would switch the tab
  // on and straight off again.
  button->onClick.RemoveOwner(this);
  button->onClick.Add(this, [this] { Switch(!isOn); });
}

void TagButton::Setup(std::string text) {
  if (label) label->SetText(std::move(text));
}

void TagButton::Setup(std::string text, SwitchAction action) {
  Setup(std::move(text));
  Setup(std::move(action));
}

// The old state is not compared, so the action also runs when the tab already was in the state
// asked for.
void TagButton::Switch(bool toOn, bool ignoreAction) {
  isOn = toOn;
  if (const Sprite& sprite = isOn ? buttonOnSprite : buttonOffSprite) image->sprite = sprite;
  image->color = isOn ? buttonOnColor : buttonOffColor;
  if (label) label->color = isOn ? labelOnColor : labelOffColor;
  // A copy, since the action may set the tab up again.
  if (const SwitchAction action = onSwitch_; action && !ignoreAction) action(toOn);
}

}  // namespace gemward
