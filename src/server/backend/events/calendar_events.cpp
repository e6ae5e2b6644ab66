// The daily login: the first visit of a day, the month's login calendar with its seven-day and monthly
// rewards, and bonus-login events. Each counts by the server's day.

#include <algorithm>

#include "server/backend/events/reward_events.h"

namespace gemward::server {
namespace {

// Counts login days and pays what they earn. CheckFirstLogin notes the day and tells the client
// what is waiting, but pays nothing; ClaimLogin notes the day too, pays through PayCalendar and
// AddBonus, and then builds the reply from the state after payment. Claims in event.rewards are
// what keep a reward from being paid twice, so a claim is recorded before its payment.
// GetBonusLogin reaches the same AddBonus without the calendar.
constexpr int kRunLength = 7;

// Turns the running day numbers of the store into days of the current month and back into dates.
// If day 20000 is the 15th of a month with 30 days, first is 19986 and last is 20015, and
// DayOfMonth(20000) gives 14 + 1 = 15.
struct Month {
  ServerDay today;
  int64_t first = 0;
  // Must stay declared after first, because members are initialized in the order of declaration
  // and last is computed from first.
  int64_t last = 0;

  explicit Month(const ServerDay& day)
      : today(day), first(day.number - (day.dayOfMonth - 1)), last(first + day.daysInMonth - 1) {}
  int DayOfMonth(int64_t day) const { return static_cast<int>(day - first) + 1; }
  int Yyyymmdd(int dayOfMonth) const { return today.Yyyymm() * 100 + dayOfMonth; }
};

// Runs of days in a row, each at most a week long: the eighth day in a row starts a new run.
std::vector<std::vector<int>> RunsOf(const Month& month, const std::vector<int64_t>& days) {
  std::vector<std::vector<int>> runs;
  for (size_t at = 0; at < days.size(); ++at) {
    // Needs the days in ascending order without repeats. Logins on days 1 to 8 and on day 10 give
    // the runs 1 to 7, 8, and 10. The test for at > 0 comes first, since at the start there is
    // neither an earlier day nor a last run to look at.
    const bool continues = at > 0 && days[at] == days[at - 1] + 1 && runs.back().size() < kRunLength;
    if (!continues) runs.emplace_back();
    runs.back().push_back(month.DayOfMonth(days[at]));
  }
  return runs;
}

// Day 1 is entry 0, and days beyond the table repeat its last entry: with 28 entries, day 31 gets
// entry 27. The table must not be empty, or size() - 1 would wrap around; ClaimLogin checks this
// first.
const Reward& DailyReward(const CalendarRule& calendar, int dayOfMonth) {
  return calendar.daily[std::min<size_t>(dayOfMonth - 1, calendar.daily.size() - 1)];
}

// Both end dates belong to the event. When events overlap, the first in the rules' order wins, and
// null means that none is running.
const BonusEvent* RunningEvent(const EventContext& event, const ServerDay& today) {
  for (const BonusEvent& bonus : event.rules.rewards->bonusEvents)
    if (bonus.startDate <= today.Yyyymmdd() && today.Yyyymmdd() <= bonus.endDate) return &bonus;
  return nullptr;
}

// The second value of a claim is the day it was made, so one box a day is due until there are as
// many claims as boxes. Boxes follow the number of claims and not the calendar, so a missed day
// skips none.
bool IsBonusDue(EventContext& event, const BonusEvent& bonus, const ServerDay& today) {
  const auto claims = event.rewards.Claims(event.account.id, ClaimKind::BonusDay, bonus.id);
  const bool claimedToday =
      std::ranges::any_of(claims, [&](const auto& claim) { return claim.second == today.number; });
  return !claimedToday && claims.size() < bonus.days.size();
}

// The event as the panel reads it, with today's box when it is granted now; each box pays once, on the first
// login of a day that asks for it.
void AddBonus(EventContext& event, const ServerDay& today, JsonObject& reply) {
  const BonusEvent* bonus = RunningEvent(event, today);
  if (!bonus) return;
  JsonObject boxes;
  // Keys start at "1", like the claim ids that "receivedBonusData" lists.
  for (size_t day = 0; day < bonus->days.size(); ++day)
    boxes[std::to_string(day + 1)] = BoxRecord(bonus->days[day]);
  reply["bonusLoginData"] = JsonObject{{"title", bonus->title},
                                       {"startDate", std::to_string(bonus->startDate)},
                                       {"endDate", std::to_string(bonus->endDate)},
                                       {"rewards", std::move(boxes)}};
  // The days received before this reply: a box given earlier today is one of them.
  JsonArray before;
  for (const auto& claim : event.rewards.Claims(event.account.id, ClaimKind::BonusDay, bonus->id))
    before.push_back(Json(std::to_string(claim.first)));

  if (IsBonusDue(event, *bonus, today)) {
    // With two boxes received, the third is due: id 3, at index 2. IsBonusDue has made sure that
    // fewer boxes are claimed than exist, which keeps the index in range.
    const int id = static_cast<int>(before.size()) + 1;
    event.rewards.Claim(event.account.id, ClaimKind::BonusDay, bonus->id, id, today.number);
    const RewardBox& box = bonus->days[id - 1];
    JsonArray granted;
    PayRewards(event, box.rewards, id, granted);
    reply["todayClaimBonusData"] =
        JsonObject{{"icon", JsonObject{{"iconType", box.iconType}, {"iconID", box.iconID}}},
                   {"reward", std::move(granted)}};
  }
  reply["receivedBonusData"] = std::move(before);
}

// The first login of the day is the one before the day's calendar reward has been claimed.
JsonObject CheckFirstLogin(EventContext& event) {
  const ServerDay today = event.rules.DayAt(Seconds(event.now));
  // The day counts towards runs and the monthly total even if the player never goes on to claim.
  event.rewards.AddLoginDay(event.account.id, today.number);
  const bool isFirst =
      !event.rewards.IsClaimed(event.account.id, ClaimKind::CalendarDay, today.Yyyymm(), today.dayOfMonth);
  JsonObject reply{{"firstLogin", isFirst}};
  if (isFirst) {
    const Json record(event.rules.announcement);
    const JsonView announcement(record);
    if (announcement.Has("links")) reply["links"] = announcement["links"].json();
    if (announcement.Has("link")) reply["link"] = announcement["link"].json();
  }
  if (const BonusEvent* bonus = RunningEvent(event, today)) {
    reply["HaveBonusLogin"] = true;
    reply["HaveBonusGet"] = IsBonusDue(event, *bonus, today);
  } else {
    reply["HaveBonusLogin"] = false;
  }
  return reply;
}

void PayCalendar(EventContext& event, const Month& month, const std::vector<std::vector<int>>& runs,
                 int loginDays, JsonArray& records) {
  const CalendarRule& calendar = event.rules.rewards->calendar;
  const int account = event.account.id;
  const ServerDay& today = month.today;
  // Claiming both tests and records the day. A second request on the same day ends here, which
  // also keeps the seven-day reward below from being paid again for the same run.
  if (!event.rewards.Claim(account, ClaimKind::CalendarDay, today.Yyyymm(), today.dayOfMonth, today.number))
    return;
  PayRewards(event, {DailyReward(calendar, today.dayOfMonth)}, today.Yyyymmdd(), records);

  const int sevens = event.rewards.ClaimCount(account, ClaimKind::SevenDays, today.Yyyymm());
  // A last run of exactly seven days is one that today completes. Logins on days 1 to 7 pay
  // seven[0] on day 7; day 8 opens a run of one, and day 14 pays seven[1]. The number already paid
  // this month is the next index, and it stops at the end of the table.
  if (!runs.empty() && runs.back().size() == kRunLength && sevens < std::ssize(calendar.seven)) {
    event.rewards.Claim(account, ClaimKind::SevenDays, today.Yyyymm(), sevens + 1, today.number);
    PayRewards(event, {calendar.seven[sevens]}, today.Yyyymmdd(), records);
  }
  // The claim must stay last in the condition: made earlier, it would use up the month's reward
  // before enough days were reached. A count of 0 switches the reward off.
  if (calendar.monthlyCount > 0 && loginDays >= calendar.monthlyCount &&
      event.rewards.Claim(account, ClaimKind::Month, today.Yyyymm(), 1, today.number))
    PayRewards(event, calendar.monthly, today.Yyyymmdd(), records);
}

JsonObject ClaimLogin(EventContext& event) {
  const CalendarRule& calendar = event.rules.rewards->calendar;
  if (calendar.daily.empty()) throw Refusal("no calendar");
  const Account& account = event.account;
  const Month month(event.rules.DayAt(Seconds(event.now)));
  // Before the days are read, so that today is among them. Reading only this month's days also
  // means that a run does not carry over from the month before.
  event.rewards.AddLoginDay(account.id, month.today.number);
  const std::vector<int64_t> days = event.rewards.LoginDays(account.id, month.first, month.last);
  const std::vector<std::vector<int>> runs = RunsOf(month, days);

  JsonArray granted;
  // Payment comes before the reply is filled, so the seven-day count and the balances below
  // include it. On a repeated request this adds nothing to the list.
  PayCalendar(event, month, runs, static_cast<int>(days.size()), granted);

  JsonObject reply;
  AddBonus(event, month.today, reply);
  JsonArray logged;
  for (const int64_t day : days) logged.push_back(month.DayOfMonth(day));
  JsonArray runList;
  for (const std::vector<int>& run : runs) runList.push_back(ToJsonArray(run));
  JsonArray daily;
  // One entry for each day of this month, whatever the length of the table.
  for (int day = 1; day <= month.today.daysInMonth; ++day)
    daily.push_back(
        RewardRecord(DailyReward(calendar, day), DailyReward(calendar, day).quantity, month.Yyyymmdd(day)));
  JsonObject monthly{{"count", calendar.monthlyCount}};
  // The client is shown the first monthly reward, while PayCalendar pays the whole list.
  if (!calendar.monthly.empty())
    monthly["reward"] = RewardRecord(calendar.monthly.front(), calendar.monthly.front().quantity, 0);

  reply["year"] = month.today.year;
  reply["month"] = month.today.month;
  reply["today"] = month.today.dayOfMonth;
  reply["loginedDate"] = std::move(logged);
  reply["continuousList"] = std::move(runList);
  reply["dailyReward"] = std::move(daily);
  reply["sevenRewardedCount"] =
      event.rewards.ClaimCount(account.id, ClaimKind::SevenDays, month.today.Yyyymm());
  reply["monthlyReward"] =
      JsonObject{{"seven", RewardRecords(calendar.seven, 0)}, {"month", std::move(monthly)}};
  reply["rewardList"] = std::move(granted);
  reply["newDiamond"] = account.crystals;
  reply["newCoin"] = account.coins;
  reply["newDust"] = account.dust;
  reply["newSilverCoin"] = account.silverCoins;
  return reply;
}

// Asking also grants today's box if it is due; whichever of this and ClaimLogin comes first pays
// it. Without a running event the reply is empty.
JsonObject GetBonusLogin(EventContext& event) {
  JsonObject reply;
  AddBonus(event, event.rules.DayAt(Seconds(event.now)), reply);
  return reply;
}

constexpr EventEntry kEvents[] = {
    {"CHECK_NEW_DATE_LOGIN", CheckFirstLogin},
    {"CLAIM_LOGIN", ClaimLogin},
    {"GetBonusLoginData", GetBonusLogin},
};

}  // namespace

std::span<const EventEntry> CalendarEvents() { return kEvents; }

}  // namespace gemward::server
