/*
 * Runs the gift box: it loads the player's gifts from the backend, lists them on a live and a
 * received page, and claims them singly or all together. Each page keeps a data list and a
 * parallel list of rows, and a successful claim has to move a gift in both. Claims go through
 * API_ClaimGift, which updates the profile before the view shows its popup, so the popup reads the
 * new amounts. PreSetup loads, Setup builds the pages, and Show and Dismiss fade them. The
 * profile's tutorialState changes how the receive-all button, a failed load and leaving the box
 * behave.
 */
#include "game/menus/rewards/gifts/gift_box_view.h"

#include <ranges>

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/core/app.h"
#include "engine/core/device.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/rewards/gift_receive_popup.h"
#include "game/menus/rewards/submenu/submenu_controller.h"
#include "game/menus/tutorial/tutorial_step_manager.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/ui/controls/button_ex.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/views/view_controller.h"

namespace gemward {
namespace {

constexpr float kFadeSeconds = .25f;
constexpr float kBackgroundSeconds = .5f;
constexpr float kContentDelay = .15f;
constexpr int kGiftBoxStep = 3;
constexpr int kReceiveAllStep = 4;
constexpr int kShopStep = 5;

// The two terms differ in case, "Available" and "received", and have to match the localization
// keys exactly.
std::string PageTerm(bool isLive) {
  return fmt::format("MainScene/Gift_{}_Text", isLive ? "Available" : "received");
}

void SwitchGiftBadge(bool isOn) {
  if (SubmenuController::instance) SubmenuController::instance->SwitchNewIcon_Gift(isOn);
}

// The main menu shows the new totals and keeps the profile; without it the profile takes them.
void ApplyTotals(JsonView data) {
  // The reply carries new totals, not amounts to add, so they replace the old ones. A total
  // missing from the reply leaves its currency as it was, while a total of 0 is still applied. The
  // void casts give both branches of each conditional the same type.
  PlayerProfile& profile = GameSaveManager::instance->playerProfile;
  const Ref<MainSceneMgr> menu = MainSceneMgr::instance;
  if (const auto crystals = data["newDiamond"].AsInt())
    menu ? menu->UpdateDiamond(*crystals, true) : void(profile.playerCrystal = *crystals);
  if (const auto coins = data["newCoin"].AsInt())
    menu ? menu->UpdateCoin(*coins, true) : void(profile.playerCoin = *coins);
  // Dust and silver coins are passed on only when they differ from the profile, so an unchanged
  // total causes no update.
  if (const auto dust = data["updatedDust"].AsInt(); dust && *dust != profile.GetPlayerDust())
    menu ? menu->UpdateDust(*dust, true) : profile.SetPlayerDust(*dust);
  if (const auto silver = data["newSilverCoin"].AsInt(); silver && *silver != profile.playerSilverCoin)
    menu ? menu->UpdateSilverCoin(*silver) : void(profile.playerSilverCoin = *silver);
}

}  // namespace

REGISTER_TYPE(GiftBox_View);

void GiftBox_View::Describe(Binder& binder) {
  FIELDS(backButton, backButtonRoot, backButtonCanvasGroup, background, receiveAllButtonObj, receiveAllButton,
         receiveAllLabel, switchPageButton, switchPageLabel, contentCanvasGroup, liveGiftScrollRect,
         contentRoot, receivedGiftScrollRect, contentRoot_Received, blocker, emptyText, giftBoxTitleText,
         enabledLabelColor, disabledLabelColor);
}

void GiftBox_View::PreSetup(Action onComplete) {
  // With no backend the view still has to open, so onComplete runs at once and the lists stay as
  // they are.
  if (!GameSparksManager::instance) {
    if (onComplete) onComplete();
    return;
  }
  // The loading sign stays up beyond the reply; Setup takes it down once the rows are built.
  PopupManager::instance->ShowLoading();
  LoadGifts(std::move(onComplete));
}

void GiftBox_View::LoadGifts(Action onComplete) {
  GameSparksManager::instance->GetGiftList({this, [this, onComplete](bool success, JsonView data) {
                                              // Remembered for AfterShow, which must tell a failed
                                              // load from a box that is really empty during the
                                              // tutorial.
                                              isLoadFailed_ = !success;
                                              // Both lists are emptied before the result is looked
                                              // at, so a failed load leaves none of the earlier
                                              // gifts, and a repeated load adds no duplicates.
                                              dataList_.clear();
                                              dataList_received_.clear();
                                              if (success) {
                                                const auto read = [](JsonView list, int type,
                                                                     GiftList& into) {
                                                  for (const JsonView gift : list.Items()) {
                                                    // The kind of gift comes from the list it was found
                                                    // in and is stored in extraFlag. Claims and lookups
                                                    // need it beside the id.
                                                    into.emplace_back(gift).extraFlag = type;
                                                  }
                                                };
                                                read(data["userGift"], userGift, dataList_);
                                                read(data["receivedUserGift"], userGift, dataList_received_);
                                                read(data["data"], normalGift, dataList_);
                                                read(data["receivedGift"], normalGift, dataList_received_);
                                              } else {
                                                LogWarning("[GiftBox_View] {}", ToText(data.json()));
                                              }
                                              // This runs after a failure too; the callers depend
                                              // on it to go on and to dismiss the loading sign.
                                              if (onComplete) onComplete();
                                            }});
}

void GiftBox_View::Setup(const std::any& parameter) {
  // A parameter of another type, or none, makes any_cast return null, and the gifts loaded by
  // PreSetup are kept.
  if (const auto* given = std::any_cast<GiftList>(&parameter)) dataList_ = *given;
  RefreshLiveGiftList(dataList_);
  SetupReceivedGiftList();
  receiveAllButton->onClick.Add(this, [this] {
    if (!isReceiveAllClicked) ReceiveAll();
  });
  switchPageButton->onClick.Add(this, [this] { SwitchPage(!isLiveGiftPage); });
  backButton->onClick.Add(this, &GiftBox_View::OnBackButtonClick);
  BackButtonManager::AddListenerToInstance(this);
  // The rows must exist by now, because SwitchPage decides from itemList whether to show the empty
  // text and enable the button.
  SwitchPage(true);
  blocker->SetActive(false);
  if (PopupManager::instance) PopupManager::instance->DismissLoading();
}

// Rebuilds only the rows; dataList_ is left alone, so the caller must keep the two in step. Called
// without an argument it empties the page. Rows still in itemList are destroyed, so any row to be
// kept has to be taken out first.
void GiftBox_View::RefreshLiveGiftList(const GiftList& newList) {
  for (const Ref<GiftItem>& item : itemList)
    if (item) item->Kill();
  itemList.clear();
  for (const GiftRewardData& gift : newList) {
    Ref<GiftItem> item = GiftItem::Create(contentRoot);
    item->Setup(gift, [this](int id, int type) { OnReceived(id, type); });
    itemList.push_back(item);
  }
  emptyText->node().SetActive(itemList.empty() && isLiveGiftPage);
  RefreshReceiveAllButton(!newList.empty() && isLiveGiftPage);
  SwitchGiftBadge(false);
}

void GiftBox_View::SetupReceivedGiftList() {
  for (const Ref<GiftItem>& item : itemList_received)
    if (item) item->Kill();
  itemList_received.clear();
  // Gifts claimed here are appended to the data list, so walking it backwards puts the latest
  // claim first, the same order that MakeReadOnly gives by inserting at the front.
  for (const auto& gift : std::views::reverse(dataList_received_)) {
    Ref<GiftItem> item = GiftItem::Create(contentRoot_Received);
    // No receive action is needed, as SetupReadOnly hides the button.
    item->Setup(gift, {});
    item->SetupReadOnly();
    itemList_received.push_back(item);
  }
}

void GiftBox_View::SwitchPage(bool toLiveGiftPage) {
  // Set before the refresh below, since RefreshReceiveAllButton reads it.
  isLiveGiftPage = toLiveGiftPage;
  liveGiftScrollRect->node().SetActive(toLiveGiftPage);
  receivedGiftScrollRect->node().SetActive(!toLiveGiftPage);
  // The received gifts have nothing to receive: the button stands on the other page only.
  receiveAllButtonObj->SetActive(toLiveGiftPage);
  RefreshReceiveAllButton(toLiveGiftPage && !itemList.empty());
  emptyText->node().SetActive(toLiveGiftPage && itemList.empty());
  // The switch button names the page it leads to, and the title names the page being shown.
  switchPageLabel->SetTerm(PageTerm(!toLiveGiftPage));
  giftBoxTitleText->SetText(
      Translate("MainScene/Giftbox_page_title_text", Translate(PageTerm(toLiveGiftPage))));
}

// On the tutorial's gift step the button always leads on, even from a box that an earlier visit emptied.
void GiftBox_View::RefreshReceiveAllButton(bool toEnable) {
  toEnable = toEnable || (isLiveGiftPage && IsReceiveAllStep());
  receiveAllButton->interactable = toEnable;
  receiveAllLabel->color = toEnable ? enabledLabelColor : disabledLabelColor;
}

// Moves the row itself rather than building a new one. The caller must still remove it from
// itemList, or the next refresh of the live page would destroy it.
void GiftBox_View::MakeReadOnly(Ref<GiftItem> item) {
  item->node().SetParent(contentRoot_Received);
  item->node().SetAsFirstSibling();
  item->SetupReadOnly();
  itemList_received.insert(itemList_received.begin(), item);
}

void GiftBox_View::ShowFailure(JsonView reply) {
  const std::string message =
      GameSparksManager::GetResultMessage(reply, Translate("MainScene/Gift_ClaimFailed_Text"));
  PopupManager::instance->ShowNotice(message, {}, Translate("MainScene/Notice_Text"));
}

// The gift moves to the received page only once the backend has paid it; a refusal leaves it to be tapped
// again.
void GiftBox_View::OnReceived(int id, int giftType) {
  // Both id and kind must match. The predicate holds copies, because it is used again when the
  // reply arrives, after this method has returned.
  const auto matches = [id, giftType](const GiftRewardData& gift) {
    return gift.id == id && gift.extraFlag == giftType;
  };
  const auto gift = std::ranges::find_if(dataList_, matches);
  if (gift == dataList_.end()) return;
  const std::vector<int> ids{id};
  // The id goes into just one of the two lists: a normal gift 7 is sent as {7} and {}, a user gift
  // 7 as {} and {7}.
  API_ClaimGift(
      giftType == normalGift ? ids : std::vector<int>{}, giftType == normalGift ? std::vector<int>{} : ids,
      this,
      [this, matches](const Credited& credited) {
        // The lists may have changed while the claim was under way, so the gift is looked up again
        // instead of keeping the earlier iterator. If it is gone, nothing is moved or shown.
        const auto claimed = std::ranges::find_if(dataList_, matches);
        if (claimed == dataList_.end()) return;
        ShowSingleBanner(credited);
        // Copied before the erase, which invalidates the iterator.
        dataList_received_.push_back(*claimed);
        dataList_.erase(claimed);
        const auto row = std::ranges::find_if(
            itemList, [&](const Ref<GiftItem>& item) { return item && matches(item->data()); });
        if (row != itemList.end()) {
          MakeReadOnly(*row);
          itemList.erase(row);
        }
        RefreshReceiveAllButton(!itemList.empty());
        emptyText->node().SetActive(itemList.empty() && isLiveGiftPage);
        SwitchGiftBadge(false);
      },
      [this, matches](JsonView reply) {
        // The row ignores taps after the first one, so without this a refused gift could not be
        // tried again.
        for (const Ref<GiftItem>& item : itemList)
          if (item && matches(item->data())) item->Rearm();
        ShowFailure(reply);
      });
}

void GiftBox_View::ReceiveAll() {
  // An empty box sends no claim. On the tutorial's step the button is enabled all the same, and
  // then a tap just moves the tutorial on to the shop.
  if (dataList_.empty()) {
    if (IsReceiveAllStep()) {
      // Blocks further taps until the tutorial state has been saved.
      isReceiveAllClicked = true;
      TutorialStepManager::instance->SaveTutorialStateToGS(kShopStep, WhileAlive(this, [this] {
                                                             isReceiveAllClicked = false;
                                                             RefreshReceiveAllButton(false);
                                                           }));
    }
    return;
  }
  // Ids are split by kind: gifts 7 and 12 of kind 1 and gift 9 of kind 2 give {7, 12} and {9}.
  std::vector<int> gifts;
  std::vector<int> userGifts;
  for (const GiftRewardData& gift : dataList_) {
    LogDebug("[GiftBox_View] {} | {}", gift.id, gift.extraFlag);
    (gift.extraFlag == normalGift ? gifts : userGifts).push_back(gift.id);
  }
  isReceiveAllClicked = true;
  API_ClaimGift(
      gifts, userGifts, this,
      [this](const Credited& credited) {
        // During the tutorial the popup and the moving of rows wait for the save's callback.
        // isReceiveAllClicked stays set meanwhile, and FinishReceiveAll clears it on either path.
        if (IsReceiveAllStep()) {
          TutorialStepManager::instance->SaveTutorialStateToGS(
              kShopStep, WhileAlive(this, [this, credited] { FinishReceiveAll(credited); }));
        } else {
          FinishReceiveAll(credited);
        }
      },
      [this](JsonView reply) {
        isReceiveAllClicked = false;
        ShowFailure(reply);
      });
}

void GiftBox_View::FinishReceiveAll(const Credited& credited) {
  ShowBanner(credited);
  // Copied before dataList_ is cleared. With A and B live and X received, the data becomes X, A, B
  // and the rows become B, A, X, which is what SetupReceivedGiftList would build.
  dataList_received_.insert(dataList_received_.end(), dataList_.begin(), dataList_.end());
  dataList_.clear();
  for (const Ref<GiftItem>& item : itemList)
    if (item) MakeReadOnly(item);
  // Must come before the refresh, which destroys whatever itemList still holds, and these rows now
  // belong to the received page.
  itemList.clear();
  RefreshLiveGiftList();
  isReceiveAllClicked = false;
}

void GiftBox_View::API_ClaimGift(const std::vector<int>& giftList, const std::vector<int>& userGiftList,
                                 Ref<Object> owner, std::function<void(Credited)> onFinish,
                                 std::function<void(JsonView)> onFail) {
  // Without a backend nothing is sent, and neither callback runs.
  if (!GameSparksManager::instance) return;
  GameSparksManager::instance->ClaimGiftList(
      giftList, userGiftList,
      {std::move(owner),
       [onFinish = std::move(onFinish), onFail = std::move(onFail)](bool success, JsonView data) {
         if (!success) {
           const JsonView error = data["ERROR"];
           LogWarning("Fail...{}: {}", error["code"].Int(), error["reason"].String());
           if (onFail) onFail(data);
           return;
         }
         // Totals and items are applied before onFinish, because the popup it opens reads the
         // owned amounts from the profile.
         ApplyTotals(data);
         for (const JsonView gift : data["gift"].Items()) {
           const auto type = static_cast<ItemType>(gift["itemtype"].Int());
           if (type == ItemType::Card) {
             // A card is identified by itemInfo, other items by their type and itemID. Currencies
             // are skipped in this loop, since ApplyTotals has already set them and adding the
             // quantity would count them twice.
             GameSaveManager::instance->AddOwnCard(gift["itemInfo"].String(), gift["quantity"].Int());
           } else if (!IsCurrency(type)) {
             GameSaveManager::instance->playerProfile.AddOwnedItem(type, gift["itemID"].Int(),
                                                                   gift["quantity"].Int());
           }
         }
         if (onFinish) onFinish(RewardData::ListFromJson(data["gift"]));
       }});
}

void GiftBox_View::ShowSingleBanner(const Credited& credited) {
  GiftReceivePopup::Create(node())->Setup(credited);
}

void GiftBox_View::ShowBanner(const Credited& credited) {
  if (!credited.empty()) GiftReceivePopup::Create(node())->Setup(credited);
}

void GiftBox_View::Show(Action onComplete) {
  if (MainSceneMgr::instance) MainSceneMgr::instance->OpenGiftboxAnim();
  // The alphas are set to 0 first so that each fade starts from nothing. The content ends at .15 +
  // .25 = .4 seconds and calls onComplete then, while the background goes on until .5.
  backButtonCanvasGroup->alpha = 0;
  backButtonCanvasGroup->FadeTo(1, kFadeSeconds);
  background->SetAlpha(0);
  background->FadeTo(1, kBackgroundSeconds);
  contentCanvasGroup->alpha = 0;
  contentCanvasGroup->FadeTo(1, kFadeSeconds).Delay(kContentDelay).OnComplete(this, [onComplete] {
    if (onComplete) onComplete();
  });
}

void GiftBox_View::AfterShow() {
  // Outside the tutorial's receive-all step there is nothing to do, even after a failed load.
  if (!IsReceiveAllStep() || !MainSceneMgr::instance) return;
  if (isLoadFailed_) return AskToRetryLoad();
  MainSceneMgr::instance->ShowTutorialStep(kReceiveAllStep, receiveAllButtonObj);
}

// Without its gifts the tutorial's step cannot go on: the player tries again, or leaves the box and is led
// back to its button.
void GiftBox_View::AskToRetryLoad() {
  *BackButtonManager::isBlocked = false;
  PopupManager::instance->Ask(Translate("MainScene/Gift_LoadFailed_Text"),
                              WhileAlive(this,
                                         [this] {
                                           PopupManager::instance->ShowLoading();
                                           // The analyser reads the Ref made of the lambda's this as a
                                           // test of it; that this is never null.
                                           // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage)
                                           LoadGifts(WhileAlive(this, [this] {
                                             // Reached whether or not the second load worked, so
                                             // the loading sign never outlasts it.
                                             PopupManager::instance->DismissLoading();
                                             RefreshLiveGiftList(dataList_);
                                             SetupReceivedGiftList();
                                             // Starts the same decision over: a good load points
                                             // the tutorial at the button, and another failure
                                             // asks again.
                                             AfterShow();
                                           }));
                                         }),
                              WhileAlive(this, [this] { ViewController::ClosePopupView(viewIdentifier); }));
}

void GiftBox_View::Dismiss(Action onComplete, ViewIdentifier next) {
  if (MainSceneMgr::instance) MainSceneMgr::instance->CloseGiftboxAnim();
  BackButtonManager::RemoveListenerToInstance(this);
  // Stays active from here through the fades; Setup is what turns it off.
  blocker->SetActive(true);
  backButtonCanvasGroup->FadeTo(0, kFadeSeconds);
  background->FadeTo(0, kBackgroundSeconds);
  contentCanvasGroup->FadeTo(0, kFadeSeconds).Delay(kContentDelay).OnComplete(this, [onComplete] {
    if (onComplete) onComplete();
  });
}

void GiftBox_View::AfterDismiss() {
  View::AfterDismiss();
  if (!MainSceneMgr::instance) return;
  PlayerProfile& profile = GameSaveManager::instance->playerProfile;
  // The state stands here once ReceiveAll has moved the tutorial on, so closing the box continues
  // with the shop.
  if (profile.tutorialState == kShopStep) MainSceneMgr::instance->ShowTutorialStep(kShopStep, nullptr);
  // Left before its gifts were received: the step before, which only this device knew, is taken back.
  if (profile.tutorialState == kReceiveAllStep) {
    profile.tutorialState = kGiftBoxStep;
    MainSceneMgr::instance->ShowTutorialStep(kGiftBoxStep, nullptr);
  }
}

bool GiftBox_View::IsReceiveAllStep() {
  // Read from the profile on every call, because the step can change while the box is open.
  return GameSaveManager::instance->playerProfile.tutorialState == kReceiveAllStep;
}

void GiftBox_View::OnBackButtonClick() {
  ViewController::ClosePopupView(viewIdentifier);
  if (MainSceneMgr::instance) MainSceneMgr::instance->OnBackButtonClick();
}

// A developer's shortcut; the server refuses it unless its own content allows it.
void GiftBox_View::Update() {
  if (!IsDevelopBuild() || Input::Get().typed().find('\b') == std::string::npos ||
      !GameSparksManager::instance)
    return;
  // The reply is only logged. The lists and rows on screen stay as they are until the gifts are
  // loaded again.
  GameSparksManager::instance->ClearGift({this, [](bool success, JsonView data) {
                                            LogInfo("[GiftBox_View] {}\n{}", success, ToText(data.json()));
                                          }});
}

}  // namespace gemward
