/*
 * Shows the packs on sale as a carousel with page dots, price buttons and reward counters, and
 * starts a purchase. ListPacks filters the packs into packsData and builds the cells and dots in
 * the same order, so currentIndex points at the same pack in all three. A change of selection goes
 * through HandleSelectedIndexChanged, which writes the prices. The price buttons lead to Buy,
 * which checks the balance for one step and hands over to GachaManager. Update lists the packs
 * again when one of them runs out.
 */
#include "game/menus/shop/pack_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/core/clock.h"
#include "engine/motion/tween.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/common.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/menus/shop/gacha_result.h"
#include "game/menus/shop/shop_manager.h"
#include "game/menus/tutorial/tutorial_step_manager.h"
#include "game/ui/items/item_icon.h"
#include "game/ui/popups/pop_up_menu.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

constexpr float kSoldOutAlpha = 0.3f;
constexpr Color kSoldOutTint{0.3f, 0.3f, 0.3f, 1};
constexpr int kMostStepLights = 6;
constexpr int kTicketTutorialState = 6;
constexpr int kPackTutorialState = 7;
constexpr char kDiscountFormat[] = "<color=good>{}</color>";

PlayerProfile& Profile() { return GameSaveManager::instance->playerProfile; }

// An empty name gives no sprite, which lets a cell fall back from the group's image to the pack's
// own.
Sprite Banner(const std::string& name) {
  return name.empty() ? nullptr : Common::GetTranslatedImage("ShopBanner/" + name);
}

std::string PerPack(int packPerDraw) {
  return packPerDraw < 2 ? Translate("Shop/Pack_text")
                         : std::to_string(packPerDraw) + Translate("Shop/Shop_unit_packs_text");
}

// A pack without a timer never runs out. One with a timer is over from the very second of endTime.
bool IsOver(const PackData& pack, int64_t now) { return pack.timer && pack.endTime <= now; }

// Days, then hours, minutes and seconds in two digits. 93784 seconds give 1 day and 02:03:04. A
// time already past shows as zero instead of negative parts.
std::string Remaining(double seconds) {
  const auto whole = static_cast<int64_t>(std::max(seconds, 0.0));
  return fmt::format("{}{}{:02}:{:02}:{:02}", whole / 86400, Translate("Shop/Days_text"), whole / 3600 % 24,
                     whole / 60 % 60, whole % 60);
}

}  // namespace

// ---- A cell ----

REGISTER_TYPE(ShopScrollViewCell);

void ShopScrollViewCell::Describe(Binder& binder) {
  FIELDS(image_, specialOffer_, timer_, timerText_, soldoutText_, stepLights_, stepLightTemplate_,
         stepLightDefaultColor_, stepLightGainedColor_, rewardBtn_, rewardCount_, infoBtn_, drawCountText_,
         button_);
  METHOD(OnRewardBtnClicked);
  METHOD(OnInfoBtnClicked);
}

// May run again on a cell that was filled before, so what it builds up, the lights and the reward
// lists, is emptied before it is filled anew.
void ShopScrollViewCell::UpdateContent(const ShopScrollCellDto& cell, Action onClick) {
  packID = cell.id;
  infoURL_ = cell.infoURL;
  cardPerDraw = cell.cardPerDraw;
  isSoldOut = cell.isSoldOut;
  image_->sprite = cell.groupImg ? cell.groupImg : cell.img;
  image_->color = cell.isSoldOut ? kSoldOutTint : kWhite;
  specialOffer_->SetActive(cell.specialOffer);
  hasTimer_ = cell.timer;
  endTime_ = cell.endTime;
  timer_->SetActive(cell.timer);
  soldoutText_->SetActive(cell.isSoldOut);

  // Removed at once, as the new lights go under the same parent a few lines below and must not
  // stand beside the old ones.
  for (const Ref<Node>& light : stepLights_->children()) light->DestroyImmediate();
  rewardCardDict.clear();
  canGetReward.clear();
  rewardGained = cell.rewardGained;
  rewardGainCount = static_cast<int>(rewardGained.size());
  loopReward = cell.loopReward;
  int claimable = 0;
  std::string counter;
  for (const PackRewardData& milestone : cell.rewardList) {
    const bool isReached = cell.buyCount >= milestone.count;
    if (cell.rewardList.size() < kMostStepLights)
      Instantiate(stepLightTemplate_, stepLights_).Get<Image>()->color =
          isReached ? stepLightGainedColor_ : stepLightDefaultColor_;
    // A milestone is known by its count, which is also how rewardGained lists the claimed ones.
    // With 12 bought, milestones at 5, 10 and 20, and 5 already claimed, only 10 can be claimed:
    // the badge shows 1 and the counter 12 of 20.
    if (isReached && std::ranges::find(rewardGained, milestone.count) == rewardGained.end()) {
      canGetReward.push_back(milestone.count);
      ++claimable;
    }
    rewardCardDict[milestone.count] = milestone.cards;
  }
  const auto colouredCount = [&](int target) {
    return cell.buyCount >= target ? fmt::format("<color=bad>{}</color>/{}", cell.buyCount, target)
                                   : fmt::format("{}/{}", cell.buyCount, target);
  };
  // The repeating reward counts only for a pack without milestones.
  const bool hasLoop = cell.rewardList.empty() && loopReward.Exists();
  if (!cell.rewardList.empty()) {
    counter = colouredCount(cell.rewardList.back().count);
  } else if (hasLoop) {
    // Never more than the claims that are left.
    int reached = loopReward.interval > 0 ? cell.buyCount / loopReward.interval : 0;
    // A max of -1 means that the reward repeats without end. Otherwise buying on past the last
    // repeat earns nothing more.
    if (loopReward.max != -1) reached = std::min(reached, loopReward.max);
    // With an interval of 10, a max of 3, 47 bought and 1 claimed, 4 repeats are cut to 3 and 2
    // are left to claim. The counter then shows 47 of 30.
    claimable = std::max(reached - rewardGainCount, 0);
    // The key -1 stands for the repeating reward in both collections. It is pushed once however
    // many claims are waiting, and the badge carries their number.
    rewardCardDict[-1] = loopReward.cards;
    if (claimable > 0) canGetReward.push_back(-1);
    // Without a max there is no target to show, so the bare count stands alone.
    counter = loopReward.max == -1 ? std::to_string(cell.buyCount)
                                   : colouredCount(loopReward.interval * loopReward.max);
  }
  const bool hasRewards = !cell.rewardList.empty() || hasLoop;
  drawCountText_->node().SetActive(hasRewards);
  rewardBtn_->node().SetActive(hasRewards);
  drawCountText_->SetText(counter);
  rewardCount_->SetNumber(claimable);
  infoBtn_->SetActive(!infoURL_.empty());
  button_->onClick.Set(this, std::move(onClick));
}

void ShopScrollViewCell::Update() {
  // Remaining stops at zero, so a cell whose pack has just ended shows no negative time until
  // PackCanvas lists the packs again.
  if (hasTimer_)
    timerText_->SetText(Remaining(static_cast<double>(endTime_ - Common::GetCurrentTimestamp())));
}

void ShopScrollViewCell::OnRewardBtnClicked() {
  ShopManager::instance->OpenChooseCardPopup(rewardCardDict, canGetReward, rewardGained, packID, cardPerDraw,
                                             rewardGainCount, loopReward);
}

void ShopScrollViewCell::OnInfoBtnClicked() {
  if (!infoURL_.empty())
    PopupManager::instance->OpenWebView(infoURL_, ShopManager::instance->popupCanvas, "");
}

// ---- The carousel ----

REGISTER_TYPE(ShopScrollView);

void ShopScrollView::UpdateData(std::vector<ShopScrollCellDto> cells) {
  // FillCell reads cells_ by index, so the new list must be in place before the count is set.
  cells_ = std::move(cells);
  ResetSelection();
  SetCount(static_cast<int>(cells_.size()));
}

void ShopScrollView::FillCell(Node& cell, int index) {
  cell.Get<ShopScrollViewCell>()->UpdateContent(cells_.at(index), [this, index] { SelectCell(index); });
}

// ---- The page ----

REGISTER_TYPE(PackCanvas);

void PackCanvas::Describe(Binder& binder) {
  FIELDS(container, scrollView);
  FIELDS(pageOffImage_, pageOnImage_, pageImage_, pageGroup_, itemDescription_, newCardBtn_, prices_,
         crystalBtn_, crystalPriceText_, coinBtn_, coinPriceText_, dustBtn_, dustPriceText_, ticketBtns_,
         ticketPriceTexts_, ticketAmountTexts_, ticketIcons_, infoBtn_, goldBtnOffSprite_,
         commonBtnOffSprite_, discountBtnOffSprite_, newCardListPopupPrefab_);
  METHOD(BuyByCrystalOnClick);
  METHOD(BuyByCoinOnClick);
  METHOD(BuyByDustOnClick);
  METHOD(BuyByTicketOnClick);
  METHOD(OnInfoClicked);
  METHOD(OnNewCardBtnClicked);
}

void PackCanvas::Start() {
  scrollView->OnSelectionChanged.Add(this, [this](int index) { HandleSelectedIndexChanged(index); });
  // What is written about the pack in the middle goes while another is dragged there.
  scrollView->OnDragBegan.Add(this, [this] {
    itemDescription_->node().SetActive(false);
    infoBtn_->SetActive(false);
  });
}

// Prices, daily discounts and ticket amounts may have changed while the page was hidden, so they
// are written again. Before the first listing there is nothing to write.
void PackCanvas::OnEnable() {
  if (!packsData.empty()) HandleSelectedIndexChanged(currentIndex);
}

// The selection stays on its pack when that pack is still sold.
void PackCanvas::Update() {
  const int64_t now = Common::GetCurrentTimestamp();
  // Nothing is rebuilt until a listed pack has run out. Listing again drops that pack, so the
  // rebuild does not repeat every frame.
  if (std::ranges::none_of(packsData, [now](const PackDataPtr& pack) { return IsOver(*pack, now); })) return;
  const PackDataPtr selected = currentPack();
  // A copy, because ListPacks clears packsData before it reads its argument; given the member
  // itself, it would find no packs.
  const std::vector<PackDataPtr> listed = packsData;
  // The new index is the number of packs still on sale before the selected one. With the third of
  // three selected and the first one over, it goes from 2 to 1. If the selected pack itself is
  // over, the index stays, and ListPacks brings it back into range.
  if (selected && !IsOver(*selected, now)) {
    currentIndex = 0;
    for (const PackDataPtr& pack : listed) {
      if (pack == selected) break;
      if (!IsOver(*pack, now)) ++currentIndex;
    }
  }
  // Asks for no pack or ticket, so currentIndex as set above decides.
  ListPacks(listed, -1, -1);
}

void PackCanvas::SetUpPacksUI(const std::vector<PackDataPtr>& packs) {
  // Taken into a local and then cleared, so a request to open at a certain pack works once and not
  // at the next visit.
  const Json sceneData = SceneLoader::instance->GetLoadSceneData().json();
  SceneLoader::instance->ClearLoadSceneData();
  const JsonView given(sceneData);
  // Either key means that the player was sent here for a pack, so the shop turns to the pack page
  // first.
  if (given.Has("index") || given.Has("ticketIndex")) ShopManager::instance->PackButtonOnClick();
  // With no pack on sale there is no ticket button for the tutorial to point at.
  if (!ListPacks(packs, given["index"].Int(-1), given["ticketIndex"].Int(-1))) return;
  if (Profile().tutorialState != kTicketTutorialState) return;
  // The first ticket button that shows: a pack's ticket is often its sub pool's, whose button is not the
  // first.
  const auto shown = std::ranges::find_if(
      ticketBtns_, [](const Ref<Button>& button) { return button && button->node().activeSelf(); });
  if (shown != ticketBtns_.end())
    TutorialStepManager::instance->ShowTutorialOverlay(kTicketTutorialState, ShopManager::instance->topcanvas,
                                                       (*shown)->node());
}

// Rebuilds packsData, the dots and the cells. An index of -1 means that no pack is asked for, and
// likewise for ticketIndex. When nothing matches, currentIndex keeps its earlier value. Returns
// false when no pack is left to show.
bool PackCanvas::ListPacks(const std::vector<PackDataPtr>& packs, int index, int ticketIndex) {
  packsData.clear();
  for (const Ref<Node>& dot : pageList_) dot->Destroy();
  pageList_.clear();
  scrollView->UpdateData({});

  std::vector<ShopScrollCellDto> cells;
  const int64_t now = Common::GetCurrentTimestamp();
  for (const PackDataPtr& pack : packs) {
    // A pack with a silver price is not sold on this page.
    if (pack->silverPrice != -1) continue;
    if (IsOver(*pack, now)) continue;
    cells.push_back({.id = pack->packId,
                     .img = Banner(pack->packImg),
                     .groupImg = Banner(pack->packGroupImg),
                     .description = Translate("PoolDesc/" + pack->packDescription),
                     .specialOffer = pack->specialOffer,
                     .timer = pack->timer,
                     .endTime = pack->endTime,
                     .buyCount = pack->packRecordData.count,
                     .isSoldOut = pack->IsSoldOut(),
                     .cardPerDraw = pack->packPerDraw,
                     .infoURL = pack->groupWebviewURL.empty() ? pack->webviewURL : pack->groupWebviewURL,
                     .loopReward = pack->loopReward,
                     .rewardList = pack->reward,
                     .rewardGained = pack->packRecordData.rewardGained});
    // A ticket names the main pool's own before any of its sub pools'.
    const bool hasTicket =
        ticketIndex != -1 &&
        (pack->ticketId == ticketIndex || std::ranges::any_of(pack->subPoolList, [&](const PackDataPtr& sub) {
           return sub->ticketId == ticketIndex;
         }));
    // A pack asked for by id goes before a ticket, which is looked at only when no id was given.
    if ((index != -1 && index == pack->packId) || (index == -1 && hasTicket))
      currentIndex = static_cast<int>(packsData.size());
    // Added in the same pass as the cell and the dot. Skipping a pack for one of them alone would
    // make the index point at different packs.
    packsData.push_back(pack);
    pageList_.push_back(Instantiate(pageImage_, pageGroup_));
  }
  scrollView->UpdateData(std::move(cells));
  if (packsData.empty()) {
    HidePrices();
    return false;
  }
  // The list may be shorter than before: an index of 4 with three packs left becomes 2.
  currentIndex = std::clamp(currentIndex, 0, static_cast<int>(packsData.size()) - 1);
  scrollView->SelectCell(currentIndex);
  // Called directly, so the page is filled even if the carousel reports no change because the
  // index is the same.
  HandleSelectedIndexChanged(currentIndex);
  return true;
}

void PackCanvas::HidePrices() {
  prices_->SetActive(false);
  infoBtn_->SetActive(false);
  newCardBtn_->SetActive(false);
  itemDescription_->SetText("");
}

// Gives null when nothing is listed, which is why each buying and info handler tests the result
// first.
PackDataPtr PackCanvas::currentPack() const {
  return currentIndex >= 0 && currentIndex < std::ssize(packsData) ? packsData[currentIndex] : nullptr;
}

void PackCanvas::SetPageImage(int index) {
  for (int dot = 0; dot < std::ssize(pageList_); ++dot)
    pageList_[dot]->Get<Image>()->sprite = dot == index ? pageOnImage_ : pageOffImage_;
}

void PackCanvas::HandleSelectedIndexChanged(int index) {
  // The index comes from the carousel or from an earlier listing, so one that fits no listed pack
  // changes nothing.
  if (index < 0 || index >= std::ssize(packsData)) return;
  SetPageImage(index);
  currentIndex = index;
  const PackData& pack = *packsData[index];
  prices_->SetActive(true);
  // Shows again what the start of a drag hid.
  itemDescription_->node().SetActive(true);
  itemDescription_->SetText(Translate("PoolDesc/" + pack.packDescription));
  infoBtn_->SetActive(!pack.webviewURL.empty() && pack.showGroupView);
  newCardBtn_->SetActive(!pack.newCardList.empty());
  ShowPrice(dustBtn_, dustPriceText_, pack.dustPrice, pack.dustDiscountPrice, PackPurchaseType::Dust, pack);
  ShowPrice(coinBtn_, coinPriceText_, pack.coinPrice, pack.coinDiscountPrice, PackPurchaseType::Coin, pack);
  ShowPrice(crystalBtn_, crystalPriceText_, pack.crystalPrice, pack.crystalDiscountPrice,
            PackPurchaseType::Crystal, pack);
  // Place 0 is the pack itself and place n its sub pool n - 1. BuyByTicketOnClick reads the button
  // number the same way, so the two must change together.
  std::vector<const PackData*> ticketPools{&pack};
  for (const PackDataPtr& sub : pack.subPoolList) ticketPools.push_back(sub.get());
  // All are hidden first, since the loop passes over pools without a ticket price and may end
  // before the last button.
  for (const Ref<Button>& button : ticketBtns_) button->node().SetActive(false);
  // Pools beyond the number of ticket buttons are not shown.
  for (size_t pool = 0; pool < ticketPools.size() && pool < ticketBtns_.size(); ++pool) {
    const PackData& ticketPool = *ticketPools[pool];
    if (ticketPool.ticketPrice == -1) continue;
    ShowPrice(ticketBtns_[pool], ticketPriceTexts_[pool], ticketPool.ticketPrice,
              ticketPool.ticketDiscountPrice, PackPurchaseType::Ticket, pack);
    ticketIcons_[pool]->sprite = ItemIcon::GetItemSprite(ItemType::Ticket, ticketPool.ticketId);
    ticketAmountTexts_[pool]->SetNumber(Profile().GetItemQuantity(ItemType::Ticket, ticketPool.ticketId));
  }
}

void PackCanvas::ShowPrice(Ref<Button> button, Ref<Text> label, float price, float discountPrice,
                           PackPurchaseType type, const PackData& pack) {
  // A price of -1 means that the pack is not sold for this currency; 0 would still show the
  // button.
  button->node().SetActive(price != -1);
  if (price == -1) return;
  // Both are needed: a daily deal still open for this currency, and a discount price set on the
  // pack.
  const bool isDiscounted = GachaManager::instance->HasDailyDiscount(type) && discountPrice != -1;
  CurrencyButtonUpdate(button, isDiscounted, type);
  const bool isSoldOut = pack.IsSoldOut();
  button->interactable = !isSoldOut;
  if (const Ref<CanvasGroup> group = button->node().Get<CanvasGroup>()) {
    group->alpha = isSoldOut ? kSoldOutAlpha : 1;
    group->blocksRaycasts = !isSoldOut;
  }
  // Prices are per pack, while the label names a whole step. At 100 a pack and 10 packs per draw
  // it shows 1000, or 800 if the daily price is 80.
  const float perStep = static_cast<float>(pack.packPerDraw);
  const std::string amount = isDiscounted
                                 ? Translate("Shop/DailyDeal_text") + "\n" +
                                       fmt::format(kDiscountFormat, fmt::to_string(discountPrice * perStep))
                                 : fmt::to_string(price * perStep);
  label->SetText(amount + " / " + PerPack(pack.packPerDraw));
}

// The daily deal's look, the crystals' gold one, or the common one.
void PackCanvas::CurrencyButtonUpdate(Ref<Button> button, bool isDiscount, PackPurchaseType type) {
  const Sprite normal = type == PackPurchaseType::Crystal ? goldBtnOffSprite_ : commonBtnOffSprite_;
  button->node().Get<Image>()->sprite = isDiscount ? discountBtnOffSprite_ : normal;
}

// Lets the player go on to choose an amount if the balance covers at least one step at the price
// that holds now. The amount itself is chosen and confirmed in the popups that follow.
void PackCanvas::Buy(PackPurchaseType type, const PackDataPtr& pack, float price, float discountPrice) {
  SoundManager::instance->PlaySFX(type == PackPurchaseType::Coin     ? "useCoin"
                                  : type == PackPurchaseType::Ticket ? "useTicket"
                                                                     : "useCrystal");
  const float checkPrice =
      GachaManager::instance->HasDailyDiscount(type) && discountPrice != -1 ? discountPrice : price;
  // At 100 a pack with 10 per draw, a balance of 950 is turned away, but passes once a daily price
  // of 90 brings the step down to 900.
  if (static_cast<float>(BalanceFor(type, *pack)) < checkPrice * static_cast<float>(pack->packPerDraw)) {
    // Missing crystals open a popup of their own; the other currencies share one notice with their
    // name filled in.
    if (type == PackPurchaseType::Crystal) return ShopManager::instance->crystalNotEnoughPopup->OpenMenu();
    const std::string currency = type == PackPurchaseType::Coin   ? "Shop/Currency_Coin_text"
                                 : type == PackPurchaseType::Dust ? "Shop/Currency_Dust_text"
                                                                  : "Shop/Currency_Ticket_text";
    // The pattern comes from the translations, so it is not known at compile time and has to go
    // through fmt::runtime.
    PopupManager::instance->ShowNotice(
        fmt::format(fmt::runtime(Translate("Shop/Shop_NotEnoughDesc_text")), Translate(currency)));
    return;
  }
  // Moves on only after the balance check, so a player who cannot pay stays at the ticket step.
  if (type == PackPurchaseType::Ticket && Profile().tutorialState == kTicketTutorialState)
    TutorialStepManager::instance->LocalSaveTutorialState(kPackTutorialState);
  // -1 stays as no limit. With a limit of 10, 8 bought leave 2, and 12 bought leave 0 rather than
  // a negative number that could pass for no limit.
  const int left = pack->buyLimit == -1 ? -1 : std::max(pack->buyLimit - pack->packRecordData.count, 0);
  // The reply comes later, when the shop may be closed, so the callback holds nothing of this page
  // and looks the shop up anew. The normal price is handed over, not the discounted one used for
  // the check.
  GachaManager::instance->ShowPackDetailPopup(
      type, price, pack->packPerDraw, left, Banner(pack->packImg), pack,
      [](bool success, JsonView data) {
        if (ShopManager::instance) ShopManager::instance->OnGetGachaResult(success, data);
      },
      pack->webviewURL);
}

void PackCanvas::BuyByCrystalOnClick() {
  if (const PackDataPtr pack = currentPack())
    Buy(PackPurchaseType::Crystal, pack, pack->crystalPrice, pack->crystalDiscountPrice);
}

void PackCanvas::BuyByCoinOnClick() {
  if (const PackDataPtr pack = currentPack())
    Buy(PackPurchaseType::Coin, pack, pack->coinPrice, pack->coinDiscountPrice);
}

void PackCanvas::BuyByDustOnClick() {
  if (const PackDataPtr pack = currentPack())
    Buy(PackPurchaseType::Dust, pack, pack->dustPrice, pack->dustDiscountPrice);
}

void PackCanvas::BuyByTicketOnClick(int button) {
  const PackDataPtr main = currentPack();
  if (!main) return;
  // Button 0 buys from the main pack and button n from sub pool n - 1. A number beyond the sub
  // pools gives null, and nothing is bought.
  const PackDataPtr pack =
      button == 0 ? main
                  : (button - 1 < std::ssize(main->subPoolList) ? main->subPoolList[button - 1] : nullptr);
  if (pack) Buy(PackPurchaseType::Ticket, pack, pack->ticketPrice, pack->ticketDiscountPrice);
}

void PackCanvas::OnInfoClicked() {
  if (const PackDataPtr pack = currentPack())
    PopupManager::instance->OpenWebView(pack->webviewURL, ShopManager::instance->popupCanvas, "");
}

void PackCanvas::OnNewCardBtnClicked() {
  const PackDataPtr pack = currentPack();
  if (!pack) return;
  // Placed on the shop's popup canvas, the same one on which the list opens a card's details.
  Instantiate<NewCardListPopup>(newCardListPopupPrefab_, ShopManager::instance->popupCanvas)
      ->Setup(pack->newCardList);
}

}  // namespace gemward
