#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/scene/component.h"
#include "game/menus/shop/gacha_manager.h"
#include "game/menus/shop/pack_data.h"
#include "game/menus/shop/selecting_carousel.h"

namespace gemward {

class Button;
class Image;
class Text;

// What one cell of the pack carousel shows.
struct ShopScrollCellDto {
  int id = 0;
  Sprite img;
  Sprite groupImg;
  std::string description;
  bool specialOffer = false;
  bool timer = false;
  int64_t endTime = 0;
  int buyCount = 0;
  bool isSoldOut = false;
  int cardPerDraw = 1;
  std::string infoURL;
  LoopRewardData loopReward;
  std::vector<PackRewardData> rewardList;
  std::vector<int> rewardGained;
};

// One pack's banner, with its sale's end and its rewards for buying.
class ShopScrollViewCell : public Component {
 public:
  void Describe(Binder& binder) override;

  void UpdateContent(const ShopScrollCellDto& cell, Action onClick);
  void OnRewardBtnClicked();
  void OnInfoBtnClicked();

  int packID = 0;
  int cardPerDraw = 1;
  bool isSoldOut = false;
  std::map<int, std::vector<std::string>> rewardCardDict;
  std::vector<int> canGetReward;
  std::vector<int> rewardGained;
  int rewardGainCount = 0;
  LoopRewardData loopReward;

 private:
  void Update() override;

  Ref<Image> image_;
  Ref<Node> specialOffer_;
  Ref<Node> timer_;
  Ref<Text> timerText_;
  Ref<Node> soldoutText_;
  Ref<Node> stepLights_;
  Template stepLightTemplate_;
  Color stepLightDefaultColor_ = kGrey;
  Color stepLightGainedColor_ = kWhite;
  Ref<Button> rewardBtn_;
  Ref<Text> rewardCount_;
  Ref<Node> infoBtn_;
  Ref<Text> drawCountText_;
  Ref<Button> button_;
  std::string infoURL_;
  int64_t endTime_ = 0;
  bool hasTimer_ = false;
};

// The packs side by side, one selected at a time.
class ShopScrollView : public SelectingCarousel {
 public:
  void UpdateData(std::vector<ShopScrollCellDto> cells);
  const std::vector<ShopScrollCellDto>& data() const { return cells_; }

 private:
  void FillCell(Node& cell, int index) override;

  std::vector<ShopScrollCellDto> cells_;
};

// The pack list: the carousel of packs, the selected pack's description, its price buttons by currency and
// its rewards for buying.
class PackCanvas : public Component {
 public:
  static constexpr int kMaxTicketButtons = 3;

  void Describe(Binder& binder) override;

  void SetUpPacksUI(const std::vector<PackDataPtr>& packs);
  void HandleSelectedIndexChanged(int index);
  PackDataPtr currentPack() const;

  void BuyByCrystalOnClick();
  void BuyByCoinOnClick();
  void BuyByDustOnClick();
  void BuyByTicketOnClick(int button);
  void OnInfoClicked();
  void OnNewCardBtnClicked();

  Ref<Node> container;
  Ref<ShopScrollView> scrollView;
  int currentIndex = 0;
  std::vector<PackDataPtr> packsData;
  // Set when the scene was opened on a pack, which the daily shop must then not cover.
  bool wasOpenedOnPack = false;

 private:
  void Start() override;
  void OnEnable() override;
  // A limited pack whose end comes while the page is open leaves it then, as it leaves the list.
  void Update() override;
  // Lists the packs on sale, selecting the one of `index` or `ticketIndex` when given; false when none is.
  bool ListPacks(const std::vector<PackDataPtr>& packs, int index, int ticketIndex);
  void ShowPrice(Ref<Button> button, Ref<Text> label, float price, float discountPrice, PackPurchaseType type,
                 const PackData& pack);
  void Buy(PackPurchaseType type, const PackDataPtr& pack, float price, float discountPrice);
  void CurrencyButtonUpdate(Ref<Button> button, bool isDiscount, PackPurchaseType type);
  void SetPageImage(int index);
  void HidePrices();

  Sprite pageOffImage_;
  Sprite pageOnImage_;
  Template pageImage_;
  Ref<Node> pageGroup_;
  Ref<Text> itemDescription_;
  Ref<Node> newCardBtn_;
  Ref<Node> prices_;
  Ref<Button> crystalBtn_;
  Ref<Text> crystalPriceText_;
  Ref<Button> coinBtn_;
  Ref<Text> coinPriceText_;
  Ref<Button> dustBtn_;
  Ref<Text> dustPriceText_;
  std::vector<Ref<Button>> ticketBtns_;
  std::vector<Ref<Text>> ticketPriceTexts_;
  std::vector<Ref<Text>> ticketAmountTexts_;
  std::vector<Ref<Image>> ticketIcons_;
  Ref<Node> infoBtn_;
  Sprite goldBtnOffSprite_;
  Sprite commonBtnOffSprite_;
  Sprite discountBtnOffSprite_;
  Template newCardListPopupPrefab_;
  std::vector<Ref<Node>> pageList_;
};

}  // namespace gemward
