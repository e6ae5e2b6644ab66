/*
 * Adjusts widgets from small helper components. Some act once in Start, by writing settings on the
 * widget beside them or the one they refer to, and the press animation answers pointer events
 * instead.
 */
#include "game/ui/controls/control_extras.h"

#include "base/utf8.h"
#include "engine/assets/binder.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/scroll_view.h"

namespace gemward {
namespace {

constexpr Vec3 kSmallScale{0.9f, 0.9f, 1};

}  // namespace

REGISTER_TYPE(ButtonPressedAnimation);
REGISTER_TYPE(PolygonButton);
REGISTER_TYPE(ScrollBarFix);
REGISTER_TYPE(SearchButton);
REGISTER_TYPE(EmojiFiltering);

void ButtonPressedAnimation::OnPointerDown(const PointerEvent& event) {
  shrunk_ = GetComponent<Button>()->IsUsable();
  if (shrunk_) node().localScale = kSmallScale;
}

// The exchange clears the flag as it reads it, so only a press that shrank the node is undone. The
// scale returns to 1, not to an earlier value.
void ButtonPressedAnimation::OnPointerUp(const PointerEvent& event) {
  if (std::exchange(shrunk_, false)) node().localScale = Vec3(1);
}

void PolygonButton::Describe(Binder& binder) { FIELDS(alphaThreshold); }

// The image takes the pointer in place of the button, so that its alpha threshold decides what
// counts as a hit.
void PolygonButton::Start() {
  const Ref<Image> image = GetComponent<Image>();
  image->hitAlpha = alphaThreshold;
  image->raycastTarget = true;
  GetComponent<Button>()->raycastTarget = false;
}

void ScrollBarFix::Describe(Binder& binder) { FIELDS(scrollView, value); }

void ScrollBarFix::Start() {
  scrollView->sizesHandle = false;
  scrollView->SetValue(value);
}

void EmojiFiltering::Describe(Binder& binder) { FIELDS(mainInputField); }

void EmojiFiltering::Start() { mainInputField->accepts = std::not_fn(IsBeyondBasicPlane); }

}  // namespace gemward
