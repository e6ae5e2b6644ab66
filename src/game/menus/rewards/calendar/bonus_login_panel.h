#pragma once

#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/core/routine.h"
#include "engine/motion/tween.h"
#include "engine/scene/component.h"
#include "game/data/items/reward_data.h"
#include "game/ui/popups/back_button_manager.h"

namespace gemward {

class Button;
class CanvasGroup;
class CardForUI;
class Image;
class Text;

// One day of a bonus-login event: its box, and whether it has been earned.
class BonusLoginItem : public Component {
 public:
  void Describe(Binder& binder) override;

  void Setup(int day, const RewardBoxData& data, bool isGot, bool isLastDay);
  void SetText(const std::vector<RewardData>& rewards, bool isGot);
  void SetReceive();
  void WaitForRedeem();
  void ReceiveAnim(Action callback);

  const RewardBoxData& data() const { return data_; }
  bool isReceived() const;

 private:
  Ref<Image> bgImg;
  Sprite onSprite;
  Sprite offSprite;
  Ref<Text> dayText;
  Ref<Image> itemImg;
  Ref<CardForUI> cardObj;
  Ref<Text> descText;
  Ref<Node> receiveText;
  Ref<Node> tickImg;
  RewardBoxData data_;
  bool isLastDay = false;
  Ref<Node> waitRedeemVFX;
};

// The boxes of a bonus-login event, with today's to redeem when it has just been earned. It is not a view:
// the main menu makes it under its top canvas.
class BonusLoginPanel : public Component, public IBackButtonFunction {
 public:
  void Describe(Binder& binder) override;

  void Setup(const std::string& title, const std::vector<RewardBoxData>& rewardList,
             const RewardBoxData& todayReward, int getCount, const std::string& startTime,
             const std::string& endTime, Action onDismiss);
  void Show();
  void OnRedeemItemClicked();
  void Dismiss();
  void OnBackButtonClick() override;

  // "dd/MM/yyyy" of a date written yyyymmdd.
  static std::string FormatDate(const std::string& yyyymmdd);

 private:
  void Awake() override;
  Routine ShowOnceLaidOut();
  void ApplyToday();
  void ShowConfirm();

  Ref<Node> contentContainer;
  Ref<Button> redeemItemBtn;
  Ref<Text> titleText;
  Ref<Text> durationText;
  std::vector<Ref<BonusLoginItem>> itemList;
  Ref<CanvasGroup> confirmBtn;
  Ref<Button> confirmButton;
  Ref<BonusLoginItem> lastItem;
  Ref<CanvasGroup> panelGroup;
  RewardBoxData todayReward;
  Action onDismiss;
  int getCount = 0;
  Ref<BonusLoginItem> todayItem;
};

}  // namespace gemward
