#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/scene/component.h"
#include "game/menus/shop/shop_data.h"

namespace gemward {

class Button;
class ConfirmPurchaseProductPopup;
class Image;
class ItemIcon;
class ScrollView;
class Text;

// One product of a rotating shop's grid.
class ProductCell : public Component {
 public:
  using ClickCallback = std::function<void(Ref<ProductCell>, CurrencyType)>;

  void Describe(Binder& binder) override;

  void Setup(std::shared_ptr<ShopData> shop, std::shared_ptr<Product> product, bool isFree,
             ClickCallback onClick, CurrencyType overrideCurrencyType);
  bool isBlocked() const;

  std::shared_ptr<ShopData> shop;
  std::shared_ptr<Product> product;
  bool isFree = false;
  CurrencyType overrideCurrencyType = CurrencyType::None;

 private:
  void ShowCardPicture(const std::string& cardId);

  Ref<Button> button_;
  Ref<Node> itemImage_;
  std::vector<Ref<Image>> currencyImages_;
  std::vector<Ref<Text>> priceLabels_;
  Ref<ItemIcon> itemIcon_;
  Ref<Text> nameLabel_;
  Ref<Text> freeLabel_;
  Ref<Text> amountLabel_;
  Ref<Text> countText_;
  Ref<Text> blockReasonText_;
  Ref<Node> blockLayer_;
  std::map<CurrencyType, Sprite> currencySprites_;
};

// The rotating shops: one tab each, the grid of the chosen one's rotation, its times, its refreshes, and the
// purchases made from it.
class ShopView : public Component {
 public:
  void Describe(Binder& binder) override;

  void Setup();
  void GetShopList(std::vector<std::string> ids);
  void OnGetShopListFinish(bool success, JsonView data);
  void SwitchShop(const std::string& id, bool forceUpdate, bool animate);
  // A shop's tab.
  void OnClick_ShopButton(const std::string& id) { SwitchShop(id, false, true); }
  void UpdateButtonNewIcon(const std::string& id, bool pressBtn);
  void OnClick_ProductCell(Ref<ProductCell> cell, CurrencyType overrideCurrencyType);
  void OnShopProductPurchaseFinshed(bool success, JsonView data);
  void PayRefresh();
  void RewardADRefresh();
  void PayRefreshCallback(bool success, JsonView data);
  void TimeLabelUpdate();
  // Shows the picture of that name above the grid, or none for an empty name.
  Routine LoadBanner(std::string assetName);

  std::shared_ptr<ShopData> currentShop;
  // What the scene was opened to buy: the first shop that sells it now comes forward in place of the daily
  // one. None for nothing in particular.
  ItemType wantedItem = ItemType::None;
  std::map<std::string, std::shared_ptr<ShopData>> shopDict;
  std::map<std::string, Ref<Button>> shopBtnDict;
  std::vector<Ref<ProductCell>> productCells;

 private:
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  Routine CeateShopButton(std::string assetName, std::string id);
  void FillGrid();
  // Whether a product of the shop's rotation gives the item.
  static bool Sells(const ShopData& shop, ItemType item);
  void SortProductCell();
  void RefreshButtonUpdate(const ShopData& shop);
  void SendPurchase(CurrencyType currency);
  void ShowReplyMessage(JsonView data, bool animate);

  Ref<ScrollView> scrollRect_;
  Ref<Node> grid_;
  Ref<Node> viewport_;
  Ref<Image> banner_;
  Ref<Text> titleLabel_;
  Ref<Text> refreshTimeLabel_;
  Ref<Text> expireLabel_;
  Ref<Node> refreshIcon_;
  Ref<Node> expireIcon_;
  Ref<Node> buttonRoot_;
  Ref<Button> refreshButton_;
  Ref<Button> adRefreshButton_;
  Ref<Text> refreshCostLabel_;
  Ref<Text> refreshCountLabel_;
  Ref<Image> refreshCurrencyIcon_;
  Template shopBtnPrefab_;
  Template cellPrefab_;
  Template confirmPurchaseProductPopupPrefab_;
  Ref<ConfirmPurchaseProductPopup> confirmPurchaseProductPopup_;
  std::shared_ptr<ShopData> billingShop_;
  std::shared_ptr<Product> billingProduct_;
  Ref<ProductCell> billingProductCell_;
  // The shops that a switch has asked for again, so that a reply that still looks due is shown, not asked
  // for.
  std::set<std::string> askedOnSwitch_;
  // The banner that the last switch asked for, so that an older load that ends later does not cover it.
  std::string wantedBanner_;
  float updateTime_ = 1;
};

// Whether a shop's product of these items is blocked, and whether because the player owns it.
struct ProductBlock {
  bool blocked = false;
  bool owned = false;
};
ProductBlock BlockOf(const ShopData& shop, const Product& product, bool isFree);

// Applies what a purchase gave to the profile and the shop's counters, and shows it in a popup.
void ApplyPurchase(JsonView data, const Ref<Node>& popupParent);

}  // namespace gemward
