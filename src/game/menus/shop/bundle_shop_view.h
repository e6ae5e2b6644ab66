/*
 * Declares the bundle shop in three layers: the page owns the shop data and the purchase, the
 * carousel owns the list of entries, and a cell displays one entry. Data goes down as
 * BundleShopScrollCellDto values, and clicks come back up through the onClick function each value
 * carries.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/scene/component.h"
#include "game/menus/shop/selecting_carousel.h"
#include "game/menus/shop/shop_data.h"

namespace gemward {

class Button;
class ConfirmPurchaseProductPopup;
class Image;
class Text;
class BundleShopScrollViewCell;

// The shop and product are shared with the page, so a cell sees count changes made on them. The
// same product can appear in two entries, one free and one paid, told apart by isFree.
struct BundleShopScrollCellDto {
  std::shared_ptr<ShopData> shop;
  std::shared_ptr<Product> product;
  bool isFree = false;
  std::function<void(Ref<BundleShopScrollViewCell>, CurrencyType)> onClick;
};

// One bundle: its picture, prices, remaining purchases and the time its offer ends.
class BundleShopScrollViewCell : public Component {
 public:
  void Describe(Binder& binder) override;
  void UpdateContent(const BundleShopScrollCellDto& entry);
  void TimeLabelUpdate();

  std::shared_ptr<ShopData> shop;
  std::shared_ptr<Product> product;
  bool isFree = false;
  // Read when the button is clicked, not when the content is set, so a later change still counts.
  CurrencyType overrideCurrencyType = CurrencyType::None;

 private:
  void Update() override;

  Ref<Button> button_;
  Ref<Image> itemImage_;
  std::vector<Ref<Image>> currencyImages_;
  std::vector<Ref<Text>> priceLabels_;
  Ref<Text> freeLabel_;
  Ref<Text> countText_;
  Ref<Text> blockReasonText_;
  Ref<Node> timer_;
  Ref<Text> timerText_;
  Ref<Node> speicalOfferIcon_;
  Ref<Node> blockLayer_;
  std::map<CurrencyType, Sprite> currencySprites_;
  Color discountColor_{0.4f, 1, 0.4f, 1};
  // Starts at 1 so that the first Update with a product refreshes the timer without a second's
  // wait.
  float updateTime_ = 1;
};

// The bundles, one at a time.
class BundleShopScrollView : public SelectingCarousel {
 public:
  void UpdateData(std::vector<BundleShopScrollCellDto> entries);
  int DataCount() const { return static_cast<int>(entries_.size()); }

 private:
  void FillCell(Node& cell, int index) override;

  std::vector<BundleShopScrollCellDto> entries_;
};

// The bundle shop's page: its carousel, its tab's badge and its purchases.
class BundleShopView : public Component {
 public:
  void Describe(Binder& binder) override;

  void Setup();
  void GetShopData();
  void OnGetShopListFinish(bool success, JsonView data);
  void ContentUpdate();
  void UpdateButtonNewIcon(bool pressBtn);
  void OnClick_ProductCell(Ref<BundleShopScrollViewCell> cell, CurrencyType overrideCurrencyType);
  void OnShopProductPurchaseFinshed(bool success, JsonView data);

  std::shared_ptr<ShopData> currentShop;
  Ref<BundleShopScrollView> scrollView;

 private:
  void SendPurchase(CurrencyType currency);

  Ref<Text> titleLabel_;
  Template confirmPurchaseProductPopupPrefab_;
  // The purchase under way, set by a click and cleared by the reply; both pointers are null in
  // between.
  std::shared_ptr<ShopData> billingShop_;
  std::shared_ptr<Product> billingProduct_;
  bool billingIsFree_ = false;
  // Ids of the loaded bundles, joined by commas, until a press of the tab stores them.
  std::string bundleListStr_;
};

}  // namespace gemward
