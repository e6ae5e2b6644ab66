#pragma once

#include <array>
#include <map>

#include "engine/assets/asset_types.h"
#include "engine/scene/component.h"
#include "game/data/cards/card_data.h"
#include "game/menus/shop/pack_data.h"
#include "game/ui/popups/pop_up_menu.h"

namespace gemward {

class Button;
class GachaMachineController;
class Image;
class SilverCoinBoxController;
class Text;

// How a pack is paid for. `End` is the free draw after an advert.
enum class PackPurchaseType { Crystal = 0, Coin = 1, Ticket = 2, Dust = 3, SilverCoin = 4, End = 5 };

using DrawReply = std::function<void(bool success, JsonView data)>;
using OwnedCards = std::map<std::string, int>;

// Draws card packs: the popups that choose and confirm the amount, the request, the day's discount counters,
// the time of the next advert draw, and the opening machine that shows what came.
class GachaManager : public Component {
 public:
  static inline Instance<GachaManager> instance;

  void Describe(Binder& binder) override;

  static void ReadDailyDiscount(JsonView reply);
  static std::string PurchaseTypeName(int type);
  bool HasDailyDiscount(PackPurchaseType type) const;
  int DiscountPacksLeft(PackPurchaseType type) const;
  Sprite GetItemIconByPurchaseType(PackPurchaseType type) const;

  void ShowPackDetailPopup(PackPurchaseType purchaseType, float price, int packPerDraw, int buyLimit,
                           Sprite image, PackDataPtr pack, DrawReply callback, std::string infoUrl);
  void ShowConfirmPurchasePackPopup(PackPurchaseType purchaseType, float paidCurrency, int buyAmount,
                                    PackDataPtr pack);
  void GachaByCurrency(PackPurchaseType purchaseType, int drawCount, float paidCrystal, int poolID);
  void GachaByAdvert(int poolID);

  // `onResult` runs when the results show, which is when what the draw gave may be told.
  void PlayGachaMachine(std::vector<std::string> cards, std::vector<int> dustList, PackPurchaseType gachaType,
                        OwnedCards cardsBefore, int drawCount, Action onResult = {});
  void OnGachaPlayPressed();
  void OnGachaNextBtnClicked();
  void OnGachaSkipBtnClicked();
  void ShowGachaResult();
  void OnGachaResultConfirm();

  std::array<int, 5> dailyDiscountDrawLimit{-1, -1, -1, -1, -1};
  std::array<int, 5> dailyDiscountDrawCount{-1, -1, -1, -1, -1};
  int64_t nextRewardADDrawTime = 0;
  DrawReply OnGetGachaResult;

  Ref<class PackDetailPopup> packDetailPopup;
  Ref<GachaMachineController> gachaMachine;
  Ref<Node> gachaDim;
  Ref<Button> gachaSkipBtn;
  Ref<Button> gachaNextBtn;
  Ref<Text> nextBtnText;
  Ref<Button> gachaPlayBtn;
  bool isMachineReady() const { return _gachaMachinePrefab && _singleGachaMachinePrefab; }

 private:
  void Awake() override;
  void Start() override;
  Routine LoadMachines();
  // Once the cards of an opening are dealt: the button that turns them all.
  void ShowOpenButton();

  std::string bgmName_;
  Sound bgm_;
  Sound previousBGM_;
  Action onResult_;
  std::map<PackPurchaseType, Sprite> purchaseTypeSpriteDictionary_;
  Template packDetailPopupPrefab_;
  Template confirmPurchasePackPopupPrefab_;
  Template _gachaMachinePrefab;
  Template _singleGachaMachinePrefab;
  Ref<Node> machineRoot_;
};

// Chooses how many packs to buy, up to what the balance, the pack's limit and the day's discount allow.
class PackDetailPopup : public Component, public IBackButtonFunction {
 public:
  static constexpr int kMostPacks = 10;

  void Describe(Binder& binder) override;

  void SetDetail(PackPurchaseType purchaseType, float price, int packPerDraw, int buyLimit, Sprite image,
                 PackDataPtr pack, std::string infoUrl, int dicountMaxPack, float discountPrice);
  void SilverCoinBoxsetup(int silverCoins, int drawCount, int drawLimit, bool hasDrawAllCard,
                          PackDataPtr pack);
  void SetAmountText(int amount);
  int GetTotalPrice() const;
  // Whether the chosen amount may be bought: more than none, within every limit, and paid for.
  bool CanConfirm() const;

  void OnAddBtnClicked();
  void OnMinusBtnClicked();
  void OnMaxBtnClicked();
  void OnConfirmPressed();
  void OnClick_RewardAD();
  void OnInfoClicked();
  void OnBackBtnClicked();
  void OnBackButtonClick() override { OnBackBtnClicked(); }
  void OnHideFinish();

  int buyAmount = 0;
  int maxAmount = 0;
  int balance = 0;
  int buyLimit = -1;
  int packPerDraw = 1;
  float price = 0;
  int dicountMaxPack = 0;
  float discountPrice = -1;
  PackPurchaseType purchaseType = PackPurchaseType::Crystal;
  PackDataPtr pack;
  Ref<Button> confirmBtn;
  Ref<Button> rewardADBtn;
  Ref<SilverCoinBoxController> silverCoinBox;

 private:
  // The most packs that the limit and the balance allow, in whole steps of packPerDraw.
  int AllowedMost() const;
  void UpdateButtons();

  Ref<Image> packImg_;
  Ref<Text> buyAmountText_;
  Ref<Text> packDescText_;
  Ref<Node> infoBtn_;
  Ref<Image> itemIcon_;
  Ref<Button> minusBtn_;
  Ref<Button> addBtn_;
  Ref<Button> maxBtn_;
  Ref<Node> ticketGroup_;
  Ref<Image> ticketIcon_;
  Ref<Text> ticketAmount_;
  Ref<class Animator> animator_;
  std::string infoUrl_;
  bool isHiding_ = false;
};

// The last question before a draw: the price, and the balance before and after.
class ConfirmPurchasePackPopup : public PopUpMenu {
 public:
  void Describe(Binder& binder) override;

  void SetContent(PackPurchaseType purchaseType, float paidCurrency, int buyAmount, PackDataPtr pack);
  void OnConfirmClicked();
  void CloseMenu() override;

 private:
  Ref<Text> content_;
  Ref<Text> prevNum_;
  Ref<Text> distNum_;
  Ref<Image> itemIcon_;
  PackPurchaseType purchaseType_ = PackPurchaseType::Crystal;
  float paidCurrency_ = 0;
  int buyAmount_ = 0;
  PackDataPtr pack_;
  bool isSent_ = false;
};

// What the player holds of the currency, or of the pack's ticket.
int BalanceFor(PackPurchaseType type, const PackData& pack);

}  // namespace gemward
