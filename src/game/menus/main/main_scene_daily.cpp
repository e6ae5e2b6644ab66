// The daily checks of the main menu: the first login of the day with its calendar and news, the bonus
// login, and the badge of the rewards that wait in the profile.

#include "base/log.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/canvas_group.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/rewards/calendar/bonus_login_panel.h"
#include "game/menus/rewards/calendar/calendar_view.h"
#include "game/menus/rewards/missions/mission_records.h"
#include "game/menus/rewards/submenu/submenu_controller.h"
#include "game/menus/tutorial/tutorial_step_manager.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/platform/in_app_rating_popup.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/views/view_controller.h"

namespace gemward {
namespace {

constexpr int kRaisedHeaderOrder = 20;
constexpr int kHeaderOrder = 1;
constexpr int kGiftBoxStep = 3;
constexpr int kReceiveAllStep = 4;

void SetHeaderOrder(const Ref<CanvasGroup>& topCanvas, int order) {
  if (!topCanvas) return;
  if (const Ref<Canvas> canvas = topCanvas->GetComponent<Canvas>()) canvas->order = order;
}

bool Reached(const std::vector<MilestoneData>& milestones, const std::vector<int>& received, int value) {
  return std::ranges::any_of(milestones, [&](const MilestoneData& milestone) {
    return std::ranges::count(received, milestone.id) == 0 && milestone.to <= value;
  });
}

bool Claimable(const std::vector<MissionData>& missions, const std::vector<int>& received,
               const ProgressTable& table) {
  return std::ranges::any_of(missions, [&](const MissionData& mission) {
    return std::ranges::count(received, mission.id) == 0 &&
           ProfileMissions::HasProgressReachMaxCount(mission, table);
  });
}

}  // namespace

// The friends check goes first: the server answers one player's requests in the order sent, so its reply,
// which frees input, comes before the first-login reply can start the season's refresh, which blocks input
// until its own reply has been handled. Sent last, it could free input in the middle of that refresh.
void MainSceneMgr::RunDailyChecks() {
  CheckPendingFriendRequestAndMatch();
  CheckFirstLoginInDay();
  CheckShopNewContent();
}

void MainSceneMgr::CheckFirstLoginInDay() {
  GameSparksManager::instance->CheckFirstLoginInDay(
      {this, [this](bool success, JsonView data) {
         if (!success) {
           LogWarning("[MainSceneMgr] The day's first login cannot be checked");
           if (bonusLoginBtn) bonusLoginBtn->SetActive(false);
           RefreshSeasonThenBadge();
           return;
         }
         const bool isFirst = data["firstLogin"].Bool();
         if (isFirst) {
           std::any page;
           if (data.Has("links")) {
             page = Json(data["links"].json());
           } else if (data.Has("link")) {
             page = data["link"].String();
           }
           // The analyser reads the Ref made of the lambda's this as a test of it; that this is never null.
           // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage)
           StartRoutine(SubmenuController::instance->ShowPopup(
               ViewIdentifier::Calendar_View, WhileAlive(this, [this, page] {
                 if (page.has_value()) {
                   // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): as above
                   OpenNews(page, WhileAlive(this, [this] { AfterNews(); }));
                 } else {
                   InitNewIcon();
                 }
               })));
         } else {
           RefreshSeasonThenBadge();
           ShowRatingPrompt();
         }
         if (bonusLoginBtn) {
           const bool hasBonus = data["HaveBonusLogin"].Bool();
           bonusLoginBtn->SetActive(data.Has("HaveBonusLogin") && hasBonus);
           if (data.Has("HaveBonusLogin") && !isFirst && data["HaveBonusGet"].Bool()) GetBonusLoginData();
         }
         GetSilverCoinPool();
       }});
}

// The badge's requests follow the season's and the story's replies, so that input stays blocked from the
// first request to the last rather than coming free between them.
void MainSceneMgr::RefreshSeasonThenBadge() {
  isBadgeAfterSeason_ = true;
  GetRankSeasonData();
}

void MainSceneMgr::AfterNews() {
  RefreshSeasonThenBadge();
  ShowRatingPrompt();
  SetHeaderOrder(topCanvas, kHeaderOrder);
}

void MainSceneMgr::OpenNews(std::any page, Action afterDismiss) {
  if (!ViewController::instance) return;
  SetHeaderOrder(topCanvas, kRaisedHeaderOrder);
  const Ref<View> view = ViewController::ShowPopupView(ViewIdentifier::Announcement_View, std::move(page));
  if (!view) return;
  // The analyser takes the copy of std::function for a leak, as it cannot follow the library's handling of
  // it; the view holds the callback for as long as it lives.
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
  view->SetAfterDissmissCallback(WhileAlive(this, [this, afterDismiss] {
    SetHeaderOrder(topCanvas, kHeaderOrder);
    if (afterDismiss) afterDismiss();
  }));
}

void MainSceneMgr::ShowRatingPrompt() {
  if (!playerProfile->CheckNeedShowRating() || !inAppRatingPopupPrefab) return;
  // A reply opens it, which the player did not ask for.
  Instantiate<InAppRatingPopup>(inAppRatingPopupPrefab, dialogueCanvas)->OpenUnasked();
}

void MainSceneMgr::GetBonusLoginData() {
  PopupManager::instance->ShowLoading();
  GameSparksManager::instance->GetBonusLoginData(
      {this, [this](bool success, JsonView data) {
         PopupManager::instance->DismissLoading();
         if (!success || !data) {
           if (bonusLoginBtn) bonusLoginBtn->SetActive(false);
           return;
         }
         if (!data.Has("bonusLoginData")) return;
         const JsonView bonus = data["bonusLoginData"];
         RewardBoxData today;
         if (data.Has("todayClaimBonusData")) today.Setup(data["todayClaimBonusData"]);
         ShowBonusLoginPanel(bonus["title"].String(), Calendar_View::ReadBoxes(bonus["rewards"]), today,
                             static_cast<int>(data["receivedBonusData"].Items().size()),
                             bonus["startDate"].String(), bonus["endDate"].String(), {});
       }});
}

void MainSceneMgr::ShowBonusLoginPanel(const std::string& title, const std::vector<RewardBoxData>& rewardList,
                                       const RewardBoxData& todayReward, int getCount,
                                       const std::string& startTime, const std::string& endTime,
                                       Action onDismiss) {
  if (!bonusLoginPanelPrefab) {
    if (onDismiss) onDismiss();
    return;
  }
  Instantiate<BonusLoginPanel>(bonusLoginPanelPrefab, topCanvas->node())
      ->Setup(title, rewardList, todayReward, getCount, startTime, endTime, std::move(onDismiss));
}

// The badge shows while any milestone, achievement or mission waits to be claimed, as the cache has it.
void MainSceneMgr::InitNewIcon() {
  const ProfileMissions::Paramenter cache = RuntimeData::GetInstance();
  const auto badge = WhileAlive(this, [this] {
    const RuntimeData& data = RuntimeData::GetInstance();
    if (!GameSaveManager::instance) return;
    const PlayerProfile& profile = GameSaveManager::instance->playerProfile;
    const bool runtimeDone =
        std::ranges::any_of(*data.runtimeMissionDataList, [&](const MissionData& mission) {
          return std::ranges::count(*data.receivedRuntimeMissionList, mission.id) == 0 &&
                 mission.progress >= mission.maxCount;
        });
    if (SubmenuController::instance) SubmenuController::instance->InitNewIcon_Gift();
    SwitchNewIcon(
        Reached(*data.playerLevelDataList, *data.receivedPlayerLevelMilestone, profile.playerLv) ||
        Reached(*data.rankingDataList, *data.receivedRankMilestone, profile.GetHighestPlayerRank()) ||
        Claimable(*data.achievementDataList, *data.receivedAchievementList, *data.achievementProgressDict) ||
        Claimable(*data.dailyMissionDataList, *data.receivedDailyMissionList,
                  *data.dailyMissionProgressDict) ||
        runtimeDone);
  });
  const auto runtime = [cache, badge] {
    ProfileMissions::API_GetRuntimeMissionData(cache.runtimeMissionDataList, cache.receivedRuntimeMissionList,
                                               badge);
  };
  const auto daily = [cache, runtime] {
    ProfileMissions::API_GetDailyMissionData(cache.dailyMissionDataList, cache.receivedDailyMissionList,
                                             cache.dailyMissionProgressDict, runtime);
  };
  const auto achievements = [cache, daily] {
    ProfileMissions::API_GetAchievementData(cache.achievementDataList, cache.receivedAchievementList,
                                            cache.achievementProgressDict, daily);
  };
  ProfileMissions::API_GetMilestoneData(cache.playerLevelDataList, cache.rankingDataList,
                                        cache.receivedPlayerLevelMilestone, cache.receivedRankMilestone,
                                        achievements);
}

void MainSceneMgr::SwitchNewIcon(bool isOn) {
  if (newIcon) newIcon->SetActive(isOn);
}

void MainSceneMgr::ShowTopCanvasBlocker(bool isShown) {
  if (topCanvasBlocker) topCanvasBlocker->SetActive(isShown);
}

void MainSceneMgr::ShowTutorialStep(int step, Ref<Node> target) {
  if (step == kGiftBoxStep) {
    TutorialStepManager::instance->ShowTutorialOverlay(step,
                                                       mainCanvas ? Ref<Node>(mainCanvas->node()) : nullptr,
                                                       giftBoxBtn ? Ref<Node>(giftBoxBtn->node()) : nullptr);
    return;
  }
  if (step == kReceiveAllStep) {
    TutorialStepManager::instance->ShowTutorialOverlay(
        step, topCanvas ? Ref<Node>(topCanvas->node()) : nullptr, std::move(target));
    return;
  }
  TutorialStepManager::instance->ShowTutorialOverlay(step,
                                                     mainCanvas ? Ref<Node>(mainCanvas->node()) : nullptr,
                                                     shopBtn ? Ref<Node>(shopBtn->node()) : nullptr);
  ShowTopCanvasBlocker(true);
  if (inventoryBtn) inventoryBtn->interactable = false;
  if (collectionBtn) collectionBtn->interactable = false;
}

}  // namespace gemward
