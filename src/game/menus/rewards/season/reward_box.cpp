/*
 * Shows a loot box by posing one animation and swapping the sprites of its parts. Setup loads the
 * art for the id first and then holds the animation at its end for an open box or at its start for
 * a closed one. A played opening calls back into PlayVfx and BoxOpenEvent, and the latter runs the
 * action that OpenBox stored.
 */
#include "game/menus/rewards/season/reward_box.h"

#include "engine/assets/assets.h"
#include "engine/assets/binder.h"
#include "engine/motion/animator.h"
#include "engine/motion/particle_system.h"
#include "engine/widgets/image.h"

namespace gemward {
namespace {

constexpr char kOpening[] = "GiftBoxOpen";

}  // namespace

REGISTER_TYPE(RewardBox);

void RewardBox::Describe(Binder& binder) {
  FIELDS(bottom1, bottom2, topLeft, topRight, otherPart, vfx, animator);
  METHOD(PlayVfx);
  METHOD(BoxOpenEvent);
}

// A box without art of its own keeps the pictures it shows.
void RewardBox::LoadArt(int id) {
  // An id of 4 gives the prefix "rewards/lootbox4_", and Bottom1 is the probe for whether that set
  // exists.
  const std::string prefix = fmt::format("rewards/lootbox{}_", id);
  const Sprite first = Assets::Get().FindSprite(prefix + "Bottom1");
  if (!first) return;
  const auto set = [&](Image& image, std::string_view part) {
    image.sprite = Assets::Get().FindSprite(prefix + std::string(part));
    return static_cast<bool>(image.sprite);
  };
  set(*bottom1, "Bottom1");
  set(*bottom2, "Bottom2");
  set(*topLeft, "TopLeft");
  set(*topRight, "TopRight");
  // This part is optional, so its node is hidden when the set has no sprite for it.
  otherPart->node().SetActive(set(*otherPart, "otherPart"));
}

void RewardBox::Setup(int id, bool isOpen) {
  LoadArt(id);
  if (isOpen) {
    OpenBox(true);
  } else {
    ResetBox();
  }
}

void RewardBox::OpenBox(bool skipAni, Action openBoxCallBack) {
  if (vfx) vfx->Stop();
  openBoxCallBack_ = std::move(openBoxCallBack);
  // Speed 0 with start point 1 freezes the finished pose, while speed 1 from 0 plays the opening
  // through.
  animator->speed = skipAni ? 0 : 1;
  animator->Play(kOpening, skipAni ? 1 : 0);
}

void RewardBox::ResetBox() {
  animator->speed = 0;
  animator->Play(kOpening, 0);
}

void RewardBox::PlayVfx() {
  if (vfx) vfx->Play();
}

void RewardBox::BoxOpenEvent() {
  // The exchange empties the member before the call, so the action runs once and may itself call
  // OpenBox with a new one.
  if (openBoxCallBack_) std::exchange(openBoxCallBack_, nullptr)();
}

}  // namespace gemward
