#pragma once

#include "engine/assets/asset_types.h"
#include "game/menus/shop/shop_data.h"
#include "game/ui/controls/tag_button.h"
#include "game/ui/popups/pop_up_menu.h"

namespace gemward {

class Button;
class Image;
class ScrollView;
class TagListController;
class Text;

// One currency that a product may be paid with: the balance now and after paying.
class ProductCurrencyTab : public TagButton {
 public:
  void Describe(Binder& binder) override;
  void SetupContent(CurrencyType currencyType, int paidCurrency);

  int targetNum = 0;

 private:
  Ref<Image> currencyIcon_;
  Ref<Text> prevNum_;
  Ref<Text> distNum_;
};

// Confirms a product: what it gives, a row for each item, and a tab for each currency it may be paid with,
// the first that the player can afford chosen.
class ConfirmPurchaseProductPopup : public PopUpMenu {
 public:
  using ConfirmAction = std::function<void(CurrencyType)>;

  void Describe(Binder& binder) override;

  void SetContent(std::shared_ptr<ShopData> shop, std::shared_ptr<Product> product, bool isFree,
                  CurrencyType overrideCurrencyType, ConfirmAction onClick);
  void OnConfirmClicked();
  void CloseMenu() override;

  CurrencyType selectCurrency = CurrencyType::None;
  std::vector<CurrencyType> currencyList;

 private:
  Ref<Text> content_;
  Ref<Button> confirmButton_;
  Ref<TagListController> currencyTagList_;
  Ref<ScrollView> scrollRect_;
  Template itemPrefab_;
  Ref<Node> popupRect_;
  ConfirmAction onClick_;
  bool isSent_ = false;
};

}  // namespace gemward
