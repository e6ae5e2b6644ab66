/*
 * Shows received rewards either as a banner that lists them or, when they share one type, as a
 * popup with their total. ShowRewardBanner makes that choice; a banner is then filled by Setup,
 * revealed by Show and taken away by FadeOut.
 */
#include "game/menus/rewards/gift_receive_banner.h"

#include "engine/assets/assets.h"
#include "engine/assets/binder.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "game/menus/rewards/gift_receive_popup.h"
#include "game/ui/items/item_icon.h"
#include "game/ui/views/view_controller.h"

namespace gemward {
namespace {

constexpr float kFlashSeconds = 0.1f;
constexpr float kStepSeconds = 0.2f;

}  // namespace

REGISTER_TYPE(GiftReceiveBanner);

void GiftReceiveBanner::Describe(Binder& binder) {
  FIELDS(flash_, bg_, icons_, mainGroup_, contentGroup_, buttonGroup_, button_);
  METHOD(FadeOut);
}

Ref<GiftReceiveBanner> GiftReceiveBanner::Create(Ref<Node> fallbackParent) {
  return Instantiate<GiftReceiveBanner>(Assets::Get().builtIn().LoadTemplate("GiftReceiveBanner"),
                                        ViewController::PopupLayerOr(std::move(fallbackParent)));
}

void GiftReceiveBanner::ShowRewardBanner(const std::vector<RewardData>& rewards, Ref<Node> fallbackParent) {
  if (rewards.empty()) return;
  RewardData sum = rewards.front();
  // Fewer matches than rewards means that types differ: two of three alike gives 2 < 3 and a
  // banner. A single reward gives 1 < 1, which is false, and goes to the popup.
  if (std::ranges::count(rewards, sum.itemType, &RewardData::itemType) < std::ssize(rewards)) {
    const Ref<GiftReceiveBanner> banner = Create(std::move(fallbackParent));
    banner->Setup(rewards);
    return banner->Show();
  }
  // Starts at 1 because sum is already a copy of the first reward: quantities 5, 10 and 20 give
  // 35.
  for (size_t i = 1; i < rewards.size(); ++i) sum.quantity += rewards[i].quantity;
  GiftReceivePopup::Create(std::move(fallbackParent))->Setup(sum);
}

void GiftReceiveBanner::Setup(const std::vector<RewardData>& dataList, Action onComplete) {
  for (const RewardData& data : dataList)
    ItemIcon::Create(icons_)->Setup(data.itemType, data.quantity, data.itemID);
  onComplete_ = std::move(onComplete);
}

void GiftReceiveBanner::Show() {
  // The main group appears at the flash's peak, which covers the switch. The button accepts clicks
  // after .1 + .2 + .2 = .5 seconds, as its own fade begins.
  Sequence(this)
      .Append(flash_->FadeTo(1, kFlashSeconds))
      .AppendCallback([this] { mainGroup_->alpha = 1; })
      .Append(bg_->ScaleTo(1, kStepSeconds))
      .Join(flash_->FadeTo(0, kStepSeconds))
      .Append(contentGroup_->FadeTo(1, kStepSeconds))
      .AppendCallback([this] { button_->interactable = true; })
      .Append(buttonGroup_->FadeTo(1, kStepSeconds));
}

void GiftReceiveBanner::FadeOut(bool shouldDestroy) {
  // Turned off first, so a second click cannot start another fade and call onComplete_ twice.
  button_->interactable = false;
  mainGroup_->FadeTo(0, kStepSeconds).OnComplete(this, [this, shouldDestroy] {
    if (onComplete_) onComplete_();
    if (shouldDestroy) node().Destroy();
  });
}

}  // namespace gemward
