/*
 * Reads a gift from the backend's JSON and shows it as a row of the gift box. Setup keeps a copy
 * of the gift, chooses its picture, builds its texts and connects the button, whose first tap
 * passes the gift's id and kind to the action it was given. Further taps are ignored until Rearm
 * is called. SetupReadOnly then turns a row into one for a gift already received.
 */
#include "game/menus/rewards/gifts/gift_item.h"

#include "base/log.h"
#include "engine/assets/assets.h"
#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/common.h"
#include "game/ui/items/item_icon.h"

namespace gemward {
namespace {

constexpr int64_t kSecondsPerMinute = 60;
constexpr int64_t kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerDay = 24 * kSecondsPerHour;

}  // namespace

GiftRewardData::GiftRewardData(JsonView json)
    : id(json["id"].Int()),
      contentKey(json["contentKey"].String()),
      description(json["description"].String()) {
  // A "rewards" list takes precedence; without one, the gift's own fields are read as a single
  // reward. With neither, the gift has no rewards. The extraFlag is not read here and stays 0
  // until the loader sets it.
  if (json.Has("rewards")) {
    reawards = RewardData::ListFromJson(json["rewards"]);
  } else if (json.Has("itemtype")) {
    reawards.push_back(RewardData::FromJson(json));
  }
  const int64_t expire = json["expire"].Long();
  // An expiry of 0 means none. Otherwise the end time becomes the time left at this moment:
  // 1000600 read at 1000000 gives 600. It is negative for a gift already past its end.
  remainTime = expire == 0 ? 0 : expire - Common::GetCurrentTimestamp();
}

REGISTER_TYPE(GiftItem);

void GiftItem::Describe(Binder& binder) {
  FIELDS(iconRoot, icon, profileIconObj, profileIconImg, spineIconObj, spineIconImg, nameLabel, quantityLabel,
         descriptionLabel, remainTimeLabel, remainTimeTitle, receiveButton);
}

Ref<GiftItem> GiftItem::Create(Ref<Node> parent) {
  return Instantiate<GiftItem>(Assets::Get().builtIn().LoadTemplate("SubmenuPrefab/GiftItem"),
                               std::move(parent));
}

std::string GiftItem::NameOf(const RewardData& reward) {
  std::string name = Common::GetItemName(reward.itemType, reward.itemID, reward.itemInfo);
  return name.empty() ? Translate("Item/Item_default_text") : name;
}

std::string GiftItem::RemainText(int64_t seconds) {
  // A time already past shows as "0d 0h 0m". For 97500 seconds, one day leaves 11100, which is 3
  // hours, and the remainder within the hour is 300, so the text is "1d 3h 5m". Seconds short of a
  // minute are dropped.
  seconds = std::max<int64_t>(seconds, 0);
  return fmt::format("{}d {}h {}m", seconds / kSecondsPerDay, seconds % kSecondsPerDay / kSecondsPerHour,
                     seconds % kSecondsPerHour / kSecondsPerMinute);
}

void GiftItem::SetPicture() {
  // All the pictures are turned off first, so a row that is set up again does not keep the one for
  // its former type.
  profileIconObj->SetActive(false);
  spineIconObj->SetActive(false);
  icon->node().SetActive(false);
  if (data_.reawards.size() == 1) {
    const RewardData& reward = data_.reawards.front();
    const Sprite sprite = ItemIcon::GetItemSprite(reward.itemType, reward.itemID);
    Ref<Image> shown = reward.itemType == ItemType::Icon        ? profileIconImg
                       : reward.itemType == ItemType::HomeSpine ? spineIconImg
                                                                : icon;
    if (shown == profileIconImg) profileIconObj->SetActive(true);
    if (shown == spineIconImg) spineIconObj->SetActive(true);
    shown->node().SetActive(true);
    shown->sprite = sprite;
    return;
  }
  icon->node().SetActive(true);
  // For several rewards, or none, the first one that names an icon decides the picture; if none
  // does, the sprite for ItemType::None is used. An iconID that is not a number reads as 0.
  const auto named = std::ranges::find_if(data_.reawards, [](const RewardData& reward) {
    return reward.itemIcon != ItemType::None && !reward.iconID.empty();
  });
  icon->sprite = named == data_.reawards.end()
                     ? ItemIcon::GetItemSprite(ItemType::None, -1)
                     : ItemIcon::GetItemSprite(named->itemIcon, std::atoi(named->iconID.c_str()));
}

void GiftItem::Setup(const GiftRewardData& gift, ReceiveAction onReceiveFinish) {
  // Must come before SetPicture, which reads data_.
  data_ = gift;
  SetPicture();
  std::string title;
  if (!gift.contentKey.empty()) {
    // A key without a translation, or with an empty one, is shown as it stands. A gift without a
    // key is titled by its rewards, joined as "A x 2, B x 5".
    title = Localization::Get().Find(gift.contentKey).value_or(gift.contentKey);
    if (title.empty()) title = gift.contentKey;
  } else {
    for (const RewardData& reward : gift.reawards) {
      if (!title.empty()) title += ", ";
      title += fmt::format("{} x {}", NameOf(reward), reward.quantity);
    }
  }
  nameLabel->SetText(title);
  // The label is optional, and it is left blank unless there is exactly one reward to count.
  if (quantityLabel)
    quantityLabel->SetText(gift.reawards.size() == 1 ? std::to_string(gift.reawards[0].quantity) : "");
  descriptionLabel->SetText(Localization::Get().Find("Item/" + gift.description).value_or(gift.description));
  const bool expires = gift.remainTime != 0;
  remainTimeLabel->node().SetActive(expires);
  remainTimeTitle->node().SetActive(expires);
  if (expires) remainTimeLabel->SetText(RemainText(gift.remainTime));
  // Without this, a second Setup would leave the earlier handler in place beside the new one.
  receiveButton->onClick.Clear();
  receiveButton->onClick.Add(this, [this, onReceiveFinish = std::move(onReceiveFinish)] {
    // The exchange returns the old value, so the first tap gets through and marks the row as
    // clicked in one step.
    if (std::exchange(isClicked, true)) return;
    Receive(onReceiveFinish);
  });
}

// Call it after Setup, which would show the time labels again for a gift that expires.
void GiftItem::SetupReadOnly() {
  remainTimeLabel->node().SetActive(false);
  remainTimeTitle->node().SetActive(false);
  receiveButton->node().SetActive(false);
}

void GiftItem::Receive(const ReceiveAction& onFinish) {
  LogDebug("[GiftItem] Gift {} is received", data_.id);
  // Rows of received gifts are set up with an empty action, hence the test.
  if (onFinish) onFinish(data_.id, data_.extraFlag);
}

void GiftItem::Kill() { node().Destroy(); }

}  // namespace gemward
