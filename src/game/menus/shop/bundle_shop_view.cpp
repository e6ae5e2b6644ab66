/*
 * Fetches the bundle shop from the server, shows its products in a carousel and carries a purchase
 * from the click to the reply. GetShopData fills currentShop, and ContentUpdate turns it into
 * entries, free offers first, which the carousel hands to its cells. A click on a cell comes back
 * to OnClick_ProductCell, which stores the billing fields before SendPurchase reads them, directly
 * for a free offer or after the confirm popup for a paid one. The reply updates the local counts
 * and rebuilds the entries. Which bundles the player has seen is kept in the preferences, for the
 * tab's badge.
 */
#include "game/menus/shop/bundle_shop_view.h"

#include <algorithm>

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/core/clock.h"
#include "engine/core/preferences.h"
#include "engine/motion/tween.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/common.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/util/text.h"
#include "game/menus/shop/confirm_purchase_product_popup.h"
#include "game/menus/shop/shop_manager.h"
#include "game/menus/shop/shop_view.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

constexpr char kBundleShop[] = "bundle";

}  // namespace

// ---- A bundle ----

REGISTER_TYPE(BundleShopScrollViewCell);

void BundleShopScrollViewCell::Describe(Binder& binder) {
  FIELDS(button_, itemImage_, currencyImages_, priceLabels_, freeLabel_, countText_, blockReasonText_, timer_,
         timerText_, speicalOfferIcon_, blockLayer_, currencySprites_, discountColor_);
}

// Rewrites every part of the cell from the entry, including switching parts off, so nothing from
// an earlier entry stays visible. The entry needs both a shop and a product.
void BundleShopScrollViewCell::UpdateContent(const BundleShopScrollCellDto& entry) {
  shop = entry.shop;
  product = entry.product;
  isFree = entry.isFree;
  node().name = "Bundle_" + std::to_string(product->id);
  const int bought = shop->GetBuyCount(*product, isFree);
  itemImage_->sprite = Common::GetTranslatedImage("Bundle/" + product->img);
  // The text shows what is left: a limit of 3 with 1 bought reads "2/3". A limit of 1 hides the
  // label, since the sold-out layer already tells the two cases apart.
  countText_->node().SetActive(product->buyLimit > 1);
  if (product->buyLimit >= 1)
    countText_->SetText(fmt::format("{}/{}", product->buyLimit - bought, product->buyLimit));
  speicalOfferIcon_->SetActive(product->HasDiscount(*shop, CurrencyType::None));
  TimeLabelUpdate();

  // A limit of 0 means no limit here, so such a product is never sold out by count.
  const bool isSoldOut = product->buyLimit > 0 && bought >= product->buyLimit;
  bool owned = false;
  bool blocked = isSoldOut;
  // Even with purchases left, a bundle is blocked when the player already owns what it holds. An
  // item outside the plain kinds that is not owned ends the loop with owned false, which keeps the
  // bundle open; an empty item list does the same.
  if (!isSoldOut) {
    for (const RewardData& item : product->items) {
      // Currencies, tickets and cards can be received again and again, so owning them is no reason
      // to block.
      const bool isPlain = item.itemType == ItemType::Diamond || item.itemType == ItemType::Gold ||
                           item.itemType == ItemType::Ticket || item.itemType == ItemType::Card ||
                           item.itemType == ItemType::Dust || item.itemType == ItemType::SilverCoin;
      if (isPlain) {
        if (!owned) break;
        continue;
      }
      owned = GameSaveManager::instance->playerProfile.GetItemQuantity(item.itemType, item.itemID) >= 1;
      if (!owned) break;
    }
    blocked = owned;
  }
  // The sold-out text appears only while the offer still runs. An expired bundle gets the layer
  // without the text, whether or not it is blocked.
  if (blocked) {
    blockLayer_->SetActive(true);
    blockReasonText_->node().SetActive(!product->IsExpired());
    blockReasonText_->SetTerm("Shop/soldOut_Text");
  } else {
    blockLayer_->SetActive(product->IsExpired());
    blockReasonText_->node().SetActive(false);
  }

  freeLabel_->node().SetActive(isFree);
  // A free offer has no currencies, so the loop below hides every price slot.
  const std::vector<CurrencyType> currencies =
      isFree ? std::vector<CurrencyType>() : product->OfferedCurrencies(*shop, CurrencyType::None);
  // Images and price labels are parallel lists: priceLabels_ needs an entry for each slot in use.
  // With three slots and two currencies, slots 0 and 1 are filled and slot 2 is hidden through its
  // parent, which holds the whole slot.
  for (size_t slot = 0; slot < currencyImages_.size(); ++slot) {
    const bool shows = slot < currencies.size();
    currencyImages_[slot]->node().parent()->SetActive(shows);
    if (!shows) continue;
    const CurrencyType currency = currencies[slot];
    // A currency without a configured sprite keeps the picture the slot has.
    if (currencySprites_.contains(currency)) currencyImages_[slot]->sprite = currencySprites_.at(currency);
    priceLabels_[slot]->color = product->HasDiscount(*shop, currency) ? discountColor_ : kWhite;
    priceLabels_[slot]->SetNumber(product->GetPrice(currency, *shop));
  }
  // The callback is copied into the lambda because the entry belongs to the carousel's list, which
  // UpdateData replaces. overrideCurrencyType is read through this at the click.
  button_->onClick.Set(this, [this, onClick = entry.onClick] {
    // The analyser reads the Ref made of the lambda's this as a test of it; that this is never null.
    // NOLINTNEXTLINE(clang-analyzer-core.NullDereference)
    if (onClick) onClick(this, overrideCurrencyType);
  });
}

void BundleShopScrollViewCell::TimeLabelUpdate() {
  // An expireTime of 0 marks an offer without an end, so its timer is hidden.
  const bool ends = product && product->expireTime > 0;
  timer_->SetActive(ends);
  if (ends) timerText_->SetText(Common::GetAfterRemainTimeText(product->expireTime, true));
}

void BundleShopScrollViewCell::Update() {
  updateTime_ += DeltaTime();
  // Time goes on adding up while there is no product, so a cell refreshes on the first frame after
  // it gets one and then about once a second.
  if (updateTime_ < 1 || !product) return;
  updateTime_ = 0;
  TimeLabelUpdate();
  // Covers a bundle that runs out while it is on screen, without waiting for new content.
  if (product->expireTime > 0 && product->IsExpired()) blockLayer_->SetActive(true);
}

// ---- The carousel ----

REGISTER_TYPE(BundleShopScrollView);

void BundleShopScrollView::UpdateData(std::vector<BundleShopScrollCellDto> entries) {
  // The new list has to be in place first, since DataCount and FillCell both read it.
  entries_ = std::move(entries);
  ResetSelection();
  SetCount(DataCount());
}

void BundleShopScrollView::FillCell(Node& cell, int index) {
  // at() throws on an index outside the list instead of reading past its end.
  cell.Get<BundleShopScrollViewCell>()->UpdateContent(entries_.at(index));
}

// ---- The page ----

REGISTER_TYPE(BundleShopView);

void BundleShopView::Describe(Binder& binder) {
  FIELDS(scrollView, titleLabel_, confirmPurchaseProductPopupPrefab_);
}

void BundleShopView::Setup() { GetShopData(); }

void BundleShopView::GetShopData() {
  GameSparksManager::instance->GetShopList(
      {kBundleShop}, {this, [this](bool success, JsonView data) { OnGetShopListFinish(success, data); }});
}

void BundleShopView::OnGetShopListFinish(bool success, JsonView data) {
  if (!success) return;
  // Later entries are set up on the same ShopData object, so cells and billing fields that share
  // it see the new values.
  for (const JsonView entry : data["shopList"].Items()) {
    if (currentShop)
      currentShop->Setup(entry);
    else
      currentShop = std::make_shared<ShopData>(entry);
    // Joins the ids of the pool with commas, so ids 3 and 7 give "3,7", the form
    // UpdateButtonNewIcon stores and splits again.
    bundleListStr_.clear();
    for (const auto& [id, record] : currentShop->normalPool)
      bundleListStr_ += (bundleListStr_.empty() ? "" : ",") + std::to_string(id);
    UpdateButtonNewIcon(false);
  }
  if (currentShop) ContentUpdate();
}

void BundleShopView::UpdateButtonNewIcon(bool pressBtn) {
  const Ref<Node> badge = ShopManager::instance->bundleShopBtn->node().Find("NewIconImage");
  // An empty list means that nothing has loaded or that the tab was already pressed since the last
  // load; either way the badge stays as it is.
  if (!badge || !currentShop || bundleListStr_.empty()) return;
  Preferences& preferences = Preferences::Get();
  const std::string stored = preferences.GetString("bundleList");
  const std::vector<std::string> seen = stored.empty() ? std::vector<std::string>() : Split(stored, ',');
  // With nothing stored, every bundle counts as new. With "3,7" stored, a pool of 3, 7 and 9 is
  // new because of 9, while a pool of only 3 is not: a bundle that has gone does not light the
  // badge.
  bool isNew = stored.empty();
  for (const auto& [id, record] : currentShop->normalPool)
    if (std::ranges::find(seen, std::to_string(id)) == seen.end()) isNew = true;
  // A press stores the current ids as seen. Clearing the list afterwards makes later calls return
  // early until the shop is loaded again.
  if (pressBtn) {
    preferences.SetString("bundleList", bundleListStr_);
    bundleListStr_.clear();
    isNew = false;
  }
  badge->SetActive(isNew);
}

// Needs currentShop, which the callers in this class test beforehand. Selecting cell 0 at the end
// puts the carousel back at its first entry after each rebuild.
void BundleShopView::ContentUpdate() {
  titleLabel_->SetTerm("ShopContent/bundle_Name");
  std::vector<BundleShopScrollCellDto> entries;
  const auto onClick = [this](Ref<BundleShopScrollViewCell> cell, CurrencyType currency) {
    OnClick_ProductCell(cell, currency);
  };
  for (const auto& product : currentShop->ProductsOf(true))
    entries.push_back({currentShop, product, true, onClick});
  for (const auto& product : currentShop->ProductsOf(false))
    entries.push_back({currentShop, product, false, onClick});
  // A shop with nothing to offer also loses its tab button.
  ShopManager::instance->bundleShopBtn->node().SetActive(!entries.empty());
  scrollView->UpdateData(std::move(entries));
  scrollView->SelectCell(0);
}

void BundleShopView::OnClick_ProductCell(Ref<BundleShopScrollViewCell> cell,
                                         CurrencyType overrideCurrencyType) {
  SoundManager::instance->PlaySFX("useTicket");
  if (!cell || !cell->shop || !cell->product || !cell->shop->CanPurchase(*cell->product, cell->isFree))
    return;
  // The shared pointers keep the chosen shop and product alive until the reply, even if the
  // carousel gets new entries meanwhile.
  billingShop_ = cell->shop;
  billingProduct_ = cell->product;
  billingIsFree_ = cell->isFree;
  // A free offer costs nothing, so it skips the confirm popup and is sent at once.
  if (cell->isFree) {
    SendPurchase(overrideCurrencyType);
    ConfigDataManager::instance->needPromptRatePopup = true;
    return;
  }
  Instantiate<ConfirmPurchaseProductPopup>(confirmPurchaseProductPopupPrefab_,
                                           ShopManager::instance->popupCanvas)
      ->SetContent(cell->shop, cell->product, false, overrideCurrencyType,
                   [this](CurrencyType currency) { SendPurchase(currency); });
}

void BundleShopView::SendPurchase(CurrencyType currency) {
  if (!billingShop_ || !billingProduct_) return;
  PopupManager::instance->ShowLoading();
  GameSparksManager::instance->ShopProductPurchase(
      billingShop_->id, billingShop_->recordID, billingProduct_->id, billingIsFree_, currency,
      billingShop_->discountCode,
      {this, [this](bool success, JsonView data) { OnShopProductPurchaseFinshed(success, data); }});
}

void BundleShopView::OnShopProductPurchaseFinshed(bool success, JsonView data) {
  // The cover raised by SendPurchase comes off first, on success and on failure alike.
  PopupManager::instance->DismissLoading();
  if (success) {
    ApplyPurchase(data, ShopManager::instance->popupCanvas);
    if (currentShop && currentShop->productDict.contains(data["productID"].Int())) {
      const Product& product = *currentShop->productDict.at(data["productID"].Int());
      // A value of -1, also the fallback given to Int, counts as a free claim and raises
      // freeCount. Otherwise a paid purchase is counted under its currency, and only when
      // updateRecord is 1. GetBuyCount feeds the remaining count, so this precedes ContentUpdate.
      if (data["updatedCurrency"].Int(-1) == -1) {
        if (ShopData::RecordData* entry = currentShop->EntryOf(product, true)) entry->freeCount += 1;
      } else if (data["updateRecord"].Int() == 1) {
        if (ShopData::RecordData* entry = currentShop->EntryOf(product, false))
          entry->buyCountDict[static_cast<CurrencyType>(data["currencyType"].Int())] += 1;
      }
      ContentUpdate();
    }
  }
  // With these cleared, SendPurchase does nothing until another product is clicked.
  billingShop_ = nullptr;
  billingProduct_ = nullptr;
  const std::string message = GameSparksManager::GetResultMessage(data);
  if (message.empty()) return;
  // The notice is answered after this method has returned, so its callback takes its own Json
  // copy. When the reply carries a shop object, the page is rebuilt from it once the notice is
  // done.
  const Json shop = data["shop"].json();
  PopupManager::instance->ShowNotice(message, WhileAlive(this, [this, shop] {
                                       if (!currentShop || !shop.is_object()) return;
                                       currentShop->Setup(shop);
                                       ContentUpdate();
                                     }));
}

}  // namespace gemward
