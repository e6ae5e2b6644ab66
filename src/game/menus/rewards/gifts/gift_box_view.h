#pragma once

#include <vector>

#include "engine/assets/asset_types.h"
#include "game/menus/rewards/gifts/gift_item.h"
#include "game/ui/popups/back_button_manager.h"
#include "game/ui/views/view.h"

namespace gemward {

class Button;
class ButtonEx;
class CanvasGroup;
class Image;
class ScrollView;
class Text;

// The gifts that the backend holds for the player, on two pages: those to receive, and those received.
class GiftBox_View : public View, public IBackButtonFunction {
 public:
  enum GiftType { normalGift = 1, userGift = 2 };
  using GiftList = std::vector<GiftRewardData>;

  void Describe(Binder& binder) override;

  void PreSetup(Action onComplete) override;
  void Setup(const std::any& parameter) override;
  void Show(Action onComplete) override;
  void AfterShow() override;
  void Dismiss(Action onComplete, ViewIdentifier next) override;
  void AfterDismiss() override;
  void OnBackButtonClick() override;

  void SwitchPage(bool toLiveGiftPage);
  void RefreshLiveGiftList(const GiftList& newList = {});
  void SetupReceivedGiftList();
  void RefreshReceiveAllButton(bool toEnable);
  void OnReceived(int id, int giftType);
  void ReceiveAll();
  using Credited = std::vector<RewardData>;
  // The new totals and items of the reply go to the profile before `onFinish`, which is given what the
  // backend credited: a card's copies beyond the limit come as their dust. A refusal calls `onFail` with the
  // reply.
  static void API_ClaimGift(const std::vector<int>& giftList, const std::vector<int>& userGiftList,
                            Ref<Object> owner, std::function<void(Credited)> onFinish,
                            std::function<void(JsonView)> onFail = {});
  // What a claim credited, as the reply said.
  void ShowSingleBanner(const Credited& credited);
  void ShowBanner(const Credited& credited);

  const GiftList& dataList() const { return dataList_; }
  const GiftList& receivedList() const { return dataList_received_; }
  bool isReceiveAllClicked = false;

 private:
  void Update() override;
  void LoadGifts(Action onComplete);
  void AskToRetryLoad();
  static bool IsReceiveAllStep();
  void FinishReceiveAll(const Credited& credited);
  void ShowFailure(JsonView reply);
  void MakeReadOnly(Ref<GiftItem> item);

  Ref<Button> backButton;
  Ref<Node> backButtonRoot;
  Ref<CanvasGroup> backButtonCanvasGroup;
  Ref<Image> background;
  Ref<Node> receiveAllButtonObj;
  Ref<ButtonEx> receiveAllButton;
  Ref<Text> receiveAllLabel;
  Ref<Button> switchPageButton;
  Ref<Text> switchPageLabel;
  Ref<CanvasGroup> contentCanvasGroup;
  Ref<ScrollView> liveGiftScrollRect;
  Ref<Node> contentRoot;
  Ref<ScrollView> receivedGiftScrollRect;
  Ref<Node> contentRoot_Received;
  Ref<Node> blocker;
  Ref<Text> emptyText;
  Ref<Text> giftBoxTitleText;
  Color enabledLabelColor;
  Color disabledLabelColor;

  GiftList dataList_;
  std::vector<Ref<GiftItem>> itemList;
  GiftList dataList_received_;
  std::vector<Ref<GiftItem>> itemList_received;
  bool isLiveGiftPage = true;
  bool isLoadFailed_ = false;
};

}  // namespace gemward
