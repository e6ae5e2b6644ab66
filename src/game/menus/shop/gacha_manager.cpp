/*
 * Runs a pack purchase from choosing the amount to the end of the opening. PackDetailPopup works
 * out the amount and price, ConfirmPurchasePackPopup asks once more, and GachaManager sends the
 * request and passes the answer to the callback stored by ShowPackDetailPopup. PlayGachaMachine
 * then creates the machine, and the play, next and skip buttons steer it until ShowGachaResult
 * restores the music and calls onResult_. The popups reach the manager through its instance, which
 * therefore has to exist before they are used.
 */
#include "game/menus/shop/gacha_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/motion/animator.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/common.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/shop/gacha_machine.h"
#include "game/menus/shop/silver_coin_box.h"
#include "game/menus/tutorial/tutorial_step_manager.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/platform/google_mobile_ads_manager.h"
#include "game/ui/items/item_icon.h"
#include "game/ui/popups/back_button_manager.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

constexpr float kMusicVolume = 0.45f;
// In this tutorialState the detail popup gets an overlay on its confirm button, and the confirm
// popup is lifted above that overlay.
constexpr int kConfirmTutorialState = 7;
// Above the tutorial overlays of the menus.
constexpr int kOverTutorialOverlayOrder = 21;
constexpr char kDiscountFormat[] = "<color=good>{}</color>";

PlayerProfile& Profile() { return GameSaveManager::instance->playerProfile; }

// A reply without the object leaves the old counts alone. Otherwise each missing currency becomes
// -1: an object holding only "1": 3 gives -1, 3, -1, -1, -1. The keys are the numeric values of
// PackPurchaseType.
void ReadCounts(JsonView counts, std::array<int, 5>& into) {
  if (!counts.IsObject()) return;
  into.fill(-1);
  for (int type = 0; type < 5; ++type)
    if (counts.Has(std::to_string(type))) into[type] = counts[std::to_string(type)].Int();
}

float DiscountPriceOf(const PackData& pack, PackPurchaseType type) {
  switch (type) {
    case PackPurchaseType::Crystal: return pack.crystalDiscountPrice;
    case PackPurchaseType::Coin: return pack.coinDiscountPrice;
    case PackPurchaseType::Ticket: return pack.ticketDiscountPrice;
    case PackPurchaseType::Dust: return pack.dustDiscountPrice;
    case PackPurchaseType::SilverCoin: return pack.silverDiscountPrice;
    // SetDetail reads -1 as no discount price.
    default: return -1;
  }
}

std::string CurrencyTerm(PackPurchaseType type) {
  switch (type) {
    case PackPurchaseType::Coin: return "Shop/Currency_Coin_text";
    case PackPurchaseType::Ticket: return "Shop/Currency_Ticket_text";
    case PackPurchaseType::Dust: return "Shop/Currency_Dust_text";
    case PackPurchaseType::SilverCoin: return "Shop/Currency_SilverCoin_text";
    default: return "Shop/Currency_Crystal_text";
  }
}

std::string PacksText(int packPerDraw) {
  return packPerDraw < 2 ? Translate("Shop/Pack_text")
                         : std::to_string(packPerDraw) + Translate("Shop/Shop_unit_packs_text");
}

std::string Number(float value) { return fmt::to_string(value); }

// White when it acts and grey when it cannot: its label, and the icon of a button that has one in its place.
void SetGrey(Button& button, bool interactable) {
  button.interactable = interactable;
  const Color color = interactable ? kWhite : kGrey;
  for (const Ref<Text>& text : button.node().GetAllInChildren<Text>()) text->color = color;
  // The image on the button's own node is passed over, so its background keeps its colour.
  for (const Ref<Image>& image : button.node().GetAllInChildren<Image>())
    if (&image->node() != &button.node()) image->color = color;
}

}  // namespace

// Tickets are counted by the pack's own ticketId, so two ticket packs can give different balances.
// Types that are not a currency, such as End, give 0.
int BalanceFor(PackPurchaseType type, const PackData& pack) {
  const PlayerProfile& profile = Profile();
  switch (type) {
    case PackPurchaseType::Crystal: return profile.playerCrystal;
    case PackPurchaseType::Coin: return profile.playerCoin;
    case PackPurchaseType::Ticket: return profile.GetItemQuantity(ItemType::Ticket, pack.ticketId);
    case PackPurchaseType::Dust: return profile.GetPlayerDust();
    case PackPurchaseType::SilverCoin: return profile.playerSilverCoin;
    default: return 0;
  }
}

// ---- The manager ----

REGISTER_TYPE(GachaManager);

void GachaManager::Describe(Binder& binder) {
  FIELDS(gachaDim, gachaSkipBtn, gachaNextBtn, nextBtnText, gachaPlayBtn);
  FIELDS(bgmName_, purchaseTypeSpriteDictionary_, packDetailPopupPrefab_, confirmPurchasePackPopupPrefab_,
         machineRoot_);
  METHOD(OnGachaPlayPressed);
  METHOD(OnGachaNextBtnClicked);
  METHOD(OnGachaSkipBtnClicked);
}

void GachaManager::Awake() {
  // The first manager stays. A later one destroys its own node and leaves instance untouched.
  if (instance && instance.get() != this) return node().Destroy();
  instance = this;
}

void GachaManager::Start() { StartRoutine(LoadMachines()); }

// Loads one asset after another and stores each as it arrives. The machine prefabs have to be in
// place before PlayGachaMachine picks one. The music comes last, and an opening that starts before
// it simply keeps the current music.
Routine GachaManager::LoadMachines() {
  AssetBundleManager& bundles = *AssetBundleManager::instance;
  const auto five = bundles.LoadAssetFromBundle<Template>("GachaMachine_v3", "shop_scene_asset");
  co_await five;
  _gachaMachinePrefab = five.asset();
  const auto single = bundles.LoadAssetFromBundle<Template>("GachaSingle_v1", "shop_scene_asset");
  co_await single;
  _singleGachaMachinePrefab = single.asset();
  // The pack banners, which the detail popup shows, also where no shop has loaded them.
  const auto banners = bundles.LoadAssetFromBundle<Sprite>("silver", "shopbanner");
  co_await banners;
  const auto music = bundles.LoadAssetFromBundle<Sound>(bgmName_, "audio_bgm");
  co_await music;
  bgm_ = music.asset();
}

void GachaManager::ReadDailyDiscount(JsonView reply) {
  // The counts live in the instance, so a reply that comes while there is no manager is dropped.
  if (!instance) return;
  ReadCounts(reply["dailyDiscountDraw"], instance->dailyDiscountDrawCount);
  ReadCounts(reply["dailyDiscountDrawLimit"], instance->dailyDiscountDrawLimit);
}

std::string GachaManager::PurchaseTypeName(int type) {
  constexpr std::string_view kNames[] = {"Crystal", "Coin", "Ticket", "Dust", "SilverCoin", "End"};
  // A number outside the table is returned as text, so 7 gives "7".
  return type >= 0 && type < 6 ? std::string(kNames[type]) : std::to_string(type);
}

// Treats -1, the mark for a missing count, as zero. A limit of 3 with a count of 1 leaves 2, a
// limit of 3 with a count of -1 leaves 3, and a limit of -1 with no count leaves 0.
int GachaManager::DiscountPacksLeft(PackPurchaseType type) const {
  const int index = static_cast<int>(type);
  if (index < 0 || index >= 5) return 0;
  return std::max(dailyDiscountDrawLimit[index], 0) - std::max(dailyDiscountDrawCount[index], 0);
}

bool GachaManager::HasDailyDiscount(PackPurchaseType type) const {
  const int index = static_cast<int>(type);
  if (index < 0 || index >= 5 || dailyDiscountDrawLimit[index] < 0) return false;
  return DiscountPacksLeft(type) > 0;
}

Sprite GachaManager::GetItemIconByPurchaseType(PackPurchaseType type) const {
  const auto found = purchaseTypeSpriteDictionary_.find(type);
  return found == purchaseTypeSpriteDictionary_.end() ? nullptr : found->second;
}

// Stores the callback that GachaByCurrency and GachaByAdvert will use, and replaces a detail popup
// that is still open. The pack must not be null, because its discount price is read at once.
void GachaManager::ShowPackDetailPopup(PackPurchaseType purchaseType, float price, int packPerDraw,
                                       int buyLimit, Sprite image, PackDataPtr pack, DrawReply callback,
                                       std::string infoUrl) {
  const int discountLeft = DiscountPacksLeft(purchaseType);
  const float discountPrice = DiscountPriceOf(*pack, purchaseType);
  OnGetGachaResult = std::move(callback);
  if (packDetailPopup) packDetailPopup->node().Destroy();
  packDetailPopup = Instantiate<PackDetailPopup>(packDetailPopupPrefab_, node());
  packDetailPopup->SetDetail(purchaseType, price, packPerDraw, buyLimit, std::move(image), pack,
                             std::move(infoUrl), discountLeft, discountPrice);
  if (Profile().tutorialState == kConfirmTutorialState)
    TutorialStepManager::instance->ShowTutorialOverlay(kConfirmTutorialState, node(),
                                                       packDetailPopup->confirmBtn->node());
  // The silver coin box takes its figures from the main scene's controller, so it is filled only
  // where that scene and its controller exist.
  if (purchaseType == PackPurchaseType::SilverCoin && MainSceneMgr::instance &&
      MainSceneMgr::instance->silverCoinBoxController) {
    const SilverCoinBoxController& box = *MainSceneMgr::instance->silverCoinBoxController;
    packDetailPopup->SilverCoinBoxsetup(box.playerSilverCoinAmount, box.playerDailyDrawCount,
                                        box.playerDailyDrawLimit, box.hasDrawAllCard, pack);
  }
}

void GachaManager::ShowConfirmPurchasePackPopup(PackPurchaseType purchaseType, float paidCurrency,
                                                int buyAmount, PackDataPtr pack) {
  const Ref<ConfirmPurchasePackPopup> popup =
      Instantiate<ConfirmPurchasePackPopup>(confirmPurchasePackPopupPrefab_, node());
  // On the tutorial's purchase step the question rises over the overlay that led to it, or its answers
  // could not be reached.
  if (Profile().tutorialState == kConfirmTutorialState && TutorialStepManager::instance->isShowingOverlay()) {
    if (const Ref<Canvas> canvas = popup->node().Get<Canvas>()) canvas->order = kOverTutorialOverlayOrder;
  }
  popup->SetContent(purchaseType, paidCurrency, buyAmount, std::move(pack));
}

void GachaManager::GachaByCurrency(PackPurchaseType purchaseType, int drawCount, float paidCrystal,
                                   int poolID) {
  PopupManager::instance->ShowLoading();
  // The request keeps its own copy, because another ShowPackDetailPopup may replace the member
  // before the answer arrives.
  const DrawReply reply = OnGetGachaResult;
  // A drawCount of 3 sends 15 and 3.
  GameSparksManager::instance->GetGachaResult(static_cast<int>(purchaseType), drawCount * 5, drawCount,
                                              paidCrystal, poolID,
                                              {this, [reply](bool success, JsonView data) {
                                                 if (reply) reply(success, data);
                                               }});
}

void GachaManager::GachaByAdvert(int poolID) {
  const DrawReply reply = OnGetGachaResult;
  // An advert draw is one draw at price 0, sent under End, the value after the five currencies.
  GameSparksManager::instance->GetGachaResult(static_cast<int>(PackPurchaseType::End), 5, 1, 0, poolID,
                                              {this, [reply](bool success, JsonView data) {
                                                 if (reply) reply(success, data);
                                               }});
}

// ---- The opening ----

void GachaManager::PlayGachaMachine(std::vector<std::string> cards, std::vector<int> dustList,
                                    PackPurchaseType gachaType, OwnedCards cardsBefore, int drawCount,
                                    Action onResult) {
  // Closes the detail popup through its usual exit, which also takes it off the back button's
  // listeners.
  if (packDetailPopup) packDetailPopup->OnBackBtnClicked();
  onResult_ = std::move(onResult);
  gachaDim->SetActive(true);
  // Three cards from three draws give 1 and take the one-card machine, while ten cards from two
  // draws give 5 and take the other. The test for drawCount avoids a division by zero, and it must
  // run before cards is moved into Setup.
  const bool isSingle = drawCount > 0 && std::ssize(cards) / drawCount == 1;
  gachaMachine = Instantiate<GachaMachineController>(
      isSingle ? _singleGachaMachinePrefab : _gachaMachinePrefab, machineRoot_);
  // Has to be read before the opening's music starts, since ShowGachaResult goes back to it.
  previousBGM_ = SoundManager::instance->currentMusic();
  if (bgm_) SoundManager::instance->PlayBGM(bgm_, kMusicVolume, true);
  gachaPlayBtn->node().SetActive(true);
  gachaSkipBtn->node().SetActive(true);
  gachaNextBtn->node().SetActive(false);
  gachaMachine->Setup(gachaType, std::move(cards), std::move(dustList), std::move(cardsBefore));
}

void GachaManager::OnGachaPlayPressed() {
  // GetIsReady turns true in OnStandByFinish, so a press before then is ignored and the button
  // stays.
  if (!gachaMachine || !gachaMachine->GetIsReady()) return;
  gachaPlayBtn->node().SetActive(false);
  gachaSkipBtn->node().SetActive(true);
  gachaMachine->Play(WhileAlive(this, [this] { ShowOpenButton(); }));
}

void GachaManager::ShowOpenButton() {
  nextBtnText->SetTerm("MainScene/Open_Text");
  gachaNextBtn->node().SetActive(true);
}

// One button does three jobs, depending on the machine. With two packs the presses run: turn the
// cards, deal the second pack, turn the cards, show the result. Presses while a pack is still
// being dealt play the sound but do nothing more, because GetCanReveal is false until OnAnimEnd.
void GachaManager::OnGachaNextBtnClicked() {
  SoundManager::instance->PlaySFX("confirm");
  if (!gachaMachine || !gachaMachine->GetCanReveal()) return;
  if (gachaMachine->HasClosedCard()) {
    // Hidden during the turning. LineUp shows it again with the label for the next step.
    gachaNextBtn->node().SetActive(false);
    return gachaMachine->RevealAll();
  }
  if (gachaMachine->IsLastOpening()) return ShowGachaResult();
  gachaNextBtn->node().SetActive(false);
  gachaMachine->NextOpening(WhileAlive(this, [this] { ShowOpenButton(); }));
}

// Works at any point of the opening, even before play is pressed, since the machine has held the
// full lists since Setup.
void GachaManager::OnGachaSkipBtnClicked() {
  SoundManager::instance->PlaySFX("confirm");
  ShowGachaResult();
}

void GachaManager::ShowGachaResult() {
  gachaPlayBtn->node().SetActive(false);
  gachaSkipBtn->node().SetActive(false);
  gachaNextBtn->node().SetActive(false);
  if (gachaMachine) gachaMachine->ShowGachaResult(node());
  // The machine has destroyed its own node by now, so the reference is dropped.
  gachaMachine = nullptr;
  gachaDim->SetActive(false);
  SoundManager::instance->PlayBGM(previousBGM_);
  // Comes last and empties the member first, so the callback finds the opening closed and may
  // start another.
  if (const Action onResult = std::exchange(onResult_, {})) onResult();
}

void GachaManager::OnGachaResultConfirm() {
  if (MainSceneMgr::instance) MainSceneMgr::instance->SetTopCanvasShown(true);
}

// ---- The amount ----

REGISTER_TYPE(PackDetailPopup);

void PackDetailPopup::Describe(Binder& binder) {
  FIELDS(confirmBtn, rewardADBtn, silverCoinBox);
  FIELDS(packImg_, buyAmountText_, packDescText_, infoBtn_, itemIcon_, minusBtn_, addBtn_, maxBtn_,
         ticketGroup_, ticketIcon_, ticketAmount_, animator_);
  METHOD(OnAddBtnClicked);
  METHOD(OnMinusBtnClicked);
  METHOD(OnMaxBtnClicked);
  METHOD(OnConfirmPressed);
  METHOD(OnClick_RewardAD);
  METHOD(OnInfoClicked);
  METHOD(OnBackBtnClicked);
  METHOD(OnHideFinish);
}

// Works out the greatest amount first, because the starting amount and the buttons depend on it.
// The pack must not be null. A limit of -1 means no limit, and 0 means that nothing can be bought.
void PackDetailPopup::SetDetail(PackPurchaseType type, float unitPrice, int perDraw, int limit, Sprite image,
                                PackDataPtr forPack, std::string infoUrl, int discountPacks, float discount) {
  purchaseType = type;
  price = unitPrice;
  // At least 1, because AllowedMost divides by it.
  packPerDraw = std::max(perDraw, 1);
  buyLimit = limit;
  pack = std::move(forPack);
  infoUrl_ = std::move(infoUrl);
  dicountMaxPack = discountPacks;
  discountPrice = discount;
  // Read once here. Later checks in this popup compare with this figure, not with the live
  // profile.
  balance = BalanceFor(type, *pack);

  const bool isDiscounted = dicountMaxPack > 0 && discountPrice != -1;
  const auto affordable = [&](float each) {
    // A balance of 250 at 100 each gives 2. A price of zero or less gives kMostPacks and avoids
    // dividing by zero.
    return each > 0 ? static_cast<int>(std::floor(static_cast<float>(balance) / each)) : kMostPacks;
  };
  std::string description;
  if (!isDiscounted) {
    maxAmount = affordable(price);
    description = Number(static_cast<float>(packPerDraw) * price);
  } else {
    // While a discount runs, the amount stops at the discounted packs. With 3 of them at 50, a
    // balance of 200 allows all 3, and a balance of 120 allows 2.
    maxAmount = static_cast<float>(balance) >= static_cast<float>(dicountMaxPack) * discountPrice
                    ? dicountMaxPack
                    : affordable(discountPrice);
    description = fmt::format(kDiscountFormat, Number(static_cast<float>(packPerDraw) * discountPrice));
  }
  packDescText_->SetText(description + " / " + PacksText(packPerDraw));

  // Starts at one draw, or at 0 when not even one is allowed, which keeps the confirm button off.
  buyAmount = std::min(packPerDraw, AllowedMost());
  if (buyAmount < packPerDraw) buyAmount = 0;
  SetAmountText(buyAmount);
  UpdateButtons();

  rewardADBtn->node().SetActive(pack->rewardAD);
  // The advert button shows only for packs that offer it, and stays off until the manager's next
  // draw time has come.
  rewardADBtn->interactable = Common::GetCurrentTimestamp() >= GachaManager::instance->nextRewardADDrawTime;
  infoBtn_->SetActive(!infoUrl_.empty());
  const bool isTicket = type == PackPurchaseType::Ticket;
  const Sprite icon = isTicket ? ItemIcon::GetItemSprite(ItemType::Ticket, pack->ticketId)
                               : GachaManager::instance->GetItemIconByPurchaseType(type);
  itemIcon_->sprite = icon;
  ticketGroup_->SetActive(isTicket);
  if (isTicket) {
    ticketIcon_->sprite = icon;
    ticketAmount_->SetNumber(balance);
  }
  packImg_->sprite = std::move(image);
  node().SetActive(true);
  BackButtonManager::AddListenerToInstance(this);
  if (animator_) animator_->SetTrigger("Play");
}

void PackDetailPopup::SilverCoinBoxsetup(int silverCoins, int drawCount, int drawLimit, bool hasDrawAllCard,
                                         PackDataPtr forPack) {
  if (!silverCoinBox) return;
  silverCoinBox->node().SetActive(true);
  silverCoinBox->SetData(silverCoins, drawCount, drawLimit, hasDrawAllCard, std::move(forPack));
}

// Takes the lowest of the limits and rounds down to whole draws. With maxAmount 23, buyLimit 17
// and 5 packs per draw, the result is 15, provided kMostPacks is no lower. A negative value
// becomes 0.
int PackDetailPopup::AllowedMost() const {
  int most = std::min(maxAmount, kMostPacks);
  if (buyLimit != -1) most = std::min(most, buyLimit);
  return std::max(most, 0) / packPerDraw * packPerDraw;
}

// Checks the total against the balance as well as the amount, so the price that is passed on is
// one the balance covers.
bool PackDetailPopup::CanConfirm() const {
  return buyLimit != 0 && buyAmount > 0 && buyAmount % packPerDraw == 0 && buyAmount <= AllowedMost() &&
         GetTotalPrice() <= balance;
}

void PackDetailPopup::UpdateButtons() {
  // With room for one draw or none there is nothing to choose, so the three amount buttons go grey
  // together.
  const bool canChoose = buyLimit != 0 && AllowedMost() > packPerDraw;
  for (const Ref<Button>& button : {minusBtn_, addBtn_, maxBtn_}) SetGrey(*button, canChoose);
  SetGrey(*confirmBtn, CanConfirm());
}

void PackDetailPopup::SetAmountText(int amount) { buyAmountText_->SetNumber(amount); }

int PackDetailPopup::GetTotalPrice() const {
  // Without a positive discount price no pack counts as discounted, so the mark -1 is multiplied
  // by zero and drops out.
  const int discounted = discountPrice > 0 ? std::min(buyAmount, dicountMaxPack) : 0;
  // Rounds down the sum, not each pack: 3 packs at 2.5 cost 7.
  return static_cast<int>(std::floor(discountPrice * static_cast<float>(discounted) +
                                     price * static_cast<float>(buyAmount - discounted)));
}

void PackDetailPopup::OnAddBtnClicked() {
  SoundManager::instance->PlaySFX("press");
  buyAmount = std::min(AllowedMost(), buyAmount + packPerDraw);
  SetAmountText(buyAmount);
  UpdateButtons();
}

void PackDetailPopup::OnMinusBtnClicked() {
  SoundManager::instance->PlaySFX("press");
  // Stops at one draw: with 5 packs per draw, 10 becomes 5 and then stays 5. The outer min wins
  // when nothing is allowed and gives 0.
  buyAmount = std::min(AllowedMost(), std::max(packPerDraw, buyAmount - packPerDraw));
  SetAmountText(buyAmount);
  UpdateButtons();
}

void PackDetailPopup::OnMaxBtnClicked() {
  SoundManager::instance->PlaySFX("press");
  buyAmount = AllowedMost();
  SetAmountText(buyAmount);
  UpdateButtons();
}

void PackDetailPopup::OnConfirmPressed() {
  if (!CanConfirm()) return;
  SoundManager::instance->PlaySFX("confirm");
  GachaManager::instance->ShowConfirmPurchasePackPopup(purchaseType, static_cast<float>(GetTotalPrice()),
                                                       buyAmount, pack);
}

// No overlay blocks the screen while the advert and its draw run, so the button goes off at once.
void PackDetailPopup::OnClick_RewardAD() {
  rewardADBtn->interactable = false;
  // Only the id goes into the reward callback, so the draw does not read this popup.
  const int poolId = pack->id;
  GoogleMobileAdsManager::instance->UserChoseToWatchAd(
      {this,
       [poolId] {
         GoogleMobileAdsManager::instance->LogRewardGet("SliverGacha");
         GachaManager::instance->GachaByAdvert(poolId);
       }},
      {this, [this] {
         // Only this callback turns the button back on. After a reward it stays off for as long as
         // this popup lasts.
         rewardADBtn->interactable = true;
         PopupManager::instance->ShowNotice(Translate("Menu/RewardADLoading_Text"));
       }});
}

void PackDetailPopup::OnInfoClicked() {
  if (!infoUrl_.empty()) PopupManager::instance->OpenWebView(infoUrl_, GachaManager::instance->node(), "");
}

void PackDetailPopup::OnBackBtnClicked() {
  // PlayGachaMachine calls this too, so a popup already on its way out must not play the sound or
  // leave the listeners twice.
  if (isHiding_) return;
  isHiding_ = true;
  SoundManager::instance->PlaySFX("cancel");
  BackButtonManager::RemoveListenerToInstance(this);
  // With a Hide state the node stays until OnHideFinish is called. Without one it goes at once.
  if (animator_ && animator_->HasState("Hide"))
    animator_->SetTrigger("Hide");
  else
    OnHideFinish();
}

void PackDetailPopup::OnHideFinish() { node().Destroy(); }

// ---- The last question ----

REGISTER_TYPE(ConfirmPurchasePackPopup);

void ConfirmPurchasePackPopup::Describe(Binder& binder) {
  PopUpMenu::Describe(binder);
  FIELDS(content_, prevNum_, distNum_, itemIcon_);
  METHOD(OnConfirmClicked);
}

void ConfirmPurchasePackPopup::SetContent(PackPurchaseType purchaseType, float paidCurrency, int buyAmount,
                                          PackDataPtr pack) {
  purchaseType_ = purchaseType;
  paidCurrency_ = paidCurrency;
  buyAmount_ = buyAmount;
  pack_ = std::move(pack);
  // Reads pack_, because the parameter has been moved from.
  const int balance = BalanceFor(purchaseType, *pack_);
  prevNum_->SetNumber(balance);
  distNum_->SetNumber(balance - static_cast<int>(paidCurrency));
  // One pack, and one ticket, read in the singular.
  const char* question = buyAmount == 1 ? "Shop/ConfirmPurchaseOne_text" : "Shop/ConfirmPurchase_text";
  const std::string currency = purchaseType == PackPurchaseType::Ticket && paidCurrency == 1
                                   ? "Shop/Currency_OneTicket_text"
                                   : CurrencyTerm(purchaseType);
  // The translation is known only at run time, hence fmt::runtime. Its placeholders must fit the
  // order price, currency, amount, and a malformed one makes fmt throw. The amount is passed even
  // for the singular question.
  content_->SetText(
      fmt::format(fmt::runtime(Translate(question)), Number(paidCurrency), Translate(currency), buyAmount));
  itemIcon_->sprite = purchaseType == PackPurchaseType::Ticket
                          ? ItemIcon::GetItemSprite(ItemType::Ticket, pack_->ticketId)
                          : GachaManager::instance->GetItemIconByPurchaseType(purchaseType);
  OpenMenu();
}

// A second tap finds the request sent and the popup on its way out.
void ConfirmPurchasePackPopup::OnConfirmClicked() {
  if (isSent_) return;
  isSent_ = true;
  GachaManager::instance->GachaByCurrency(purchaseType_, buyAmount_, paidCurrency_, pack_->id);
  // This way out does not pass through CloseMenu, so it leaves the back button's listeners itself.
  BackButtonManager::RemoveListenerToInstance(this);
  node().Destroy();
}

void ConfirmPurchasePackPopup::CloseMenu() {
  PopUpMenu::CloseMenu();
  // The node lasts a second longer, so that whatever the base class has begun on closing still has
  // a node to work on.
  node().Destroy(1);
}

}  // namespace gemward
