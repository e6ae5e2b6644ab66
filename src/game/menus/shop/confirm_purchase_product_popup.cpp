/*
 * Asks the player to confirm a product and to choose the currency to pay with. SetContent lists
 * the items, sizes the popup to fit them, fills one tab per offered currency and preselects the
 * first one the player can afford. Tabs change selectCurrency, and OnConfirmClicked passes it to
 * the caller's action and removes the popup. The popup itself spends nothing; the balances it
 * shows are previews.
 */
#include "game/menus/shop/confirm_purchase_product_popup.h"

#include <algorithm>

#include "engine/assets/binder.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/rewards/season/exp_reward_bar.h"
#include "game/menus/shop/gacha_manager.h"
#include "game/ui/controls/tag_list_controller.h"
#include "game/ui/popups/back_button_manager.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

// An item's row with the gap below it; three show, and more scroll.
constexpr float kRowHeight = 120;
constexpr int kRowsShown = 3;
constexpr float kTabHeight = 110;
// The title and the question above the items, and the confirm button below the tabs.
constexpr float kFrameHeight = 360;
// Measured from the top of the popup; the tabs are placed below this offset, the visible rows and
// the gap.
constexpr float kItemsTop = 190;
constexpr float kGap = 10;

PlayerProfile& Profile() { return GameSaveManager::instance->playerProfile; }

}  // namespace

REGISTER_TYPE(ProductCurrencyTab);

void ProductCurrencyTab::Describe(Binder& binder) {
  TagButton::Describe(binder);
  FIELDS(currencyIcon_, prevNum_, distNum_);
}

// Shows the balance now and after paying. Price 30 from a balance of 100 gives a targetNum of 70,
// which SetContent reads to find a tab that can pay.
void ProductCurrencyTab::SetupContent(CurrencyType currencyType, int paidCurrency) {
  const PlayerProfile& profile = Profile();
  // Crystal is the default, so a currency type not named in the switch is also shown with the
  // crystal balance and icon.
  int balance = profile.playerCrystal;
  PackPurchaseType icon = PackPurchaseType::Crystal;
  switch (currencyType) {
    case CurrencyType::Coin: balance = profile.playerCoin, icon = PackPurchaseType::Coin; break;
    case CurrencyType::Dust: balance = profile.GetPlayerDust(), icon = PackPurchaseType::Dust; break;
    case CurrencyType::SilverCoin:
      balance = profile.playerSilverCoin, icon = PackPurchaseType::SilverCoin;
      break;
    default: break;
  }
  // Without a GachaManager, or without a sprite for this type, the icon already on the tab stays.
  if (GachaManager::instance)
    if (const Sprite sprite = GachaManager::instance->GetItemIconByPurchaseType(icon))
      currencyIcon_->sprite = sprite;
  prevNum_->SetNumber(balance);
  targetNum = balance - paidCurrency;
  distNum_->SetNumber(targetNum);
  // Exactly 0 left is coloured red as a warning, yet the tab can still be used, because the test
  // below is for 0 or more.
  distNum_->color = targetNum <= 0 ? Color{1, 0.3f, 0.3f, 1} : kWhite;
  // Not by `interactable`, which the row of tabs sets again as tabs go on and off: a tab that cannot pay
  // takes no pointer at all, so nothing can switch it on.
  button->raycastTarget = targetNum >= 0;
}

REGISTER_TYPE(ConfirmPurchaseProductPopup);

void ConfirmPurchaseProductPopup::Describe(Binder& binder) {
  PopUpMenu::Describe(binder);
  FIELDS(content_, confirmButton_, currencyTagList_, scrollRect_, itemPrefab_, popupRect_);
  METHOD(OnConfirmClicked);
}

// Meant for a fresh popup: the rows are added to the scroll content without removing earlier ones,
// so a second call would list the items twice.
void ConfirmPurchaseProductPopup::SetContent(std::shared_ptr<ShopData> shop, std::shared_ptr<Product> product,
                                             bool, CurrencyType overrideCurrencyType, ConfirmAction onClick) {
  for (const RewardData& item : product->items) {
    Node& row = Instantiate(itemPrefab_, scrollRect_->content);
    row.SetActive(true);
    row.Get<ExpRewardContentCell>()->Setup(item);
  }
  // Two items make a list 240 high. Five items stop at three rows, 360 high, and the rest are
  // reached by scrolling.
  const int rows = std::min(static_cast<int>(product->items.size()), kRowsShown);
  Node& items = scrollRect_->node();
  items.SetSize({items.size().x, kRowHeight * static_cast<float>(rows)});
  scrollRect_->ScrollToStart();
  // Positions go down as y falls. With two rows the tabs start at -(190 + 240 + 10) = -440.
  currencyTagList_->node().anchoredPosition.y = -(kItemsTop + kRowHeight * static_cast<float>(rows) + kGap);
  onClick_ = std::move(onClick);
  content_->SetTerm("Shop/ConfirmPurchase2_text");
  // The order of this list decides the order of the tabs and, with it, which affordable currency
  // is preselected.
  currencyList = product->OfferedCurrencies(*shop, overrideCurrencyType);

  std::vector<TagListController::TagContent> tabs;
  // Stays -1 when no shown tab can pay, which later disables the confirm button.
  int chosen = -1;
  for (size_t index = 0; index < currencyTagList_->buttonList.size(); ++index) {
    const auto tab = currencyTagList_->buttonList[index].As<ProductCurrencyTab>();
    const bool shows = index < currencyList.size();
    tab->node().SetActive(shows);
    if (!shows) continue;
    const CurrencyType currency = currencyList[index];
    tab->SetupContent(currency, product->GetPrice(currency, *shop));
    // Only the first affordable tab is taken. With targets of -20, 0 and 50, index 1 is chosen.
    if (chosen == -1 && tab->targetNum >= 0) {
      chosen = static_cast<int>(index);
      selectCurrency = currency;
    }
    tabs.push_back({"", [this, currency](bool isOn) {
                      if (isOn) selectCurrency = currency;
                    }});
  }
  // Setup hands over the tab callbacks, so it comes before SwitchOn picks one of the tabs.
  currencyTagList_->Setup(tabs, true);
  if (chosen >= 0) currencyTagList_->SwitchOn(chosen);
  const bool canPay = chosen >= 0;
  confirmButton_->interactable = canPay;
  // The button's texts are greyed along with it, so a player who can afford no currency sees that
  // confirming is off.
  for (const Ref<Text>& text : confirmButton_->node().GetAllInChildren<Text>())
    text->color = canPay ? kWhite : kGrey;
  // Two rows and two currencies give 240 + 220 + 360 = 820.
  popupRect_->SetSize({popupRect_->size().x, kRowHeight * static_cast<float>(rows) +
                                                 kTabHeight * static_cast<float>(currencyList.size()) +
                                                 kFrameHeight});
  OpenMenu();
}

// A second tap finds the choice sent and the popup on its way out.
void ConfirmPurchaseProductPopup::OnConfirmClicked() {
  if (isSent_ || selectCurrency == CurrencyType::None) return;
  isSent_ = true;
  // The action is a member of this popup, so it runs before the node is destroyed.
  if (onClick_) onClick_(selectCurrency);
  SoundManager::instance->PlaySFX("confirm");
  // This path does not go through CloseMenu, so the back button listener is removed here by hand.
  BackButtonManager::RemoveListenerToInstance(this);
  node().Destroy();
}

void ConfirmPurchaseProductPopup::CloseMenu() {
  // The base class closes the menu first, while the node still exists.
  PopUpMenu::CloseMenu();
  node().Destroy(1);
}

}  // namespace gemward
