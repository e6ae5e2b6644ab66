/*
 * A click must find the button usable and not blocked; then the default events run, and after them
 * the listeners. The default events dip the scale, start the block and, in ButtonEx, play a sound.
 * ResetAllClickEvent decides whether they stay when the listeners are cleared.
 */
#include "game/ui/controls/button_ex.h"

#include "engine/assets/binder.h"
#include "engine/core/clock.h"
#include "engine/widgets/text.h"
#include "game/ui/sound/ui_sound.h"

namespace gemward {
namespace {

constexpr float kDipScale = 0.9f;
constexpr float kDipSeconds = 0.05f;

}  // namespace

REGISTER_TYPE(ButtonExBase);
REGISTER_TYPE(ButtonEx);

void ButtonExBase::Describe(Binder& binder) {
  Button::Describe(binder);
  OPTIONAL_FIELDS(animate_Scale, alterTarget, blockTime);
}

void ButtonExBase::OnPointerClick(const PointerEvent& event) {
  if (!IsUsable() || IsBlocked()) return;
  if (runsDefaultEvents_) DefaultEvents();
  onClick();
}

// The comparison is strict, so a `blockTime` of 0 blocks nothing. The block is set only by the
// default events.
bool ButtonExBase::IsBlocked() const { return Clock::Get().realTime() < blockedUntil_; }

void ButtonExBase::ResetAllClickEvent(bool keepDefaultEvent) {
  onClick.Clear();
  runsDefaultEvents_ = keepDefaultEvent;
}

Ref<Text> ButtonExBase::Label() {
  if (!label_) label_ = node().GetInChildren<Text>();
  return label_;
}

void ButtonExBase::DefaultEvents() {
  if (animate_Scale) ScaleAnimation();
  blockedUntil_ = Clock::Get().realTime() + blockTime;
}

// A tween rather than a routine, so that a button which its own click hides still comes back to size.
void ButtonExBase::ScaleAnimation() {
  // Finishing a running dip restores the scale before it is read below. Otherwise a second click
  // within the dip would take 0.9 for the full size, and the button would stay small.
  dip_.Complete();
  Node& target = alterTarget ? *alterTarget : node();
  const Vec3 originScale = target.localScale;
  target.localScale *= kDipScale;
  // The tween has no step function and serves as a timer: the scale drops at once and returns on
  // completion.
  dip_ = Tween::Run(target, kDipSeconds, nullptr).InRealTime().OnComplete(target, [&target, originScale] {
    target.localScale = originScale;
  });
}

void ButtonEx::Describe(Binder& binder) {
  ButtonExBase::Describe(binder);
  FIELDS(sfx);
}

void ButtonEx::DefaultEvents() {
  ButtonExBase::DefaultEvents();
  if (sfx != ButtonSFX::None) PlayUiSound(EnumName(sfx));
}

}  // namespace gemward
