/*
 * Fills and runs the panel that announces what was received. Either Display overload sets the
 * texts or icons for one of three parts, a single amount, a card or a list, and ends in Open,
 * which shows that part alone, stores the callback and starts Appear. Appear flashes, fades the
 * panel in and then sets scaleEnd_, which ConfirmButtonOnClick needs before it starts FadeOut.
 * FadeOut hides the panel and runs the callback last.
 */
#include "game/menus/rewards/receive_reward.h"

#include "engine/assets/binder.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/pointer.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text.h"
#include "game/data/cards/card_data_manager.h"
#include "game/menus/rewards/card_reward_cell.h"
#include "game/ui/items/item_icon.h"
#include "game/ui/sound/ui_sound.h"

namespace gemward {
namespace {

constexpr float kFlashAlpha = 0.7f;

// The word in the terms of its amount and its total.
std::string_view TermWordOf(ItemType type) {
  // The word is put into two terms: Gold gives "Shop/CoinEarned_text" and "Shop/TotalCoin_text".
  // Types without a case of their own share "Item".
  switch (type) {
    case ItemType::Diamond: return "Crystal";
    case ItemType::Gold: return "Coin";
    case ItemType::Dust: return "Dust";
    case ItemType::SilverCoin: return "SilverCoin";
    default: return "Item";
  }
}

bool GoesToInventory(ItemType type) { return !IsCurrency(type) && type != ItemType::Card; }

// The term is set even when the line stays hidden, so notes added during an earlier showing are
// dropped. AddNote therefore has to come after Display.
void ShowInventoryNote(Text& note, bool shown) {
  note.SetTerm("Shop/ReceivedItem_text");
  note.node().SetActive(shown);
}

}  // namespace

REGISTER_TYPE(ReceiveReward);

void ReceiveReward::Describe(Binder& binder) {
  FIELDS(titleTMPro_, itemTitleTMPro_, itemContentTMPro_, totalTitleTMPro_, totalContentTMPro_);
  FIELDS(receivedItemText_, itemImage_, amounts_, cardRewardCell_, itemScrollView_);
  FIELDS(canvasGroup_, flashImageCanvasGp_, bgBarCanvasGroup_, flashingTime_, fadingTime_, imageDistance_);
  METHOD(ConfirmButtonOnClick);
}

void ReceiveReward::Display(ItemType type, Sprite sprite, const std::string& itemContent,
                            const std::string& totalContent, Action callback, bool haveMoveSprite) {
  const bool isCard = type == ItemType::Card;
  titleTMPro_->SetTerm(isCard ? "Shop/CardReward_result" : "Shop/RewardCol_text");
  ShowInventoryNote(*receivedItemText_, GoesToInventory(type));
  if (isCard) {
    cardRewardCell_->Setup(CardDataManager::instance->GetCardDataById(itemContent));
  } else {
    itemTitleTMPro_->SetTerm(fmt::format("Shop/{}Earned_text", TermWordOf(type)));
    itemContentTMPro_->SetText(itemContent);
    totalTitleTMPro_->SetTerm(fmt::format("Shop/Total{}_text", TermWordOf(type)));
    totalContentTMPro_->SetText(totalContent);
  }
  Open(isCard ? cardRewardCell_->node() : *amounts_, std::move(sprite), std::move(callback), haveMoveSprite);
}

void ReceiveReward::Display(Sprite sprite, const std::vector<RewardData>& rewards, Action callback) {
  titleTMPro_->SetTerm("Shop/RewardCol_text");
  ShowInventoryNote(*receivedItemText_, std::ranges::any_of(rewards, GoesToInventory, &RewardData::itemType));
  for (const Ref<Node>& icon : itemScrollView_->content->children()) icon->DestroyImmediate();
  for (const RewardData& reward : rewards) {
    const Ref<ItemIcon> icon = ItemIcon::Create(itemScrollView_->content);
    icon->Setup(reward.itemType, reward.quantity, reward.itemID);
    // A card shows its own picture, so that the player sees which card came.
    const CardDataPtr card = reward.itemType == ItemType::Card
                                 ? CardDataManager::instance->GetCardDataById(reward.itemInfo)
                                 : nullptr;
    if (!card) continue;
    // The icon keeps what Setup gave it until the picture arrives, and also when none does.
    CardDataManager::instance->LoadAndCacheCardIcon(*card, icon, [icon](Sprite picture) {
      if (picture) icon->icon->sprite = std::move(picture);
    });
  }
  Open(itemScrollView_->node(), std::move(sprite), std::move(callback), true);
}

void ReceiveReward::AddNote(const std::string& note) {
  Text& line = *receivedItemText_;
  // A hidden line may still hold text, so the note replaces it instead of following it.
  line.SetText(line.node().activeSelf() ? line.text() + "\n" + note : note);
  line.node().SetActive(true);
}

void ReceiveReward::Open(Node& part, Sprite sprite, Action callback, bool haveMoveSprite) {
  for (Node* each : {amounts_.get(), &cardRewardCell_->node(), &itemScrollView_->node()})
    each->SetActive(each == &part);
  itemImage_->sprite = std::move(sprite);
  onComplete_ = std::move(callback);
  node().SetActive(true);
  BackButtonManager::AddListenerToInstance(this);
  StartRoutine(Appear(haveMoveSprite));
}

Routine ReceiveReward::Appear(bool haveMoveSprite) {
  PlayUiSound("buySuccess");
  canvasGroup_->alpha = 0;
  canvasGroup_->interactable = false;
  // The bar has to show while the panel around it is still at alpha 0. FadeOut turns this off
  // again, so that the bar fades with the rest.
  bgBarCanvasGroup_->ignoreParentGroups = true;
  // Taking the flag resets it, so it holds for one appearance.
  const bool passesPresses = std::exchange(passesPressesWhileAppearing, false);
  const auto blockPresses = [this](bool blocks) {
    canvasGroup_->blocksRaycasts = bgBarCanvasGroup_->blocksRaycasts = blocks;
  };
  if (passesPresses) blockPresses(false);
  Node& bar = bgBarCanvasGroup_->node();
  bar.localScale.y = 0;
  // Not awaited: the bar grows during both flashes, with the default times 2 * 0.1 = 0.2 seconds.
  bar.ScaleTo(1, 2 * flashingTime_).Ease(Ease::Linear);
  co_await flashImageCanvasGp_->FadeTo(kFlashAlpha, flashingTime_);
  co_await flashImageCanvasGp_->FadeTo(0, flashingTime_);

  if (haveMoveSprite) {
    Node& picture = itemImage_->node();
    // The target is read before the picture is lowered, so the picture rises back to its own place
    // and repeated showings don't shift it.
    picture.AnchoredMoveTo(picture.anchoredPosition, fadingTime_);
    picture.anchoredPosition.y -= imageDistance_;
  }
  co_await canvasGroup_->FadeTo(1, fadingTime_);
  scaleEnd_ = canvasGroup_->interactable = true;
  // A press begun meanwhile on what lies below is let go there too.
  if (passesPresses) Pointer::Get().WhenFree(WhileAlive(this, [blockPresses] { blockPresses(true); }));
}

void ReceiveReward::ConfirmButtonOnClick() {
  // Taking the flag lets one press through, whether from the button or the back button. Presses
  // before the end of Appear or during the fade do nothing.
  if (!std::exchange(scaleEnd_, false)) return;
  PlayUiSound("confirm");
  StartRoutine(FadeOut());
}

Routine ReceiveReward::FadeOut() {
  bgBarCanvasGroup_->ignoreParentGroups = false;
  co_await canvasGroup_->FadeTo(0, fadingTime_);
  BackButtonManager::RemoveListenerToInstance(this);
  node().SetActive(false);
  // The callback is taken out and run after the panel is hidden, so it may call Display again
  // without its new callback or the open panel being undone here.
  if (const Action callback = std::exchange(onComplete_, nullptr)) callback();
}

}  // namespace gemward
