/*
 * Turns the JSON content for gifts, the login calendar, missions, milestones and the season track
 * into one RewardRules value. ReadRewardRules hands each part to its own reader, and the readers
 * share small helpers that check numbers, reward lists and ids. The first malformed record ends
 * the whole reading with an exception, so a caller gets complete rules or none. The Rules passed
 * in must already hold the cards, because card rewards are looked up there.
 */
#include "server/backend/reward_rules.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include <fmt/format.h>

#include "server/backend/rules.h"

namespace gemward::server {
namespace {

constexpr int kBoxIcon = 99;

// Being noreturn, it lets callers use a value right after the check, as ReadMissions does with
// `*type`.
[[noreturn]] void Fail(std::string_view what, std::string_view name) {
  throw std::runtime_error(fmt::format("The server's content has {} '{}'", what, name));
}

// Refuses zero, negative numbers, missing keys and values that are no int, so what is read through
// here is at least 1.
int Positive(JsonView record, std::string_view key) {
  const std::optional<int> value = record[key].AsInt();
  if (!value || *value < 1) Fail("a missing or too small", key);
  return *value;
}

// For records that make no sense without a reward. The calendar's own lists bypass this check and
// may be empty.
std::vector<Reward> RewardsOf(const Rules& rules, JsonView list, std::string_view key) {
  std::vector<Reward> rewards = ReadContentRewards(rules, list);
  if (rewards.empty()) Fail("no reward under", key);
  return rewards;
}

// Ids are unique within one list only: a daily mission and an achievement may share one.
template <class Record>
void CheckIdsOnce(const std::vector<Record>& records, std::string_view list) {
  std::set<int> ids;
  for (const Record& record : records)
    if (!ids.insert(record.id).second) Fail("an id twice in", list);
}

// Without a "box" number the icon keeps type 0 and an empty iconID.
RewardBox ReadBox(const Rules& rules, JsonView record) {
  RewardBox box{.rewards = RewardsOf(rules, record["reward"], "reward")};
  if (record.Has("box")) {
    box.iconType = kBoxIcon;
    box.iconID = std::to_string(Positive(record, "box"));
  }
  return box;
}

// `name` serves error messages only. Unless `isTimed` is set, start and end are not read and stay
// 0.
std::vector<MissionRule> ReadMissions(const Rules& rules, JsonView list, std::string_view name,
                                      bool isTimed) {
  std::vector<MissionRule> missions;
  for (const JsonView record : list.Items()) {
    const std::string typeName = record["missionType"].String();
    const std::optional<net::MissionType> type = net::MissionTypeNamed(typeName);
    if (!type) Fail("the unknown mission type", typeName);
    MissionRule& mission =
        missions.emplace_back(MissionRule{.id = Positive(record, "id"),
                                          .type = *type,
                                          .info = record["info"].String(),
                                          .count = Positive(record, "count"),
                                          .desc = record["desc"].String(),
                                          .index = record["index"].Int(),
                                          .rewards = RewardsOf(rules, record["item"], "item")});
    if (isTimed) {
      mission.start = record["start"].Long();
      mission.end = record["end"].Long();
      // The end is excluded, so equal times would leave no moment in which the mission counts.
      if (mission.end <= mission.start) Fail("a time-limited mission that never runs in", name);
    }
  }
  CheckIdsOnce(missions, name);
  return missions;
}

std::vector<MilestoneRule> ReadMilestones(const Rules& rules, JsonView list, std::string_view name) {
  std::vector<MilestoneRule> milestones;
  for (const JsonView record : list.Items()) {
    MilestoneRule& milestone =
        milestones.emplace_back(MilestoneRule{.id = Positive(record, "id"),
                                              .from = record["from"].Int(),
                                              .to = Positive(record, "to"),
                                              .rewards = RewardsOf(rules, record["item"], "item")});
    // From 0 to 5 passes, from 5 to 5 does not. Each milestone is checked by itself: gaps and
    // overlaps between them are accepted.
    if (milestone.to <= milestone.from) Fail("a milestone that ends where it starts in", name);
  }
  CheckIdsOnce(milestones, name);
  return milestones;
}

void ReadGifts(const Rules& rules, JsonView file, RewardRules& read) {
  read.allowClearGifts = file["allowClear"].Bool();
  for (const JsonView record : file["gifts"].Items()) {
    read.gifts.push_back({.id = Positive(record, "id"),
                          .contentKey = record["contentKey"].String(),
                          .description = record["description"].String(),
                          .expire = record["expire"].Long(),
                          .rewards = RewardsOf(rules, record["rewards"], "rewards")});
  }
  CheckIdsOnce(read.gifts, "gifts");
}

void ReadCalendar(const Rules& rules, JsonView file, RewardRules& read) {
  // Without the file the calendar and the bonus events both stay empty.
  if (!file) return;
  CalendarRule& calendar = read.calendar;
  calendar.daily = ReadContentRewards(rules, file["daily"]);
  calendar.seven = ReadContentRewards(rules, file["seven"]);
  calendar.monthlyCount = file["month"]["count"].Int();
  calendar.monthly = ReadContentRewards(rules, file["month"]["reward"]);
  for (const JsonView record : file["bonusEvents"].Items()) {
    BonusEvent& event = read.bonusEvents.emplace_back(BonusEvent{.id = Positive(record, "id"),
                                                                 .title = record["title"].String(),
                                                                 .startDate = Positive(record, "startDate"),
                                                                 .endDate = Positive(record, "endDate")});
    for (const JsonView day : record["days"].Items()) event.days.push_back(ReadBox(rules, day));
    // Dates written yyyymmdd compare correctly as plain numbers: 20300131 is below 20300201. Equal
    // dates pass, as an event of one day.
    if (event.days.empty() || event.endDate < event.startDate)
      Fail("a bonus event without days", event.title);
  }
  CheckIdsOnce(read.bonusEvents, "bonusEvents");
}

void ReadTrack(const Rules& rules, JsonView file, RewardRules& read) {
  read.track.nameKey = file["nameKey"].String();
  read.track.resetCost = file["resetCost"].Int();
  int below = 0;
  for (const JsonView record : file["steps"].Items()) {
    const TrackStep& step = read.track.steps.emplace_back(TrackStep{
        .id = Positive(record, "id"), .exp = Positive(record, "exp"), .box = ReadBox(rules, record)});
    // Experience must rise strictly in file order: 100 then 250 passes, 100 then 100 fails.
    // `below` starts at 0, which the first step clears because Positive gives at least 1.
    if (step.exp <= below) Fail("a step no further than the one before in", "season_track");
    below = step.exp;
  }
  CheckIdsOnce(read.track.steps, "season_track");
}

}  // namespace

RewardRules ReadRewardRules(const Rules& rules, JsonView files) {
  RewardRules read;
  ReadGifts(rules, files["gifts"], read);
  ReadCalendar(rules, files["login_calendar"], read);
  const JsonView missions = files["missions"];
  read.achievements = ReadMissions(rules, missions["achievements"], "achievements", false);
  read.dailyMissions = ReadMissions(rules, missions["daily"], "daily", false);
  read.runtimeMissions = ReadMissions(rules, missions["timeLimited"], "timeLimited", true);
  read.levelMilestones = ReadMilestones(rules, files["milestones"]["playerLevel"], "playerLevel");
  read.rankMilestones = ReadMilestones(rules, files["milestones"]["rank"], "rank");
  ReadTrack(rules, files["season_track"], read);
  return read;
}

}  // namespace gemward::server
