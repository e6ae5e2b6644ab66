#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/scene/component.h"
#include "game/data/items/reward_data.h"

namespace gemward {

class Button;
class Image;
class Text;

// One gift that the backend holds for the player.
struct GiftRewardData {
  GiftRewardData() = default;
  explicit GiftRewardData(JsonView json);
  static int GetIDFromDayID(int dayID) { return RewardData::GetIDFromDayID(dayID); }

  int id = 0;
  std::string contentKey;
  std::vector<RewardData> reawards;
  std::string description;
  // Seconds left when it was read; 0 if it does not expire.
  int64_t remainTime = 0;
  // Normal gift 1, user gift 2.
  int extraFlag = 0;
};

// A row of the gift box: the gift's picture, title, description, time left and receive button.
class GiftItem : public Component {
 public:
  using ReceiveAction = std::function<void(int id, int giftType)>;

  static Ref<GiftItem> Create(Ref<Node> parent);
  // The name of a reward's item for the gift's title.
  static std::string NameOf(const RewardData& reward);
  // "1d 3h 5m".
  static std::string RemainText(int64_t seconds);

  void Describe(Binder& binder) override;

  void Setup(const GiftRewardData& gift, ReceiveAction onReceiveFinish);
  void SetupReadOnly();
  void Receive(const ReceiveAction& onFinish);
  void Kill();
  // Takes a tap again, after a claim that failed.
  void Rearm() { isClicked = false; }

  const GiftRewardData& data() const { return data_; }

 private:
  void SetPicture();

  Ref<Node> iconRoot;
  Ref<Image> icon;
  Ref<Node> profileIconObj;
  Ref<Image> profileIconImg;
  Ref<Node> spineIconObj;
  Ref<Image> spineIconImg;
  Ref<Text> nameLabel;
  Ref<Text> quantityLabel;
  Ref<Text> descriptionLabel;
  Ref<Text> remainTimeLabel;
  Ref<Text> remainTimeTitle;
  Ref<Button> receiveButton;
  bool isClicked = false;
  GiftRewardData data_;
};

}  // namespace gemward
