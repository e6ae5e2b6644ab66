/*
 * Connects the main menu's side buttons to their views and keeps the gift badge up to date. Start
 * registers the handlers and hides the badge, and InitNewIcon_Gift later sets it from the server's
 * gift list. Gift box, profile and friends open their views directly, the calendar goes through
 * the ShowPopup routine, which checks first whether the game must return to the title, and the
 * news waits for a server reply. The tutorial state in the player's profile changes what Start and
 * the gift box handler do.
 */
#include "game/menus/rewards/submenu/submenu_controller.h"

#include "engine/assets/binder.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/rewards/missions/mission_records.h"
#include "game/menus/tutorial/tutorial_step_manager.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/ui/popups/back_button_manager.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/views/view_controller.h"

namespace gemward {
namespace {

constexpr int kGiftBoxStep = 3;
constexpr int kGiftBoxOpenStep = 4;

// Reads the profile on every call, so a handler sees the state as it is at the click.
// GameSaveManager must exist by the time Start runs.
int TutorialState() { return GameSaveManager::instance->playerProfile.tutorialState; }

}  // namespace

REGISTER_TYPE(SubmenuController);

void SubmenuController::Describe(Binder& binder) {
  FIELDS(announcementButton, calendarButton, giftBoxButton, friendsButton, playerProfileButton,
         newIcon_GiftBox);
  METHOD(OnAnnouncementClicked);
  METHOD(OnGiftBoxClicked);
  METHOD(OnCalendarClicked);
  METHOD(OnPlayerProfileClicked);
  METHOD(OnFriendsClicked);
}

void SubmenuController::Start() {
  instance = this;
  // Each button reference may be empty, so a menu laid out without one of them still starts.
  if (announcementButton) announcementButton->onClick.Add(this, &SubmenuController::OnAnnouncementClicked);
  if (giftBoxButton) giftBoxButton->onClick.Add(this, &SubmenuController::OnGiftBoxClicked);
  if (calendarButton) calendarButton->onClick.Add(this, &SubmenuController::OnCalendarClicked);
  if (playerProfileButton) playerProfileButton->onClick.Add(this, &SubmenuController::OnPlayerProfileClicked);
  if (friendsButton) friendsButton->onClick.Add(this, &SubmenuController::OnFriendsClicked);
  // The main menu asks for the gifts after its daily checks, so that their requests do not overlap.
  SwitchNewIcon_Gift(false);
  // During this tutorial step the calendar and friends buttons take no clicks, which leaves the
  // player the gift box to press.
  if (TutorialState() == kGiftBoxStep) {
    if (calendarButton) calendarButton->interactable = false;
    if (friendsButton) friendsButton->interactable = false;
  }
}

void SubmenuController::OnAnnouncementClicked() {
  // The reply arrives later, so the lambda tests MainSceneMgr again instead of relying on what
  // held at the click.
  if (!GameSparksManager::instance) return;
  GameSparksManager::instance->GetAnnouncementUrl({this, [](bool success, JsonView data) {
                                                     if (!success || !MainSceneMgr::instance) return;
                                                     // The page holds one of two types: a Json copy when
                                                     // the reply has "links", otherwise a string from
                                                     // "link". OpenNews has to tell them apart by the
                                                     // type inside the std::any.
                                                     std::any page;
                                                     if (data.Has("links")) {
                                                       page = Json(data["links"].json());
                                                     } else {
                                                       page = data["link"].String();
                                                     }
                                                     MainSceneMgr::instance->OpenNews(std::move(page), {});
                                                   }});
}

void SubmenuController::OnGiftBoxClicked() {
  ViewController::ShowPopupView(ViewIdentifier::GiftBox_View);
  // Outside the tutorial the click ends here. At step 3 it saves step 4, so a second click no
  // longer takes this path.
  if (TutorialState() != kGiftBoxStep) return;
  TutorialStepManager::instance->LocalSaveTutorialState(kGiftBoxOpenStep);
  if (MainSceneMgr::instance) MainSceneMgr::instance->ShowTopCanvasBlocker(false);
  *BackButtonManager::isBlocked = true;
}

void SubmenuController::OnCalendarClicked() { StartRoutine(ShowPopup(ViewIdentifier::Calendar_View)); }

void SubmenuController::OnPlayerProfileClicked() {
  ViewController::ShowPopupView(ViewIdentifier::PlayerProfile_View,
                                ProfileMissions::Paramenter(RuntimeData::GetInstance()));
}

void SubmenuController::OnFriendsClicked() { ViewController::ShowPopupView(ViewIdentifier::Friends_View); }

// The arguments are taken by value because a coroutine keeps its parameters in its frame;
// references to a caller's temporaries would dangle after the co_await.
Routine SubmenuController::ShowPopup(ViewIdentifier viewId, Action afterDismissCallback, std::any data) {
  PopupManager::instance->ShowLoading();
  // These locals also live in the coroutine frame, so the callback can write to them by reference
  // while the routine is suspended.
  bool isChecked = false;
  bool isNeeded = false;
  ConfigDataManager::BackTitleReason reason{};
  co_await ConfigDataManager::instance->CheckNeedToBackTitle(
      [&](bool needed, ConfigDataManager::BackTitleReason why) {
        isChecked = true;
        isNeeded = needed;
        reason = why;
      });
  // There are three outcomes: a needed return shows the title popup, a completed check without
  // that need opens the view, and a check that never called back opens nothing. The loading cover
  // comes off in each case.
  if (isNeeded) {
    ConfigDataManager::instance->ShowBackTitlePopup(reason);
  } else if (isChecked) {
    if (const Ref<View> view = ViewController::ShowPopupView(viewId, std::move(data)))
      view->SetAfterDissmissCallback(std::move(afterDismissCallback));
  }
  PopupManager::instance->DismissLoading();
}

void SubmenuController::SwitchNewIcon_Gift(bool isOn) {
  if (newIcon_GiftBox) newIcon_GiftBox->node().SetActive(isOn);
}

void SubmenuController::InitNewIcon_Gift() {
  if (!GameSparksManager::instance) return;
  GameSparksManager::instance->GetGiftList(
      {this, [this](bool success, JsonView data) {
         // A failed request turns the badge off. On success one filled list is enough: no entries
         // in "data" and two in "userGift" still show it.
         SwitchNewIcon_Gift(success && (!data["data"].Items().empty() || !data["userGift"].Items().empty()));
       }});
}

}  // namespace gemward
