/*
 * Spreads a list of icons over a fixed number of slots and, when they don't all fit, turns the
 * pages in a loop. ShowPage fills the slots and starts a tween whose end calls it again for the
 * next page.
 */
#include "game/board/look/status_strip.h"

#include "engine/assets/binder.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"

namespace gemward {

REGISTER_TYPE(StatusStrip);

void StatusStrip::Slot::Describe(Binder& binder) { FIELDS(badge, iconSprite, counterText); }

void StatusStrip::Describe(Binder& binder) { FIELDS(slots_, group_, duration_, alphaAni_); }

void StatusStrip::Show(std::vector<Icon> icons) {
  // An unchanged list must not throw the strip back to page 0 in the middle of its paging.
  if (icons == icons_) return;
  icons_ = std::move(icons);
  ShowPage(0);
}

Vec3 StatusStrip::firstIconPosition() const { return slots_.at(0).badge->position(); }

void StatusStrip::ShowPage(size_t page) {
  size_t index = page * slots_.size();
  for (const Slot& slot : slots_) {
    slot.badge->SetActive(index < icons_.size());
    if (index >= icons_.size()) continue;
    slot.iconSprite->sprite = icons_[index].sprite;
    slot.counterText->SetText(icons_[index].counter);
    ++index;
  }

  // Otherwise the old tween would go on fading and turn the page as well.
  paging_.Kill();
  group_->alpha = 1;
  if (icons_.size() <= slots_.size()) return;
  // With 5 icons and 3 slots, page 0 ends at index 3 and leads to page 1, which ends at 5 and
  // leads back to 0.
  const size_t next = index < icons_.size() ? page + 1 : 0;
  group_->alpha = alphaAni_.Evaluate(0);
  paging_ = Tween::Run(this, duration_, [this](float t) { group_->alpha = alphaAni_.Evaluate(t); })
                .Ease(Ease::Linear)
                .OnComplete(this, [this, next] { ShowPage(next); });
}

}  // namespace gemward
