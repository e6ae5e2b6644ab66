/*
 * Default steps with nothing to animate: they report completion at once.
 */
#include "game/ui/views/view.h"

namespace gemward {

void View::PreSetup(Action onComplete) {
  if (onComplete) onComplete();
}

void View::Show(Action onComplete) {
  if (onComplete) onComplete();
}

void View::Dismiss(Action onComplete, ViewIdentifier next) {
  if (onComplete) onComplete();
}

void View::AfterDismiss() {
  // Emptied before the call, so each callback runs only once.
  if (afterDismissCallback) std::exchange(afterDismissCallback, nullptr)();
}

}  // namespace gemward
