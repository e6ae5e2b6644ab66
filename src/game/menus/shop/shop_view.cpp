/*
 * Draws the page of the rotating shops and carries out its purchases and refreshes. Server replies
 * fill shopDict, SwitchShop makes one of those shops currentShop, and FillGrid lays its products
 * out in reused cells. A click on a cell stores the shop, product and cell in the billing fields,
 * which SendPurchase and the reply handler read and the handler then clears. Purchase and refresh
 * replies both end in ShowReplyMessage, which can load new shop data and switch to the shop again.
 * Many callbacks run after currentShop may have been reset by OnDisable, so they test it first.
 */
#include "game/menus/shop/shop_view.h"

#include <algorithm>
#include <cctype>

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/core/clock.h"
#include "engine/core/preferences.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/common.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/rewards/gift_receive_popup.h"
#include "game/menus/shop/confirm_purchase_product_popup.h"
#include "game/menus/shop/pack_canvas.h"
#include "game/menus/shop/shop_manager.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/platform/flurry_manager.h"
#include "game/online/platform/google_mobile_ads_manager.h"
#include "game/ui/items/item_icon.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

// Ids of the shops whose badge compares a number of entries; for other ids UpdateButtonNewIcon
// compares the record id.
constexpr std::string_view kCountedShops[] = {"emote", "icon", "cardBack"};
// How far the grid's top moves down under a banner.
constexpr float kBannerOffset = 169;

PlayerProfile& Profile() { return GameSaveManager::instance->playerProfile; }

// Items that can be bought again however many the player holds. BlockOf looks up the owned
// quantity only for the other types, so a type left out here becomes unbuyable once the profile
// has one.
bool IsCurrencyLike(ItemType type) {
  return type == ItemType::Diamond || type == ItemType::Gold || type == ItemType::Ticket ||
         type == ItemType::Card || type == ItemType::Dust || type == ItemType::SilverCoin;
}

// Works byte by byte. The cast to unsigned char is needed because std::toupper is undefined for
// negative values, which a plain char can hold for bytes above 127.
std::string Upper(std::string text) {
  for (char& letter : text) letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  return text;
}

int EntryCount(const ShopData& shop) {
  return static_cast<int>(shop.freePool.size() + shop.normalPool.size());
}

}  // namespace

// Tells whether a cell is covered and which reason it shows. A currency product with buyLimit 3
// and 3 purchases is blocked but not owned, so it reads as sold out. A product whose one item is
// not currency-like and is already in the profile is blocked and owned, even with buyLimit 0,
// which sets no limit on purchases.
ProductBlock BlockOf(const ShopData& shop, const Product& product, bool isFree) {
  ProductBlock block{.blocked = product.buyLimit > 0 && shop.GetBuyCount(product, isFree) >= product.buyLimit,
                     .owned = true};
  for (const RewardData& item : product.items) {
    if (IsCurrencyLike(item.itemType)) {
      block.owned = false;
      if (!block.blocked) break;
      continue;
    }
    if (Profile().GetItemQuantity(item.itemType, item.itemID) >= 1) {
      block.blocked = true;
      continue;
    }
    block.blocked = false;
    block.owned = false;
    break;
  }
  return block;
}

// ---- A cell ----

REGISTER_TYPE(ProductCell);

void ProductCell::Describe(Binder& binder) {
  FIELDS(button_, itemImage_, currencyImages_, priceLabels_, itemIcon_, nameLabel_, freeLabel_, amountLabel_,
         countText_, blockReasonText_, blockLayer_, currencySprites_);
}

// The visible block layer is the state itself, so the answer is right only after Setup has run for
// the present product.
bool ProductCell::isBlocked() const { return blockLayer_->activeSelf(); }

// Rewrites the whole cell, since FillGrid reuses cells for other products and a purchase calls
// this again on the same one. The pointers come by value, so a caller may pass the cell's own
// product back in.
void ProductCell::Setup(std::shared_ptr<ShopData> forShop, std::shared_ptr<Product> forProduct, bool free,
                        ClickCallback onClick, CurrencyType overrideCurrency) {
  shop = std::move(forShop);
  product = std::move(forProduct);
  isFree = free;
  overrideCurrencyType = overrideCurrency;
  const int bought = shop->GetBuyCount(*product, isFree);
  const int quantity = shop->GetProductQuantity(*product, isFree);
  // The counter shows what is left: buyLimit 5 with 2 bought gives "3/5". A limit of 1 hides it,
  // as the block layer already tells that case.
  countText_->node().SetActive(product->buyLimit > 1);
  if (product->buyLimit > 0)
    countText_->SetText(fmt::format("{}/{}", product->buyLimit - bought, product->buyLimit));

  const ProductBlock block = BlockOf(*shop, *product, isFree);
  blockLayer_->SetActive(block.blocked);
  if (block.blocked) blockReasonText_->SetTerm(block.owned ? "Shop/owned_Text" : "Shop/soldOut_Text");

  // One item is shown with its own icon, name and amount. A product with several items, or none,
  // shows itemImage_ and a name looked up by product id, which also keeps front() below from being
  // called on an empty list.
  const bool isSingle = product->items.size() == 1;
  itemImage_->SetActive(!isSingle);
  itemIcon_->node().SetActive(isSingle);
  amountLabel_->node().SetActive(isSingle && quantity > 1);
  if (isSingle) {
    const RewardData& item = product->items.front();
    nameLabel_->SetText(
        Upper(Common::GetItemName(item.itemType, item.itemID, shop->GetProductItemInfo(*product, isFree))));
    amountLabel_->SetNumber(quantity);
    itemIcon_->Setup(item.itemType, quantity, item.itemID);
    // The amount is already shown by amountLabel_, so the icon's own label is hidden to avoid
    // showing it twice.
    itemIcon_->quantityLabel->node().SetActive(false);
    if (item.itemType == ItemType::Card) ShowCardPicture(shop->GetProductItemInfo(*product, isFree));
  } else {
    nameLabel_->SetTerm("ShopContent/Product_" + std::to_string(product->id) + "_Text");
  }

  freeLabel_->node().SetActive(isFree);
  // A free product gets an empty list, which hides every price slot in the loop below.
  const std::vector<CurrencyType> currencies =
      isFree ? std::vector<CurrencyType>() : product->OfferedCurrencies(*shop, overrideCurrencyType);
  // Slots beyond the offered currencies are hidden through their parent, and currencies beyond the
  // slots are not shown. priceLabels_ is read with the same index, so it must have a label for
  // each slot in use.
  for (size_t slot = 0; slot < currencyImages_.size(); ++slot) {
    const bool shows = slot < currencies.size();
    currencyImages_[slot]->node().parent()->SetActive(shows);
    if (!shows) continue;
    if (currencySprites_.contains(currencies[slot]))
      currencyImages_[slot]->sprite = currencySprites_.at(currencies[slot]);
    priceLabels_[slot]->SetNumber(product->GetPrice(currencies[slot], *shop));
  }
  button_->onClick.Set(this, [this, onClick = std::move(onClick), currency = overrideCurrencyType] {
    if (onClick) onClick(this, currency);
  });
}

// A card on sale shows its own picture once it has loaded, in place of the card back that stands for any
// card.
void ProductCell::ShowCardPicture(const std::string& cardId) {
  const CardDataPtr card = CardDataManager::instance->GetCardDataById(cardId);
  if (!card) return;
  // The cell may have been given another product while the picture loaded. Comparing with the
  // product captured at the request drops a late picture instead of putting it on the wrong item.
  CardDataManager::instance->LoadAndCacheCardIcon(*card, this, [this, shown = product](Sprite picture) {
    if (product == shown) itemIcon_->icon->sprite = std::move(picture);
  });
}

// ---- The page ----

REGISTER_TYPE(ShopView);

void ShopView::Describe(Binder& binder) {
  FIELDS(scrollRect_, grid_, viewport_, banner_, titleLabel_, refreshTimeLabel_, expireLabel_, refreshIcon_,
         expireIcon_, buttonRoot_, refreshButton_, adRefreshButton_, refreshCostLabel_, refreshCountLabel_,
         refreshCurrencyIcon_, shopBtnPrefab_, cellPrefab_, confirmPurchaseProductPopupPrefab_);
  METHOD(PayRefresh);
  METHOD(RewardADRefresh);
}

// Binds the two refresh buttons, then sends the first request; its reply creates the shop buttons
// and picks the opening shop.
void ShopView::Setup() {
  refreshButton_->onClick.Set(this, [this] { PayRefresh(); });
  adRefreshButton_->onClick.Set(this, [this] { RewardADRefresh(); });
  GetShopList({});
}

void ShopView::GetShopList(std::vector<std::string> ids) {
  GameSparksManager::instance->GetShopList(
      ids, {this, [this](bool success, JsonView data) { OnGetShopListFinish(success, data); }});
}

// Handles both the first list and later requests for a single shop. A failed reply leaves shops,
// buttons and grid as they are.
void ShopView::OnGetShopListFinish(bool success, JsonView data) {
  if (!success) return;
  // Taken before the loop, because the routines started inside it add to shopBtnDict and would
  // change the answer midway.
  const bool hadButtons = !shopBtnDict.empty();
  std::vector<std::string> listed;
  for (const JsonView entry : data["shopList"].Items()) {
    const std::string id = entry["shopData"]["id"].String();
    if (id == "bundle") continue;
    listed.push_back(id);
    // A known shop is updated in place, not replaced, so currentShop and the cells that share the
    // pointer see the new data.
    if (shopDict.contains(id))
      shopDict.at(id)->Setup(entry);
    else
      shopDict.emplace(id, std::make_shared<ShopData>(entry));
    // The open shop is redrawn with its new data. This is also how a switch that SwitchShop put
    // off to ask for fresh data gets completed.
    if (currentShop == shopDict.at(id)) SwitchShop(id, true, true);
    if (hadButtons)
      UpdateButtonNewIcon(id, false);
    else
      ShopManager::instance->StartRoutine(CeateShopButton(entry["shopData"]["buttonName"].String(), id));
  }
  // A scene opened on a pack stays on it.
  if (hadButtons || ShopManager::instance->packCanvasView->wasOpenedOnPack) return;
  // Searches in the order of the reply, so the first shop selling wantedItem wins. With no wanted
  // item or no seller, the daily shop opens, and if that is not in shopDict SwitchShop does
  // nothing.
  const auto selling = std::ranges::find_if(listed, [this](const std::string& id) {
    return wantedItem != ItemType::None && Sells(*shopDict.at(id), wantedItem);
  });
  SwitchShop(selling != listed.end() ? *selling : "daily", false, true);
}

// Looks through both the free and the paid products, and at every item of a product, so a mixed
// product counts as well.
bool ShopView::Sells(const ShopData& shop, ItemType item) {
  for (const bool isFree : {true, false}) {
    for (const std::shared_ptr<Product>& product : shop.ProductsOf(isFree)) {
      if (std::ranges::any_of(product->items,
                              [item](const RewardData& each) { return each.itemType == item; }))
        return true;
    }
  }
  return false;
}

// The strings are taken by value because the routine goes on after co_await, when references to
// the caller's temporaries would no longer be valid.
Routine ShopView::CeateShopButton(std::string assetName, std::string id) {
  Ref<Button> button;
  if (!assetName.empty()) {
    const auto loaded =
        AssetBundleManager::instance->LoadAssetFromBundle<Template>(assetName, "shop_scene_asset");
    co_await loaded;
    if (const Template found = loaded.asset()) button = Instantiate<Button>(found, buttonRoot_);
  }
  // Reached when no asset is named or the named one gave no button. The shared prefab needs its
  // label set from the shop id.
  if (!button) {
    button = Instantiate<Button>(shopBtnPrefab_, buttonRoot_);
    if (const Ref<Text> label = button->node().GetInChildren<Text>())
      label->SetTerm("ShopContent/" + id + "_Name");
  }
  button->node().name = "Shop_" + id;
  if (id.find("daily") != std::string::npos) button->node().SetAsFirstSibling();
  button->onClick.Set(this, [this, id] { OnClick_ShopButton(id); });
  shopBtnDict[id] = button;
  // Must follow the entry in shopBtnDict, since the badge update returns early for an id without a
  // button.
  UpdateButtonNewIcon(id, false);
}

// Shows the badge while the shop holds something the player has not seen, judged against a value
// kept in the preferences. Pressing stores the current value and hides the badge.
void ShopView::UpdateButtonNewIcon(const std::string& id, bool pressBtn) {
  if (!shopBtnDict.contains(id) || !shopDict.contains(id)) return;
  const Ref<Node> badge = shopBtnDict.at(id)->node().Find("NewIconImage");
  if (!badge) return;
  const ShopData& shop = *shopDict.at(id);
  Preferences& preferences = Preferences::Get();
  if (std::ranges::find(kCountedShops, id) != std::end(kCountedShops)) {
    const std::string key = id + "Count";
    const int entries = EntryCount(shop);
    badge->SetActive(preferences.GetInt(key) < entries);
    if (pressBtn) {
      // Storing a smaller number matters too. With 12 stored and 10 entries now, a press stores
      // 10, so an eleventh entry shows the badge again.
      if (preferences.GetInt(key) != entries) preferences.SetInt(key, entries);
      badge->SetActive(false);
    }
    return;
  }
  const std::string key = "Shop_" + id;
  badge->SetActive(shop.recordID != preferences.GetString(key));
  if (pressBtn) {
    preferences.SetString(key, shop.recordID);
    badge->SetActive(false);
  } else if (currentShop && currentShop->id == id) {
    // The record of the shop already on screen counts as seen without a press, so the next update
    // finds it equal and hides the badge.
    preferences.SetString(key, shop.recordID);
  }
}

// Opens a shop by id. Choosing the open one again does nothing unless forceUpdate is set, which
// callers use after its data changed. Without animate the grid is refilled at once, with no page
// switch.
void ShopView::SwitchShop(const std::string& id, bool forceUpdate, bool animate) {
  if (!shopDict.contains(id)) return;
  const std::shared_ptr<ShopData> shop = shopDict.at(id);
  if (shop == currentShop && !forceUpdate) return;
  UpdateButtonNewIcon(id, true);
  // Set before the request below, because the reply handler switches again only for the shop that
  // is current.
  currentShop = shop;
  if (!animate) return FillGrid();
  const bool isDue = shop->nextRefreshTime > 1 && Common::GetCurrentTimestamp() >= shop->nextRefreshTime;
  // A shop past its refresh time is asked for once before it is shown. The reply leads back here,
  // and if the shop is still due its id is already in the set, so the page opens with what there
  // is instead of asking forever. The erase below allows a new request at the next switch.
  if (isDue && !askedOnSwitch_.contains(id)) {
    askedOnSwitch_.insert(id);
    return GetShopList({id});
  }
  askedOnSwitch_.erase(id);
  ShopManager::instance->ShopButtonOnClick(WhileAlive(this, [this] { FillGrid(); }));
}

// Fills the grid from currentShop, reusing cells and creating more only when they run out. With 8
// cells and 5 products, the last 3 stay hidden for a later shop.
void ShopView::FillGrid() {
  if (!currentShop) return;
  // Makes the next Update rewrite the time labels at once, so the previous shop's times do not
  // linger for up to a second.
  updateTime_ = 1;
  titleLabel_->SetTerm("ShopContent/" + currentShop->id + "_Name");
  for (const Ref<ProductCell>& cell : productCells) cell->node().SetActive(false);
  size_t next = 0;
  const auto place = [&](const std::shared_ptr<Product>& product, bool isFree,
                         CurrencyType overrideCurrency) {
    if (next == productCells.size()) productCells.push_back(Instantiate<ProductCell>(cellPrefab_, grid_));
    const Ref<ProductCell> cell = productCells[next++];
    cell->Setup(
        currentShop, product, isFree,
        [this](Ref<ProductCell> clicked, CurrencyType currency) { OnClick_ProductCell(clicked, currency); },
        overrideCurrency);
    cell->node().name = "Product_" + std::to_string(product->id);
    cell->node().SetActive(true);
  };
  for (const auto& product : currentShop->ProductsOf(true)) place(product, true, CurrencyType::None);
  for (const auto& product : currentShop->ProductsOf(false)) {
    CurrencyType overrideCurrency = CurrencyType::None;
    const ShopData::RecordData* entry = currentShop->EntryOf(*product, false);
    // In a shop with a discount code, the first currency in the product's record is passed on as
    // the override. Otherwise the override stays None.
    if (!currentShop->discountCode.empty() && entry && !entry->buyCountDict.empty())
      overrideCurrency = entry->buyCountDict.begin()->first;
    place(product, false, overrideCurrency);
  }
  // Has to come after the cells are set up and activated: the sort skips hidden cells and reads
  // the block state that Setup left.
  SortProductCell();
  scrollRect_->ScrollToStart();
  RefreshButtonUpdate(*currentShop);
  StartRoutine(LoadBanner(currentShop->bannerName));
}

// Puts the shop's banner above the grid, or hides it and gives the grid the full height when the
// name is empty. The name is passed by value so it survives the wait.
Routine ShopView::LoadBanner(std::string assetName) {
  // Recorded even when the banner is already showing. If the player goes from A to B and back to
  // A, the load of B then finds A wanted and gives up instead of covering it.
  wantedBanner_ = assetName;
  if (banner_->sprite && banner_->sprite->name() == assetName && banner_->node().activeSelf()) co_return;
  Sprite loaded;
  if (!assetName.empty()) {
    const auto load =
        AssetBundleManager::instance->LoadAssetFromBundle<Sprite>(assetName, "shop_scene_asset");
    co_await load;
    if (wantedBanner_ != assetName) co_return;
    loaded = load.asset();
  }
  // A name whose picture is missing shows the strip empty, as the shop's content asked for one.
  banner_->node().SetActive(!assetName.empty());
  viewport_->Stretch({.top = assetName.empty() ? 0 : kBannerOffset});
  banner_->sprite = loaded;
}

// Orders the visible cells: free ones first, then open before blocked, then by product id. Free 9,
// blocked 3 and open 7 come out as 9, 7, 3.
void ShopView::SortProductCell() {
  std::vector<Ref<ProductCell>> shown;
  for (const Ref<ProductCell>& cell : productCells)
    if (cell->node().activeSelf() && cell->product) shown.push_back(cell);
  std::ranges::stable_sort(shown, [](const Ref<ProductCell>& a, const Ref<ProductCell>& b) {
    if (a->isFree != b->isFree) return a->isFree;
    if (a->isBlocked() != b->isBlocked()) return !a->isBlocked();
    return a->product->id < b->product->id;
  });
  // Moving each cell to the end in sorted order leaves the siblings in exactly that order,
  // whatever positions they had from earlier shops.
  for (const Ref<ProductCell>& cell : shown) cell->node().SetAsLastSibling();
}

// A payRefreshLimit of 0 hides the paid button and skips its labels. With limit 5 and 2 refreshes
// used the count reads "3/5". The ad button can be pressed only once its next allowed time has
// come.
void ShopView::RefreshButtonUpdate(const ShopData& shop) {
  refreshButton_->node().SetActive(shop.payRefreshLimit > 0);
  adRefreshButton_->node().SetActive(shop.rewardADRefresh);
  adRefreshButton_->interactable = Common::GetCurrentTimestamp() >= shop.nextRewardADShopRefreshTime;
  if (shop.payRefreshLimit <= 0) return;
  refreshCostLabel_->SetText("x" + std::to_string(shop.refreshCost));
  refreshCountLabel_->SetText(
      fmt::format("{}/{}", shop.payRefreshLimit - shop.payRefreshCount, shop.payRefreshLimit));
  refreshCurrencyIcon_->sprite = ItemIcon::GetItemSprite(shop.refreshCurrencyType, -1);
}

// Rewrites the labels about once a second rather than every frame; setting updateTime_ to 1
// elsewhere forces it on the next frame.
void ShopView::Update() {
  updateTime_ += DeltaTime();
  if (updateTime_ < 1) return;
  TimeLabelUpdate();
  updateTime_ = 0;
}

void ShopView::OnEnable() { updateTime_ = 1; }
// Besides stopping late callbacks, this lets the same shop be opened again later, since SwitchShop
// would otherwise see it as already open.
void ShopView::OnDisable() { currentShop = nullptr; }

// A time of 0 or less means there is nothing to count down to, so its label and icon are hidden.
void ShopView::TimeLabelUpdate() {
  if (!currentShop) return;
  const bool refreshes = currentShop->nextRefreshTime > 0;
  refreshTimeLabel_->node().SetActive(refreshes);
  refreshIcon_->SetActive(refreshes);
  if (refreshes)
    refreshTimeLabel_->SetText(Common::GetAfterRemainTimeText(currentShop->nextRefreshTime, true));
  const bool expires = currentShop->expireTime > 0;
  expireLabel_->node().SetActive(expires);
  expireIcon_->SetActive(expires);
  if (expires) expireLabel_->SetText(Common::GetAfterRemainTimeText(currentShop->expireTime, true));
}

// ---- Buying ----

void ShopView::OnClick_ProductCell(Ref<ProductCell> cell, CurrencyType overrideCurrencyType) {
  SoundManager::instance->PlaySFX("useTicket");
  if (!cell || !cell->product || !cell->shop) return;
  // Checked at the click, since the cell may have been drawn before the limit was reached.
  if (!cell->shop->CanPurchase(*cell->product, cell->isFree)) {
    PopupManager::instance->ShowNotice(
        fmt::format(fmt::runtime(Translate("Shop/Shop_Soldout")), Translate("MainScene/Notice_Text")));
    return;
  }
  // Stored before either path below, because SendPurchase takes the shop and product from these
  // fields and not from its arguments.
  billingShop_ = cell->shop;
  billingProduct_ = cell->product;
  billingProductCell_ = cell;
  // A free product is claimed straight away; a paid one first goes through the popup, whose
  // callback supplies the chosen currency.
  if (cell->isFree) {
    SendPurchase(overrideCurrencyType);
    ConfigDataManager::instance->needPromptRatePopup = true;
    return;
  }
  confirmPurchaseProductPopup_ = Instantiate<ConfirmPurchaseProductPopup>(confirmPurchaseProductPopupPrefab_,
                                                                          ShopManager::instance->popupCanvas);
  confirmPurchaseProductPopup_->SetContent(cell->shop, cell->product, false, overrideCurrencyType,
                                           [this](CurrencyType currency) { SendPurchase(currency); });
}

// Does nothing once the billing fields are cleared, so a confirmation arriving after the reply
// sends no second purchase. Without a cell the purchase is sent as a paid one.
void ShopView::SendPurchase(CurrencyType currency) {
  if (!billingShop_ || !billingProduct_) return;
  PopupManager::instance->ShowLoading();
  GameSparksManager::instance->ShopProductPurchase(
      billingShop_->id, billingShop_->recordID, billingProduct_->id,
      billingProductCell_ && billingProductCell_->isFree, currency, billingShop_->discountCode,
      {this, [this](bool success, JsonView data) { OnShopProductPurchaseFinshed(success, data); }});
}

// Applies what a purchase gave to the profile and the counters. Shared with the bundle page.
void ApplyPurchase(JsonView data, const Ref<Node>& popupParent) {
  PlayerProfile& profile = Profile();
  int crystals = profile.playerCrystal;
  int coins = profile.playerCoin;
  int dust = profile.GetPlayerDust();
  int silver = profile.playerSilverCoin;
  // updatedCurrency is the new total of the currency paid with, not a difference. The fallback is
  // -1 because 0 is a valid total after spending everything.
  const int updated = data["updatedCurrency"].Int(-1);
  if (updated != -1) {
    switch (static_cast<CurrencyType>(data["currencyType"].Int())) {
      case CurrencyType::Diamond: crystals = updated; break;
      case CurrencyType::Coin: coins = updated; break;
      case CurrencyType::Dust: dust = updated; break;
      case CurrencyType::SilverCoin: silver = updated; break;
      default: break;
    }
  }
  const std::vector<RewardData> items = RewardData::ListFromJson(data["items"]);
  // Rewards are added on top of that total, so it must be set first. If 400 diamonds are left
  // after paying and the product holds 50, the profile ends at 450. As an item the coin currency
  // is called Gold.
  for (const RewardData& item : items) {
    switch (item.itemType) {
      case ItemType::Diamond: crystals += item.quantity; break;
      case ItemType::Gold: coins += item.quantity; break;
      case ItemType::Dust: dust += item.quantity; break;
      case ItemType::SilverCoin: silver += item.quantity; break;
      case ItemType::Card: GameSaveManager::instance->AddOwnCard(item.itemInfo, item.quantity); break;
      default: profile.AddOwnedItem(item.itemType, item.itemID, item.quantity); break;
    }
  }
  ShopManager& shop = *ShopManager::instance;
  // Called after all sums are done, so each counter runs once to its final value even when a
  // currency is both paid and received.
  shop.UpdateDiamond(crystals, true);
  shop.UpdateCoin(coins, true);
  shop.UpdateDust(dust, true);
  shop.UpdateSilverCoin(silver, true);
  GiftReceivePopup::Create(popupParent)->Setup(items);
  const auto currency = static_cast<CurrencyType>(data["currencyType"].Int());
  FlurryManager::LogEventToBoth(
      FlurryManager::KEY_BUYPRODUCT,
      {{"productID", std::to_string(data["productID"].Int())}, {"currencyType", CurrencyName(currency)}});
}

void ShopView::OnShopProductPurchaseFinshed(bool success, JsonView data) {
  PopupManager::instance->DismissLoading();
  if (success) {
    ApplyPurchase(data, ShopManager::instance->popupCanvas);
    if (currentShop) {
      const int productId = data["productID"].Int();
      if (currentShop->productDict.contains(productId)) {
        const Product& product = *currentShop->productDict.at(productId);
        // A reply without a new currency total is counted as a free claim. A paid one is counted,
        // under its currency, only when updateRecord is 1.
        if (data["updatedCurrency"].Int(-1) == -1) {
          if (ShopData::RecordData* entry = currentShop->EntryOf(product, true)) entry->freeCount += 1;
        } else if (data["updateRecord"].Int() == 1) {
          if (ShopData::RecordData* entry = currentShop->EntryOf(product, false))
            entry->buyCountDict[static_cast<CurrencyType>(data["currencyType"].Int())] += 1;
        }
      }
      // The counts above must already be raised, as Setup works out the remaining number and the
      // block layer from them. The sort then moves a cell that has become blocked behind the open
      // ones.
      if (billingProductCell_) {
        const Ref<ProductCell> cell = billingProductCell_;
        cell->Setup(
            currentShop, cell->product, cell->isFree,
            [this](Ref<ProductCell> clicked, CurrencyType currency) {
              OnClick_ProductCell(clicked, currency);
            },
            cell->overrideCurrencyType);
        SortProductCell();
      } else {
        SwitchShop(currentShop->id, true, true);
      }
    }
  }
  // Cleared after a failure as well, so the next purchase starts from its own click.
  billingShop_ = nullptr;
  billingProduct_ = nullptr;
  billingProductCell_ = nullptr;
  ShowReplyMessage(data, false);
}

// Shows the reply's message, if it has one, and takes over the shop data that came with it. After
// a purchase animate is false, so without a message nothing more happens, as the cell is already
// up to date.
void ShopView::ShowReplyMessage(JsonView data, bool animate) {
  const std::string message = GameSparksManager::GetResultMessage(data);
  // Kept as a value of its own, because the notice's callback uses it after this function has
  // returned.
  const Json shop = data["shop"].json();
  if (message.empty()) {
    if (animate && currentShop && shop.is_object()) {
      currentShop->Setup(shop);
      SwitchShop(currentShop->id, true, true);
    }
    return;
  }
  // New data is applied in the notice's callback, which tests currentShop again because the page
  // may have been disabled in the meantime.
  PopupManager::instance->ShowNotice(message, WhileAlive(this, [this, shop, animate] {
                                       if (!currentShop || !shop.is_object()) return;
                                       currentShop->Setup(shop);
                                       SwitchShop(currentShop->id, true, animate);
                                     }));
}

// ---- Refreshing ----

void ShopView::PayRefresh() {
  // A shop without paid refreshes is ignored silently, while one whose refreshes are used up gets
  // a notice. With limit 5, the sixth attempt stops here before any question or request.
  if (!currentShop || currentShop->payRefreshLimit <= 0) return;
  if (currentShop->payRefreshCount >= currentShop->payRefreshLimit) {
    PopupManager::instance->ShowNotice(Translate("Shop/shopCanNotRefresh_Text"));
    return;
  }
  const std::string question =
      fmt::format(fmt::runtime(Translate("Shop/ConfirmRefresh_text")), currentShop->refreshCost,
                  Common::GetItemName(currentShop->refreshCurrencyType, -1, ""));
  PopupManager::instance->Ask(
      question,
      WhileAlive(this,
                 [this] {
                   // The question can stay open while the page is disabled, so the shop is tested
                   // again and its id and record are read only now.
                   if (!currentShop) return;
                   PopupManager::instance->ShowLoading();
                   GameSparksManager::instance->ShopRefresh(
                       currentShop->id, currentShop->recordID, false,
                       {this, [this](bool success, JsonView data) { PayRefreshCallback(success, data); }});
                 }),
      {}, Translate("Menu/ConfirmAction_Text"));
}

void ShopView::RewardADRefresh() {
  // Disabled before the ad is requested, so a second press cannot start another. The second
  // callback enables it again; after a refresh that brings new shop data, RefreshButtonUpdate
  // decides from the shop's next ad time.
  adRefreshButton_->interactable = false;
  GoogleMobileAdsManager::instance->UserChoseToWatchAd(
      {this,
       [this] {
         GoogleMobileAdsManager::instance->LogRewardGet("DailyShopRefresh");
         if (!currentShop) return;
         GameSparksManager::instance->ShopRefresh(
             currentShop->id, currentShop->recordID, true,
             {this, [this](bool success, JsonView data) { PayRefreshCallback(success, data); }});
       }},
      {this, [this] {
         adRefreshButton_->interactable = true;
         PopupManager::instance->ShowNotice(Translate("Menu/RewardADLoading_Text"));
       }});
}

void ShopView::PayRefreshCallback(bool success, JsonView data) {
  PopupManager::instance->DismissLoading();
  if (success) {
    // Done before ShowReplyMessage, which may load new data into currentShop, including the
    // currency type that tells which total this is.
    if (data.Has("updatedCurrency") && currentShop) {
      const int updated = data["updatedCurrency"].Int();
      ShopManager& shop = *ShopManager::instance;
      switch (currentShop->refreshCurrencyType) {
        case ItemType::Diamond: shop.UpdateDiamond(updated, true); break;
        case ItemType::Gold: shop.UpdateCoin(updated, true); break;
        case ItemType::Dust: shop.UpdateDust(updated, true); break;
        case ItemType::SilverCoin: shop.UpdateSilverCoin(updated, true); break;
        default: break;
      }
    }
    if (data.Has("isRewardAD"))
      FlurryManager::LogEventToBoth(FlurryManager::KEY_REFRESH_SHOP,
                                    {{"isRewardAD", data["isRewardAD"].Bool() ? "True" : "False"}});
    else
      FlurryManager::LogEventToBoth(FlurryManager::KEY_REFRESH_SHOP);
  }
  // With animate set, new shop data is shown through the page switch even when the reply carries
  // no message.
  ShowReplyMessage(data, true);
}

}  // namespace gemward
