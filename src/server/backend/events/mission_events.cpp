// Achievements, daily and time-limited missions, and the milestones of player level and rank. Progress is
// counted here from what the server settles; a claim names ids, and pays only what has been reached.

#include <algorithm>
#include <map>

#include "server/backend/events/reward_events.h"

namespace gemward::server {
namespace {

using enum net::MissionType;

// Day 0 stands for the whole life of the account: CountMatch adds each count to it as well as to
// today, so a mission without a window reads one running total instead of adding up days. A real
// server day must never have this number.
constexpr int64_t kAllTime = 0;
constexpr std::string_view kNotReached = "MainScene/Mission_NotReached_Text";
constexpr std::string_view kAlreadyClaimed = "MainScene/Mission_Claimed_Text";

enum class List { Achievement, Daily, Runtime };

// The server days that a mission counts over.
struct Span {
  // Both ends are included, so a daily mission has today as first and last. Only first decides
  // whether the span is all-time.
  int64_t first = kAllTime;
  int64_t last = kAllTime;
  bool isAllTime() const { return first == kAllTime; }
};

// The result is never empty: a text without the separator, even an empty one, comes back as a
// single part. That is why StoriesWon can read parts[0] unchecked. "a||b" gives three parts, the
// middle one empty.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

// How many of the stories, each "id|difficulty", have been won; a difficulty is the story's level.
int StoriesWon(EventContext& event, const std::string& info) {
  int won = 0;
  for (const std::string& entry : Split(info, ',')) {
    const std::vector<std::string> parts = Split(entry, '|');
    // A missing difficulty, a zero or a text that is not a number counts as level 1: "s1|3" asks
    // for level 3, while "s1" and "s1|0" ask for level 1.
    const int level = parts.size() > 1 ? std::max(std::atoi(parts[1].c_str()), 1) : 1;
    if (event.accounts.HasWon(event.account.id, parts[0], level)) ++won;
  }
  return won;
}

// The span matters only to logins and to counts of matches. Streaks and coins are read as they
// stand now, so their progress can fall again before the mission is claimed, whichever list it is
// in.
int ProgressOf(EventContext& event, const MissionRule& mission, Span span) {
  const Account& account = event.account;
  RewardStore& store = event.rewards;
  switch (mission.type) {
    case LoginCount:
      return span.isAllTime() ? store.LoginDayCount(account.id)
                              : std::ssize(store.LoginDays(account.id, span.first, span.last));
    // The all-time number comes from the account's own counter; the store is asked only for a
    // range of days.
    case BattleCount:
      if (span.isAllTime()) return account.battleCount;
      return store.CountOf(account.id, span.first, span.last, mission.type, "");
    case WinCount:
      if (span.isAllTime()) return account.winCount;
      return store.CountOf(account.id, span.first, span.last, mission.type, "");
    case ChampBattleCount:
    case ChampWinCount:
    case CausalWinCount:
    // The mission's info is passed as the subject of the count and has to fit what CountMatch
    // writes: a champion id for the two champion types, an empty text for casual and ranked wins.
    case RankWinCount: return store.CountOf(account.id, span.first, span.last, mission.type, mission.info);
    // SettleMatch keeps one streak for ranked matches and one for the other modes that count.
    // AnyWinStreak runs across both and lives in the store.
    case WinStreak: return account.winStreak;
    case RankWinStreak: return account.rankWinStreak;
    case AnyWinStreak: return store.CountOf(account.id, kAllTime, kAllTime, AnyWinStreak, "");
    case CurrencyAmount: return account.coins;
    case CompleteStory: return StoriesWon(event, mission.info);
    // A type with no case here stays at 0, so its missions cannot be claimed while their count is
    // above 0.
    default: return 0;
  }
}

struct Listing {
  // A reference into the rules, not a copy: a Listing must not outlive them.
  const std::vector<MissionRule>& missions;
  ClaimKind kind;
  // Part of the key under which a claim is recorded. With 0 an id can be claimed once for good;
  // with the day's number a daily mission can be claimed again the next day.
  int64_t period;
  Span span;
};

Listing ListingOf(EventContext& event, List list) {
  const RewardRules& rules = *event.rules.rewards;
  const int64_t today = event.rules.DayAt(Seconds(event.now)).number;
  switch (list) {
    case List::Achievement: return {rules.achievements, ClaimKind::Achievement, 0, {}};
    case List::Daily: return {rules.dailyMissions, ClaimKind::DailyMission, today, {today, today}};
    // The span stays all-time here because each time-limited mission has its own window, which
    // Progress puts in its place.
    case List::Runtime: return {rules.runtimeMissions, ClaimKind::RuntimeMission, 0, {}};
  }
  return {rules.achievements, ClaimKind::Achievement, 0, {}};
}

bool IsRunning(const EventContext& event, const MissionRule& mission) {
  const int64_t now = Seconds(event.now);
  return mission.start <= now && now < mission.end;
}

Span RuntimeSpan(const EventContext& event, const MissionRule& mission) {
  // The end is exclusive, so the last second inside the window picks the last day. If a day begins
  // at second 1000 and the mission ends at 1000, second 999 still belongs to the day before, and
  // the new day is not counted. Whole days are counted, so a match played on the first day before
  // the start counts too.
  return {event.rules.DayAt(mission.start).number, event.rules.DayAt(mission.end - 1).number};
}

int Progress(EventContext& event, const Listing& listing, List list, const MissionRule& mission) {
  return ProgressOf(event, mission, list == List::Runtime ? RuntimeSpan(event, mission) : listing.span);
}

JsonObject MissionRecord(const MissionRule& mission) {
  JsonObject record{{"id", mission.id},
                    {"info", mission.info},
                    {"missionType", static_cast<int>(mission.type)},
                    {"count", mission.count},
                    {"desc", mission.desc},
                    {"index", mission.index},
                    {"item", RewardRecords(mission.rewards, mission.id)}};
  // An end of 0 marks a mission without a window, and both times are then left out of the record.
  if (mission.end > 0) {
    record["start"] = mission.start;
    record["endTime"] = mission.end;
  }
  return record;
}

// The records, the ids claimed in their period, and for daily missions and achievements the progress table
// that the client resolves them by.
JsonObject Describe(EventContext& event, List list, std::string_view recordsKey,
                    std::string_view claimedKey) {
  const Listing listing = ListingOf(event, list);
  JsonArray records;
  JsonObject progress;
  for (const MissionRule& mission : listing.missions) {
    if (list == List::Runtime && !IsRunning(event, mission)) continue;
    JsonObject record = MissionRecord(mission);
    const int value = Progress(event, listing, list, mission);
    if (list == List::Runtime) {
      record["progress"] = value;
    } else {
      // The table is keyed by the type's number as text. emplace leaves an array that is already
      // there untouched and returns it, so later missions of the same type add to the same array.
      Json& entries =
          progress.emplace(std::to_string(static_cast<int>(mission.type)), JsonArray()).first->value();
      JsonArray& entryList = entries.get_array();
      // Missions that differ only in their count share one entry: "win 5" and "win 10" with the
      // same info have the same progress.
      const bool isKnown = std::ranges::any_of(
          entryList, [&](const Json& entry) { return JsonView(entry)["info"].String() == mission.info; });
      if (!isKnown) entryList.push_back(JsonObject{{"info", mission.info}, {"progress", value}});
    }
    records.push_back(std::move(record));
  }
  JsonObject reply{
      {recordsKey, std::move(records)},
      {claimedKey, ToJsonArray(event.rewards.ClaimedIds(event.account.id, listing.kind, listing.period))}};
  if (list != List::Runtime) reply["progress"] = std::move(progress);
  return reply;
}

// All or nothing: an id that is unknown, not running, not reached or already claimed turns the claim down.
JsonArray Claim(EventContext& event, List list, const std::vector<int>& ids) {
  const Listing listing = ListingOf(event, list);
  const int64_t today = event.rules.DayAt(Seconds(event.now)).number;
  JsonArray records;
  for (const int id : ids) {
    const auto mission = std::ranges::find(listing.missions, id, &MissionRule::id);
    if (mission == listing.missions.end() || (list == List::Runtime && !IsRunning(event, *mission)))
      throw Refusal("unknown mission");
    if (Progress(event, listing, list, *mission) < mission->count) throw Refusal("not reached", kNotReached);
    // Recording comes before paying, and its result decides whether to pay. An id named twice in
    // one request is therefore refused the second time.
    if (!event.rewards.Claim(event.account.id, listing.kind, listing.period, id, today))
      throw Refusal("already claimed", kAlreadyClaimed);
    PayRewards(event, mission->rewards, id, records);
  }
  return records;
}

JsonObject ClaimOne(EventContext& event, List list) {
  const std::vector<int> ids = ClaimedIds(event, "IDLIST");
  if (ids.empty()) throw Refusal("nothing to claim");
  return {{"rewardList", Claim(event, list, ids)}};
}

JsonObject GetAchievements(EventContext& event) {
  return Describe(event, List::Achievement, "achievement", "receivedAchievement");
}
JsonObject GetDailyMissions(EventContext& event) {
  return Describe(event, List::Daily, "dailyMission", "receivedDailyMission");
}
JsonObject GetRuntimeMissions(EventContext& event) {
  return Describe(event, List::Runtime, "mission", "receivedRuntimeMission");
}
JsonObject ClaimAchievements(EventContext& event) { return ClaimOne(event, List::Achievement); }
JsonObject ClaimDailyMissions(EventContext& event) { return ClaimOne(event, List::Daily); }
JsonObject ClaimRuntimeMissions(EventContext& event) { return ClaimOne(event, List::Runtime); }

JsonObject ClaimBothMissions(EventContext& event) {
  const std::vector<int> daily = ClaimedIds(event, "IDLIST");
  const std::vector<int> runtime = ClaimedIds(event, "RUNTIMEIDLIST");
  // One of the two lists may be empty and then gives an empty reward list. A refusal in the
  // time-limited list also turns down the daily ones.
  if (daily.empty() && runtime.empty()) throw Refusal("nothing to claim");
  JsonArray dailyRewards = Claim(event, List::Daily, daily);
  return {{"rewardList", std::move(dailyRewards)},
          {"runtimeRewardList", Claim(event, List::Runtime, runtime)}};
}

// The rank number that a score has reached, from 1.
int RankReached(const Rules& rules, int score) {
  // Counting needs no particular order of the ranks. With ranks at 0, 100 and 300, a score of 150
  // has reached two, so the rank is 2. A score below every rank still gives 1.
  const auto reached =
      std::ranges::count_if(rules.ranks, [score](const Rank& rank) { return rank.score <= score; });
  return std::max(static_cast<int>(reached), 1);
}

JsonArray MilestoneRecords(const std::vector<MilestoneRule>& milestones) {
  JsonArray records;
  for (const MilestoneRule& milestone : milestones)
    records.push_back(JsonObject{{"id", milestone.id},
                                 {"from", milestone.from},
                                 {"to", milestone.to},
                                 {"item", RewardRecords(milestone.rewards, milestone.id)}});
  return records;
}

JsonObject GetMilestones(EventContext& event) {
  const RewardRules& rules = *event.rules.rewards;
  const int account = event.account.id;
  return {
      {"playerLevel", MilestoneRecords(rules.levelMilestones)},
      {"rank", MilestoneRecords(rules.rankMilestones)},
      {"receivedPlayerLevelMilestone",
       ToJsonArray(event.rewards.ClaimedIds(account, ClaimKind::LevelMilestone, 0))},
      {"receivedRankMilestone", ToJsonArray(event.rewards.ClaimedIds(account, ClaimKind::RankMilestone, 0))}};
}

JsonObject ClaimMilestones(EventContext& event, bool isLevel) {
  const std::vector<int> ids = ClaimedIds(event, "IDLIST");
  if (ids.empty()) throw Refusal("nothing to claim");
  const RewardRules& rules = *event.rules.rewards;
  const std::vector<MilestoneRule>& milestones = isLevel ? rules.levelMilestones : rules.rankMilestones;
  // Rank goes by the highest score, so losing points does not take a reached milestone away.
  // CarrySeason lowers that highest score when a new season is carried in.
  const int reached = isLevel ? event.rules.LevelAt(event.account.exp)
                              : RankReached(event.rules, event.account.highestRankScore);
  // Level and rank milestones are claimed under separate kinds, so the same id may appear in both
  // lists. The period is 0, so a new season does not open rank milestones again.
  const ClaimKind kind = isLevel ? ClaimKind::LevelMilestone : ClaimKind::RankMilestone;
  JsonArray records;
  for (const int id : ids) {
    const auto milestone = std::ranges::find(milestones, id, &MilestoneRule::id);
    if (milestone == milestones.end()) throw Refusal("unknown milestone");
    // A milestone is reached at its upper end: one from 4 to 5 needs 5.
    if (reached < milestone->to) throw Refusal("not reached", kNotReached);
    if (!event.rewards.Claim(event.account.id, kind, 0, id, event.rules.DayAt(Seconds(event.now)).number))
      throw Refusal("already claimed", kAlreadyClaimed);
    PayRewards(event, milestone->rewards, id, records);
  }
  return {{"rewardList", std::move(records)}};
}

JsonObject ClaimLevelMilestones(EventContext& event) { return ClaimMilestones(event, true); }
JsonObject ClaimRankMilestones(EventContext& event) { return ClaimMilestones(event, false); }

constexpr EventEntry kEvents[] = {
    {"GET_MILESTONE_DATA", GetMilestones},
    {"CLAIM_MILESTONE_PLAYERLEVEL", ClaimLevelMilestones},
    {"CLAIM_MILESTONE_RANKING", ClaimRankMilestones},
    {"GET_ACHIEVEMENT", GetAchievements},
    {"GET_DAILY_MISSION", GetDailyMissions},
    {"GET_RUNTIME_MISSION", GetRuntimeMissions},
    {"CLAIM_ACHIEVEMENT", ClaimAchievements},
    {"CLAIM_DAILYMISSION", ClaimDailyMissions},
    {"CLAIM_RUNTIME_MISSION", ClaimRuntimeMissions},
    {"CLAIM_RUNTIME_AND_DAILY_MISSION", ClaimBothMissions},
};

}  // namespace

// SettleMatch calls this once for a match that was won or lost, and not for friend matches or
// suspended ones.
void CountMatch(EventContext& event, BattleMode mode, bool isWin, const std::string& championId) {
  const int account = event.account.id;
  const int64_t today = event.rules.DayAt(Seconds(event.now)).number;
  // The id comes from the client. One that the rules do not know is dropped, so it creates no
  // counts of its own, while the match still counts for the other types.
  const std::string champion = event.rules.championIds.contains(championId) ? championId : "";
  // Every count is written twice, for all time and for today. A ranked win with a known champion
  // adds five counts to each, ten in all.
  for (const int64_t day : {kAllTime, today}) {
    const auto count = [&](net::MissionType type, const std::string& subject = "") {
      event.rewards.Count(account, day, type, subject, 1);
    };
    count(BattleCount);
    if (!champion.empty()) count(ChampBattleCount, champion);
    // A loss skips only the win counts of this day; the other day and the streak below still have
    // to be updated.
    if (!isWin) continue;
    count(WinCount);
    if (!champion.empty()) count(ChampWinCount, champion);
    if (mode == BattleMode::Casual) count(CausalWinCount);
    if (mode == BattleMode::Ranking) count(RankWinCount);
  }
  // Count adds to what is stored, so a loss clears the streak by adding its negative: at 3, a win
  // adds 1 and makes 4, a loss adds -3 and makes 0. The current value must be read first.
  const int streak = event.rewards.CountOf(account, kAllTime, kAllTime, AnyWinStreak, "");
  event.rewards.Count(account, kAllTime, AnyWinStreak, "", isWin ? 1 : -streak);
}

std::span<const EventEntry> MissionEvents() { return kEvents; }

}  // namespace gemward::server
