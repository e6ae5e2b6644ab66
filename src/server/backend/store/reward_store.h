#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "net/missions.h"

namespace gemward::server {

class Database;

// What a reward is claimed as. The numbers are those of the database.
enum class ClaimKind {
  Gift = 1,
  Achievement = 2,
  DailyMission = 3,
  RuntimeMission = 4,
  LevelMilestone = 5,
  RankMilestone = 6,
  TrackStep = 7,
  CalendarDay = 8,
  SevenDays = 9,
  Month = 10,
  BonusDay = 11,
};

// The state behind the rewards: what each account has claimed, the days it logged in on, what its missions
// count, and its experience on each season's track. A period is a server day, a month (yyyymm), a season or
// an event; 0 for a reward that is paid once ever.
class RewardStore {
 public:
  explicit RewardStore(Database& database) : database_(database) {}

  // False when it was claimed before.
  bool Claim(int account, ClaimKind kind, int64_t period, int id, int64_t day);
  bool IsClaimed(int account, ClaimKind kind, int64_t period, int id);
  std::vector<int> ClaimedIds(int account, ClaimKind kind, int64_t period);
  // With the server day on which each was claimed, in order of id.
  std::vector<std::pair<int, int64_t>> Claims(int account, ClaimKind kind, int64_t period);
  int ClaimCount(int account, ClaimKind kind, int64_t period);
  void Forget(int account, ClaimKind kind, int64_t period);
  void ForgetAll(int account, ClaimKind kind);

  // False when the day was known.
  bool AddLoginDay(int account, int64_t day);
  // In [first, last], in order.
  std::vector<int64_t> LoginDays(int account, int64_t first, int64_t last);
  int LoginDayCount(int account);

  // Day 0 holds the counts of all time.
  void Count(int account, int64_t day, net::MissionType type, const std::string& subject, int amount);
  // The sum over [first, last] for one subject, or for every subject of the type.
  int CountOf(int account, int64_t first, int64_t last, net::MissionType type, const std::string& subject);

  int TrackExp(int account, int season);
  void SetTrackExp(int account, int season, int exp);

 private:
  Database& database_;
};

}  // namespace gemward::server
