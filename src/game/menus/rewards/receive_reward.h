#pragma once

#include <vector>

#include "engine/assets/asset_types.h"
#include "game/data/items/reward_data.h"
#include "game/ui/popups/back_button_manager.h"

namespace gemward {

class CanvasGroup;
class CardRewardCell;
class Image;
class ScrollView;
class Text;

// The panel that announces what the player has just received. It can be dismissed once it has fully appeared,
// and calls back when it has gone.
class ReceiveReward : public Component, public IBackButtonFunction {
 public:
  void Describe(Binder& binder) override;

  // An amount of one currency or item, and the total that is now owned. For a card, `itemContent` is its id.
  void Display(ItemType type, Sprite sprite, const std::string& itemContent, const std::string& totalContent,
               Action callback, bool haveMoveSprite);
  // An icon for each.
  void Display(Sprite sprite, const std::vector<RewardData>& rewards, Action callback);

  // A line beneath what was received, after the line of items added to the inventory if that shows.
  void AddNote(const std::string& note);

  void ConfirmButtonOnClick();
  void OnBackButtonClick() override { ConfirmButtonOnClick(); }

  // For the next appearance: until the panel has appeared, presses go to what lies below it. One that comes
  // by itself sets it, since the player aimed such a press before it showed.
  bool passesPressesWhileAppearing = false;

 private:
  // Shows one of the three parts, and starts to appear.
  void Open(Node& part, Sprite sprite, Action callback, bool haveMoveSprite);
  Routine Appear(bool haveMoveSprite);
  Routine FadeOut();

  Ref<Text> titleTMPro_, itemTitleTMPro_, itemContentTMPro_, totalTitleTMPro_, totalContentTMPro_;
  Ref<Text> receivedItemText_;
  Ref<Image> itemImage_;
  Ref<Node> amounts_;
  Ref<CardRewardCell> cardRewardCell_;
  Ref<ScrollView> itemScrollView_;
  Ref<CanvasGroup> canvasGroup_, flashImageCanvasGp_, bgBarCanvasGroup_;
  float flashingTime_ = 0.1f;
  float fadingTime_ = 0.2f;
  float imageDistance_ = 30;

  bool scaleEnd_ = false;
  Action onComplete_;
};

}  // namespace gemward
