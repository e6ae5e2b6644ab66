/*
 * Declares the calendar view, its grid cell and the plain data that passes between them. A claim's
 * JSON reply becomes a CalendarData, which the view keeps in data_ and spreads over CalendarIcon
 * cells and two progress bars. The view's overrides are called in the order PreSetup, Setup, Show,
 * AfterShow and later Dismiss, and the Setup... helpers expect data_ to be filled.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "game/data/items/reward_data.h"
#include "game/ui/popups/back_button_manager.h"
#include "game/ui/views/view.h"

namespace gemward {

class Button;
class CanvasGroup;
class Image;
class NoiseBarScaler;
class Text;

// One reward of the calendar: a day of the grid, or a track's reward.
class CalendarIcon : public Component {
 public:
  // State of the line on a day's cell: GREEN for the latest run while it is not 7 days long,
  // ORANGE for other runs, OFF for days outside any run of two or more.
  enum class lineState { OFF = 0, GREEN = 1, ORANGE = 2 };

  static Ref<CalendarIcon> Create(Ref<Node> parent);

  void Describe(Binder& binder) override;

  void Setup(const RewardData& data, const std::string& extraInfo, bool isDoneIconOn, lineState line);
  void Setup(ItemType itemType, int count, const std::string& extraInfo, bool isDoneIconOn, lineState line);
  void SetIcon(ItemType itemType, int cardID, bool isManyDiamond);
  // Sets everything but the picture itself, though it does tint the picture when the reward is
  // done. A negative count hides the number.
  void SetupExceptIcon(int count, const std::string& extraInfo, bool isDoneIconOn, lineState line);
  void SetLine(lineState line);

  bool isDone() const;

 private:
  // icon, roundedItem and spineItem are alternatives; SetIcon shows one and hides the other two.
  Ref<Image> icon;
  Ref<Text> quantity;
  Ref<Text> extraLabel;
  Ref<Node> doneIcon;
  Ref<Image> line;
  Ref<Node> roundedItem;
  Ref<Image> roundedItemImage;
  Ref<Node> spineItem;
  Ref<Image> spineItemImage;
  Sprite greenLine;
  Sprite orangeLine;
  int ManyDiamondCount = 0;
  lineState line_ = lineState::OFF;
};

// The month's login rewards. Opening it claims the day's login; the day's rewards follow, after the
// bonus-login panel when the claim also earned an event's box.
class Calendar_View : public View, public IBackButtonFunction {
 public:
  struct BonusLoginData {
    std::string title;
    std::string startDateString;
    std::string endDateString;
    std::vector<RewardBoxData> rewardList;
    RewardBoxData todayReward;
    // The main menu's panel gets just the size of this list, as the number of boxes received.
    std::vector<std::string> receivedDayList;
  };

  struct CalendarData {
    static CalendarData FromJson(JsonView json);
    static CalendarData CreateDummy();

    int year = 0;
    int month = 0;
    int today = 0;
    std::vector<int> loginedDay;
    // Runs of consecutive login days, oldest first as the view reads them: the last entry is taken
    // as the current run.
    std::vector<std::vector<int>> continuousDailyList;
    // In the order of the reply.
    std::vector<std::pair<int, RewardData>> dateRewardDict;
    // Also the index of the next reward in sevenDayRewardList; once it reaches that list's size,
    // all are taken.
    int rewardedSevenDayCount = 0;
    std::vector<RewardData> sevenDayRewardList;
    int maxMonthlyTarget = 0;
    RewardData monthlyReward;
    std::vector<RewardData> receivedRewardList;
    // -1 means the reply brought no new value, so the menu's figure is left alone.
    int newDiamond = -1, newCoin = -1, newDust = -1, newSilverCoin = -1;
    bool hasBonusLogin = false;
    // True when this very claim earned a box; bonusLoginData.todayReward is filled only then.
    bool hasGetBonusLogin = false;
    BonusLoginData bonusLoginData;
  };

  // Boxes under the keys "1", "2", ... up to the first that is missing.
  static std::vector<RewardBoxData> ReadBoxes(JsonView rewards);

  void Describe(Binder& binder) override;

  void PreSetup(Action onComplete) override;
  void Setup(const std::any& parameter) override;
  void Show(Action onComplete) override;
  void AfterShow() override;
  void Dismiss(Action onComplete, ViewIdentifier next) override;
  void OnBackButtonClick() override;

  void SetupDateReward(int month, const std::vector<std::pair<int, RewardData>>& rewardDataDict,
                       const std::vector<std::vector<int>>& continuousDailyList);
  void SetupDailyReward(const RewardData& dailyReward, int currentCount, int currentMax, int totalCount,
                        int totalMax);
  void SetupMonthlyReward(const RewardData& monthlyReward, int currentCount, int currentMax);
  // Releases the blocker and books the day's rewards, so it should run once per opening.
  void ShowTodayReward();
  // The popup of what the player has received, under `parent`, which comes by itself.
  static void ShowRewardBanner(Ref<Node> parent, const std::vector<RewardData>& rewardList);
  static std::string GetMonthText(int month);

  const std::optional<CalendarData>& data() const { return data_; }

 private:
  void ApplyToday();

  Ref<Button> backButton;
  Ref<Node> backButtonRoot;
  Ref<CanvasGroup> backButtonCanvasGroup;
  Ref<Image> black;
  Ref<CanvasGroup> contentCanvasGroup;
  Ref<CalendarIcon> dailyIcon;
  Ref<NoiseBarScaler> dailyBar;
  Ref<Text> dailyProgressLabel;
  Ref<CalendarIcon> monthlyIcon;
  Ref<NoiseBarScaler> monthlyBar;
  Ref<Text> monthlyProgressLabel;
  Ref<Node> contentRoot;
  Ref<Text> monthLabel;
  Ref<Node> blocker;
  // Empty until a claim succeeds or Setup falls back to the dummy month; it stays empty after a
  // refused claim.
  std::optional<CalendarData> data_;
  std::map<std::string, RewardData> receivedRewardDict;
  int MaxContinuousDailyTarget = 7;
  // When not empty, it is handed to the announcement view that opens after this one has faded out.
  std::string _popupLink;
  // Set by PreSetup together with failure_; it makes Setup show the notice instead of the calendar
  // and AfterShow close the view.
  bool claimFailed_ = false;
  std::string failure_;
};

}  // namespace gemward
