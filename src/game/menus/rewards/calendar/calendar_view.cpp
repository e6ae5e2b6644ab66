/*
 * Claims the day's login and draws the reply as a grid of days with a daily and a monthly track.
 * PreSetup makes the claim and leaves either data_ or a failure text behind, Setup draws from
 * that, Show and AfterShow open the view, and Dismiss closes it. Today's rewards take a separate
 * path: ShowTodayReward books them through ApplyToday and schedules their popup, either straight
 * from Setup or once the bonus-login panel has been dismissed. The blocker node goes off when that
 * step is reached, or when the claim was refused, and comes back on as closing starts.
 */
#include "game/menus/rewards/calendar/calendar_view.h"

#include <random>

#include "base/log.h"
#include "engine/assets/assets.h"
#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/pointer.h"
#include "engine/widgets/text.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/rewards/gift_receive_popup.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/ui/animation/noise_bar_scaler.h"
#include "game/ui/items/item_icon.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/views/view_controller.h"

namespace gemward {
namespace {

constexpr int kWeek = 7;
constexpr float kFadeSeconds = .5f;
// The content's fade starts this much after the others, so with kFadeSeconds it ends at .15 + .5 =
// .65 seconds and is the last to finish. That is why Show and Dismiss hang their completion on it.
constexpr float kContentDelay = .15f;
constexpr float kBannerDelay = .5f;
// Multiplies a picture down to 45% of its brightness once its reward is taken; alpha stays at 1,
// so the picture is darker but not see-through.
constexpr Color kTaken{.45f, .45f, .45f, 1};

std::vector<RewardData> Rewards(JsonView list) { return RewardData::ListFromJson(list); }

}  // namespace

REGISTER_TYPE(CalendarIcon);
REGISTER_TYPE(Calendar_View);

// ---- A cell ----

void CalendarIcon::Describe(Binder& binder) {
  FIELDS(icon, quantity, extraLabel, doneIcon, line, roundedItem, roundedItemImage, spineItem, spineItemImage,
         greenLine, orangeLine, ManyDiamondCount);
}

Ref<CalendarIcon> CalendarIcon::Create(Ref<Node> parent) {
  return Instantiate<CalendarIcon>(Assets::Get().builtIn().LoadTemplate("SubmenuPrefab/CalendarIcon"),
                                   std::move(parent));
}

// The node's own active flag is the record of being done, so there is no second flag to keep in
// step. activeSelf ignores whether a parent is hidden.
bool CalendarIcon::isDone() const { return doneIcon->activeSelf(); }

void CalendarIcon::Setup(const RewardData& data, const std::string& extraInfo, bool isDoneIconOn,
                         lineState state) {
  SetIcon(data.itemType, data.itemID, false);
  SetupExceptIcon(data.quantity, extraInfo, isDoneIconOn, state);
}

void CalendarIcon::Setup(ItemType itemType, int count, const std::string& extraInfo, bool isDoneIconOn,
                         lineState state) {
  // This overload has no item to name, so it passes -1 as the ID.
  SetIcon(itemType, -1, false);
  SetupExceptIcon(count, extraInfo, isDoneIconOn, state);
}

// Exactly one of three holders is visible afterwards: the spine one for card backs and home
// spines, the rounded one for icons, the plain image for any other type. All three are set on each
// call, so a cell can be set up again with a different type.
void CalendarIcon::SetIcon(ItemType itemType, int cardID, bool) {
  const bool isSpine = itemType == ItemType::CardBack || itemType == ItemType::HomeSpine;
  const bool isRounded = itemType == ItemType::Icon;
  spineItem->SetActive(isSpine);
  roundedItem->SetActive(isRounded);
  icon->node().SetActive(!isSpine && !isRounded);
  Image& shown = isSpine ? *spineItemImage : isRounded ? *roundedItemImage : *icon;
  shown.sprite = ItemIcon::GetItemSprite(itemType, cardID);
}

void CalendarIcon::SetupExceptIcon(int count, const std::string& extraInfo, bool isDoneIconOn,
                                   lineState state) {
  // A negative count leaves the label empty, while 0 is still written as "0".
  quantity->SetText(count < 0 ? "" : std::to_string(count));
  extraLabel->SetText(extraInfo);
  doneIcon->SetActive(isDoneIconOn);
  // The tint goes to all three pictures, hidden ones included, so it does not depend on which one
  // SetIcon has chosen. Setting white again undoes an earlier tint.
  for (Image* picture : {icon.get(), roundedItemImage.get(), spineItemImage.get()})
    picture->color = isDoneIconOn ? kTaken : kWhite;
  SetLine(state);
}

void CalendarIcon::SetLine(lineState state) {
  line_ = state;
  line->node().SetActive(state != lineState::OFF);
  // With OFF the old sprite stays on the hidden image; it is replaced before the line shows again.
  if (state != lineState::OFF) line->sprite = state == lineState::GREEN ? greenLine : orangeLine;
}

// ---- The records ----

std::vector<RewardBoxData> Calendar_View::ReadBoxes(JsonView rewards) {
  std::vector<RewardBoxData> boxes;
  for (int day = 1;; ++day) {
    const JsonView box = rewards[std::to_string(day)];
    // The first gap ends the list even if later keys exist: with "1", "2" and "4" the result has
    // two boxes. Because of this, the box of day n is always at index n - 1.
    if (!box) break;
    boxes.emplace_back().Setup(box);
  }
  return boxes;
}

Calendar_View::CalendarData Calendar_View::CalendarData::FromJson(JsonView json) {
  CalendarData data{.year = json["year"].Int(), .month = json["month"].Int(), .today = json["today"].Int()};
  data.loginedDay = json["loginedDate"].Ints();
  for (const JsonView run : json["continuousList"].Items()) data.continuousDailyList.push_back(run.Ints());
  // Pairs each reward with the day taken from its ID, because the grid matches its cells against
  // plain day numbers in loginedDay and continuousDailyList.
  for (const RewardData& reward : Rewards(json["dailyReward"]))
    data.dateRewardDict.emplace_back(RewardData::GetIDFromDayID(reward.id), reward);
  data.rewardedSevenDayCount = json["sevenRewardedCount"].Int();
  data.sevenDayRewardList = Rewards(json["monthlyReward"]["seven"]);
  data.maxMonthlyTarget = json["monthlyReward"]["month"]["count"].Int();
  data.monthlyReward = RewardData::FromJson(json["monthlyReward"]["month"]["reward"]);
  data.receivedRewardList = Rewards(json["rewardList"]);
  // The -1 defaults matter: ApplyToday reads -1 as "no new value" and leaves that currency alone,
  // whereas a default of 0 would be passed on to the menu as a balance.
  data.newDiamond = json["newDiamond"].Int(-1);
  data.newCoin = json["newCoin"].Int(-1);
  data.newDust = json["newDust"].Int(-1);
  data.newSilverCoin = json["newSilverCoin"].Int(-1);
  data.hasBonusLogin = json.Has("bonusLoginData");
  LogDebug("[Calendar_View] hasBonusLogin {}", data.hasBonusLogin);
  if (data.hasBonusLogin) {
    const JsonView bonus = json["bonusLoginData"];
    // This flag depends on bonusLoginData being present too, so whenever it is true the title,
    // dates and boxes that the panel needs have been read as well.
    data.hasGetBonusLogin = json.Has("todayClaimBonusData");
    data.bonusLoginData = {.title = bonus["title"].String(),
                           .startDateString = bonus["startDate"].String(),
                           .endDateString = bonus["endDate"].String(),
                           .rewardList = ReadBoxes(bonus["rewards"]),
                           .receivedDayList = json["receivedBonusData"].Strings()};
    if (data.hasGetBonusLogin) data.bonusLoginData.todayReward.Setup(json["todayClaimBonusData"]);
  }
  return data;
}

Calendar_View::CalendarData Calendar_View::CalendarData::CreateDummy() {
  CalendarData data{.year = 2019, .month = 11, .today = 30};
  for (const auto& [from, to] : {std::pair{1, 6}, {8, 10}, {12, 26}, {28, 30}})
    for (int day = from; day <= to; ++day) data.loginedDay.push_back(day);
  std::mt19937 random(std::random_device{}());
  for (int day = 1; day <= 30; ++day) {
    // The ID has the form yyyymmdd, so day 30 becomes 20191130.
    const RewardData reward{.id = 20191100 + day,
                            .itemType = static_cast<ItemType>(std::uniform_int_distribution(1, 4)(random)),
                            .quantity = std::uniform_int_distribution(1, 100)(random)};
    data.dateRewardDict.emplace_back(day, reward);
  }
  data.sevenDayRewardList.assign(3, RewardData{.itemType = ItemType::Diamond, .quantity = 300});
  data.maxMonthlyTarget = 25;
  data.monthlyReward = {.itemType = ItemType::Diamond, .quantity = 1000};
  data.continuousDailyList = {{29, 30}};
  return data;
}

// ---- The view ----

void Calendar_View::Describe(Binder& binder) {
  FIELDS(backButton, backButtonRoot, backButtonCanvasGroup, black, contentCanvasGroup, dailyIcon, dailyBar,
         dailyProgressLabel, monthlyIcon, monthlyBar, monthlyProgressLabel, contentRoot, monthLabel, blocker,
         MaxContinuousDailyTarget);
}

// A refused claim still completes the opening, so that the view can say so and close, and whatever waits
// for it goes on.
void Calendar_View::PreSetup(Action onComplete) {
  // With no manager, neither data_ nor claimFailed_ is set, and Setup takes the dummy month.
  // onComplete must still be called, or the opening would never go on.
  if (!GameSparksManager::instance) {
    if (onComplete) onComplete();
    return;
  }
  GameSparksManager::instance->ClaimLogin({this, [this, onComplete](bool success, JsonView reply) {
                                             if (success) {
                                               data_ = CalendarData::FromJson(reply);
                                             } else {
                                               LogWarning("ClaimLogin FAIL!!!! Pop Dialog Please?");
                                               claimFailed_ = true;
                                               failure_ = GameSparksManager::GetResultMessage(
                                                   reply, Translate("MainScene/Calendar_ClaimFailed_Text"));
                                             }
                                             if (onComplete) onComplete();
                                           }});
}

void Calendar_View::Setup(const std::any& parameter) {
  // The pointer form of any_cast gives null instead of throwing when the parameter is empty or
  // holds another type, so a view opened without a link keeps _popupLink empty.
  if (const auto* link = std::any_cast<std::string>(&parameter)) _popupLink = *link;
  backButton->onClick.Add(this, &Calendar_View::OnBackButtonClick);
  // Registered ahead of the early return below, so the removal in Dismiss has its counterpart on
  // the refused path too.
  BackButtonManager::AddListenerToInstance(this);
  // data_ is still empty here, so nothing below may run. The view leaves an undrawn calendar
  // behind the notice, and AfterShow closes it.
  if (claimFailed_) {
    blocker->SetActive(false);
    PopupManager::instance->ShowNotice(failure_, {}, Translate("MainScene/Notice_Text"));
    return;
  }
  if (!data_) data_ = CalendarData::CreateDummy();
  const CalendarData& data = *data_;
  SetupDateReward(data.month, data.dateRewardDict, data.continuousDailyList);

  // The number of seven-day rewards already taken is also the index of the next one. With 1 of 3
  // taken and a current run of 4 days, the icon shows the second reward with "1/3" and the bar
  // shows "4/7".
  const int rewarded = data.rewardedSevenDayCount;
  const int sevens = std::ssize(data.sevenDayRewardList);
  if (rewarded < sevens) {
    const int run = data.continuousDailyList.empty() ? 0 : std::ssize(data.continuousDailyList.back());
    SetupDailyReward(data.sevenDayRewardList[rewarded], run, kWeek, rewarded, sevens);
  } else if (sevens > 0) {
    // Everything is taken: the last reward stays on display with a full bar, and equal totals,
    // such as 3/3, mark it as done.
    SetupDailyReward(data.sevenDayRewardList.back(), kWeek, kWeek, sevens, sevens);
  } else {
    // With no seven-day rewards at all, the icon is hidden and the empty reward passed next is
    // never seen; the bar reads "0/7".
    dailyIcon->node().SetActive(false);
    SetupDailyReward({}, 0, kWeek, 0, 0);
  }
  // Logins beyond the target are cut off, so 27 days against a target of 25 read "25/25" and the
  // bar cannot pass 1.
  SetupMonthlyReward(data.monthlyReward, std::min<int>(std::ssize(data.loginedDay), data.maxMonthlyTarget),
                     data.maxMonthlyTarget);

  if (MainSceneMgr::instance && data.hasGetBonusLogin) {
    const BonusLoginData& bonus = data.bonusLoginData;
    // The day's rewards wait for the panel's dismissal. WhileAlive ties the callback to this view,
    // since the panel belongs to the main menu and not to the calendar. The return that follows
    // keeps ShowTodayReward from running twice, which would add the cards and items a second time.
    MainSceneMgr::instance->ShowBonusLoginPanel(
        bonus.title, bonus.rewardList, bonus.todayReward, std::ssize(bonus.receivedDayList),
        bonus.startDateString, bonus.endDateString, WhileAlive(this, [this] { ShowTodayReward(); }));
    return;
  }
  ShowTodayReward();
}

// Builds the line colours by day first, then makes one cell per reward in the order given. It also
// reads loginedDay from data_, so data_ must be set before the call.
void Calendar_View::SetupDateReward(int month, const std::vector<std::pair<int, RewardData>>& rewardDataDict,
                                    const std::vector<std::vector<int>>& continuousDailyList) {
  monthLabel->SetText(GetMonthText(month));
  std::map<int, CalendarIcon::lineState> lines;
  for (size_t at = 0; at < continuousDailyList.size(); ++at) {
    const std::vector<int>& run = continuousDailyList[at];
    // A single day is not a streak and gets no line.
    if (run.size() < 2) continue;
    // Only the last run can still be open, and not once it has reached exactly 7 days. Given
    // {1..7} and {9, 10}, days 1 to 7 turn orange and 9 and 10 green; if {1..7} were the last run,
    // it would still be orange.
    const bool isOpenRun = at + 1 == continuousDailyList.size() && run.size() != kWeek;
    for (const int day : run)
      lines[day] = isOpenRun ? CalendarIcon::lineState::GREEN : CalendarIcon::lineState::ORANGE;
  }
  const std::vector<int>& logged = data_->loginedDay;
  for (const auto& [day, reward] : rewardDataDict) {
    const auto state = lines.contains(day) ? lines.at(day) : CalendarIcon::lineState::OFF;
    CalendarIcon::Create(contentRoot)
        ->Setup(reward, std::to_string(day), std::ranges::count(logged, day) > 0, state);
  }
}

void Calendar_View::SetupDailyReward(const RewardData& dailyReward, int currentCount, int currentMax,
                                     int totalCount, int totalMax) {
  // The two pairs of numbers differ: the total pair goes on the icon and decides whether it is
  // done, the current pair drives the bar. The test on totalMax keeps 0/0 from counting as done.
  dailyIcon->Setup(dailyReward, fmt::format("{}/{}", totalCount, totalMax),
                   totalCount == totalMax && totalMax > 0, CalendarIcon::lineState::OFF);
  dailyBar->SetPrecentage(currentMax > 0 ? std::min(1.f, static_cast<float>(currentCount) / currentMax) : 0);
  dailyProgressLabel->SetText(fmt::format("{}/{}", currentCount, currentMax));
}

// A target of 0 shows an empty bar.
void Calendar_View::SetupMonthlyReward(const RewardData& monthlyReward, int currentCount, int currentMax) {
  monthlyIcon->Setup(monthlyReward, "", false, CalendarIcon::lineState::OFF);
  monthlyBar->SetPrecentage(currentMax > 0 ? static_cast<float>(currentCount) / currentMax : 0);
  monthlyProgressLabel->SetText(fmt::format("{}/{}", currentCount, currentMax));
}

// The day's rewards count at once, and their popup comes by itself a moment later, over the calendar or over
// the menu if the player has closed the calendar meanwhile: nothing covers the calendar while it waits.
void Calendar_View::ShowTodayReward() {
  blocker->SetActive(false);
  // An empty list ends the step before ApplyToday, so the new currency values are not passed on
  // either.
  if (data_->receivedRewardList.empty()) return;
  ApplyToday();
  ViewController::RunAfterSeconds(
      [layer = ViewController::PopupLayerOr(node()), rewards = data_->receivedRewardList] {
        Pointer::Get().WhenFree([layer, rewards] {
          // Time has passed since the layer was looked up, so it is tested again before use.
          if (layer) ShowRewardBanner(layer, rewards);
        });
      },
      kBannerDelay);
}

void Calendar_View::ApplyToday() {
  const CalendarData& data = *data_;
  if (const Ref<MainSceneMgr> menu = MainSceneMgr::instance) {
    if (data.newDiamond != -1) menu->UpdateDiamond(data.newDiamond, true);
    if (data.newCoin != -1) menu->UpdateCoin(data.newCoin, true);
    if (data.newDust != -1) menu->UpdateDust(data.newDust, true);
    if (data.newSilverCoin != -1) menu->UpdateSilverCoin(data.newSilverCoin);
  }
  // Cards and other items are added by quantity, so this must run once per claim. Currencies are
  // skipped because their new values came separately and were handled above.
  for (const RewardData& reward : data.receivedRewardList) {
    if (reward.itemType == ItemType::Card) {
      GameSaveManager::instance->AddOwnCard(reward.itemInfo, reward.quantity);
    } else if (!IsCurrency(reward.itemType)) {
      GameSaveManager::instance->playerProfile.AddOwnedItem(reward.itemType, reward.itemID, reward.quantity);
    }
  }
}

void Calendar_View::ShowRewardBanner(Ref<Node> parent, const std::vector<RewardData>& rewardList) {
  const Ref<GiftReceivePopup> popup = GiftReceivePopup::Create(std::move(parent));
  popup->ComesUnasked();
  popup->Setup(rewardList);
}

std::string Calendar_View::GetMonthText(int month) {
  // November, for example, looks up "MainScene/Reward_month_11_text".
  return Translate(fmt::format("MainScene/Reward_month_{}_text", month));
}

void Calendar_View::Show(Action onComplete) {
  if (MainSceneMgr::instance) MainSceneMgr::instance->OpenGiftboxAnim();
  backButtonCanvasGroup->alpha = 0;
  backButtonCanvasGroup->FadeTo(1, kFadeSeconds);
  black->SetAlpha(0);
  black->FadeTo(1, kFadeSeconds);
  contentCanvasGroup->alpha = 0;
  contentCanvasGroup->FadeTo(1, kFadeSeconds).Delay(kContentDelay).OnComplete(this, [onComplete] {
    if (onComplete) onComplete();
  });
}

// After a refused claim there is nothing to show: it closes as soon as it has opened.
void Calendar_View::AfterShow() {
  if (claimFailed_) ViewController::ClosePopupView(viewIdentifier);
}

void Calendar_View::OnBackButtonClick() {
  ViewController::ClosePopupView(viewIdentifier);
  if (MainSceneMgr::instance) MainSceneMgr::instance->OnBackButtonClick();
}

// The listener goes first and the blocker comes on before the fades. The announcement from
// _popupLink opens when the content has faded, just before onComplete is called.
void Calendar_View::Dismiss(Action onComplete, ViewIdentifier next) {
  if (MainSceneMgr::instance) MainSceneMgr::instance->CloseGiftboxAnim();
  BackButtonManager::RemoveListenerToInstance(this);
  blocker->SetActive(true);
  backButtonCanvasGroup->FadeTo(0, kFadeSeconds);
  black->FadeTo(0, kFadeSeconds);
  contentCanvasGroup->FadeTo(0, kFadeSeconds).Delay(kContentDelay).OnComplete(this, [this, onComplete] {
    if (!_popupLink.empty()) ViewController::ShowPopupView(ViewIdentifier::Announcement_View, _popupLink);
    if (onComplete) onComplete();
  });
}

}  // namespace gemward
