/*
 * Two flags guard the popup: Open and Close both need them up, and each animation lowers one while
 * it runs. Show raises them again through Settle at its end. Hide ends by switching the node off,
 * which reaches Settle through OnDisable, and so does a popup that is switched off halfway through
 * an animation.
 */
#include "game/ui/animation/menu_animation.h"

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/pointer.h"
#include "game/ui/effects/easing_curve_data_manager.h"

namespace gemward {
namespace {

Curve ScalingCurve() {
  // Without the curve manager the popup grows by a default curve.
  const auto& curves = EasingCurveDataManager::instance;
  return curves ? curves->GetCurve(EasingCurveDataManager::kPopupCurve) : Curve();
}

}  // namespace

REGISTER_TYPE(MenuAnimation);

void MenuAnimation::Describe(Binder& binder) {
  OPTIONAL_FIELDS(scalingDuration, fadeInSpeed, fadeOutSpeed, menuBoxTransform, menuCanvasGroup);
}

void MenuAnimation::Awake() {
  if (menuBoxTransform && menuCanvasGroup) return;
  menuBoxTransform = node();
  menuCanvasGroup = GetComponent<CanvasGroup>();
}

bool MenuAnimation::Open() {
  if (!allowToOpen || !allowToClose) return false;
  node().SetActive(true);
  // A node that is not live even after this gets no animation, yet the opening still counts as
  // done.
  if (live()) StartRoutine(Show());
  return true;
}

bool MenuAnimation::Close() {
  if (!allowToOpen || !allowToClose || !node().activeSelf()) return false;
  // With no routine to do it at the end of a fade, the node is switched off here at once.
  if (live())
    StartRoutine(Hide());
  else
    Closed();
  return true;
}

Routine MenuAnimation::Show() {
  allowToOpen = menuCanvasGroup->interactable = false;
  if (passesPressesWhileOpening) menuCanvasGroup->blocksRaycasts = false;
  menuBoxTransform->localScale = Vec3(0);
  menuCanvasGroup->alpha = 0;
  // Started before the fade is awaited, so both run side by side and the opening lasts as long as
  // the longer one. A speed of 5 means a fade of 1 / 5 = 0.2 seconds.
  const Tween growing = menuBoxTransform->ScaleTo(1, scalingDuration).Ease(ScalingCurve());
  co_await menuCanvasGroup->FadeTo(1, 1 / fadeInSpeed).Ease(Ease::Linear);
  co_await growing;
  Settle();
  LogDebug("[MenuAnimation] {} is open", node().path());
}

Routine MenuAnimation::Hide() {
  allowToClose = menuCanvasGroup->interactable = false;
  menuBoxTransform->localScale = Vec3(1);
  menuCanvasGroup->alpha = 1;
  co_await menuCanvasGroup->FadeTo(0, 1 / fadeOutSpeed).Ease(Ease::Linear);
  Closed();
}

void MenuAnimation::Closed() {
  node().SetActive(false);
  LogDebug("[MenuAnimation] {} is closed", node().path());
}

void MenuAnimation::Settle() {
  // A press begun meanwhile on what lies below is let go there too.
  if (std::exchange(passesPressesWhileOpening, false) && menuCanvasGroup) {
    Pointer::Get().WhenFree(WhileAlive(this, [this] { menuCanvasGroup->blocksRaycasts = true; }));
  }
  // With no animation under way there is nothing to put back, and `interactable` keeps what other
  // code gave it.
  if (allowToOpen && allowToClose) return;
  allowToOpen = allowToClose = true;
  if (menuCanvasGroup) menuCanvasGroup->interactable = true;
}

}  // namespace gemward
