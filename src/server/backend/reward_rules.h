#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/json.h"
#include "net/missions.h"

namespace gemward::server {

struct Reward;
struct Rules;

// A group of rewards with the picture that stands for it; for a box, iconType 99 and its number as iconID.
struct RewardBox {
  int iconType = 0;
  std::string iconID;
  std::vector<Reward> rewards;
};

// A gift that every account may receive once, until it expires.
struct GiftRule {
  int id = 0;
  std::string contentKey;
  std::string description;
  // In seconds since 1970; 0 never.
  int64_t expire = 0;
  std::vector<Reward> rewards;
};

// The month's login rewards: one for each day of the month, one for each run of seven days in a row, and one
// for logging in on enough days.
struct CalendarRule {
  // By day of the month, from the 1st; a month longer than the list takes its last. Empty, there is no
  // calendar.
  std::vector<Reward> daily;
  std::vector<Reward> seven;
  int monthlyCount = 0;
  std::vector<Reward> monthly;
};

// A period in which each day of login earns the next box.
struct BonusEvent {
  int id = 0;
  std::string title;
  // Server days written yyyymmdd, both included.
  int startDate = 0;
  int endDate = 0;
  std::vector<RewardBox> days;
};

struct MissionRule {
  int id = 0;
  net::MissionType type = net::MissionType::None;
  std::string info;
  int count = 0;
  std::string desc;
  int index = 0;
  // For a time-limited mission, in seconds since 1970: it counts in [start, end).
  int64_t start = 0;
  int64_t end = 0;
  std::vector<Reward> rewards;
};

struct MilestoneRule {
  int id = 0;
  int from = 0;
  int to = 0;
  std::vector<Reward> rewards;
};

struct TrackStep {
  int id = 0;
  int exp = 0;
  RewardBox box;
};

// What each ranked season's experience track offers.
struct TrackRule {
  std::string nameKey;
  int resetCost = 0;
  std::vector<TrackStep> steps;
};

struct RewardRules {
  std::vector<GiftRule> gifts;
  // Lets a developer's client forget the gifts received. Never on for players.
  bool allowClearGifts = false;
  CalendarRule calendar;
  std::vector<BonusEvent> bonusEvents;
  std::vector<MissionRule> achievements;
  std::vector<MissionRule> dailyMissions;
  std::vector<MissionRule> runtimeMissions;
  std::vector<MilestoneRule> levelMilestones;
  std::vector<MilestoneRule> rankMilestones;
  TrackRule track;
};

// From the files "gifts", "login_calendar", "missions", "milestones" and "season_track"; each may be absent.
// Throws, naming the key, when one is malformed.
RewardRules ReadRewardRules(const Rules& rules, JsonView files);

}  // namespace gemward::server
