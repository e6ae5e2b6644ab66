#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/json.h"
#include "game/data/items/reward_data.h"
#include "net/missions.h"

namespace gemward {

using net::MissionType;

// Whose progress is held per champion or per list of stories, and matched by the mission's `info`.
constexpr bool IsPerSubject(MissionType type) {
  return type == MissionType::ChampBattleCount || type == MissionType::ChampWinCount ||
         type == MissionType::CompleteStory;
}

// A daily mission, a time-limited mission or an achievement, as the backend describes it.
struct MissionData {
  MissionData() = default;
  explicit MissionData(JsonView json);

  int id = 0;
  std::string info;
  MissionType missionType = MissionType::None;
  // The backend's for a time-limited mission; resolved from the progress table for the others.
  int progress = 0;
  int maxCount = 0;
  std::string desc;
  int index = 0;
  int64_t startTime = -1;
  int64_t endTime = -1;
  std::vector<RewardData> rewards;
};

struct ProgressData {
  std::string info;
  int progress = 0;
};

// A reward for reaching a player level, or a rank.
struct MilestoneData {
  MilestoneData() = default;
  explicit MilestoneData(JsonView json);

  int id = 0;
  int from = 0;
  int to = 0;
  std::vector<RewardData> rewards;
};

using ProgressTable = std::map<MissionType, std::vector<ProgressData>>;

template <class T>
using Shared = std::shared_ptr<T>;

// The containers of everything the missions and milestones show. Copies share them, so that a fetch clears
// and refills them in place for every holder, and a claim made in one holder is seen by all.
struct MissionContainers {
  Shared<std::vector<MilestoneData>> playerLevelDataList = std::make_shared<std::vector<MilestoneData>>();
  Shared<std::vector<MilestoneData>> rankingDataList = std::make_shared<std::vector<MilestoneData>>();
  Shared<std::vector<MissionData>> dailyMissionDataList = std::make_shared<std::vector<MissionData>>();
  Shared<std::vector<MissionData>> runtimeMissionDataList = std::make_shared<std::vector<MissionData>>();
  Shared<std::vector<MissionData>> achievementDataList = std::make_shared<std::vector<MissionData>>();
  Shared<std::vector<int>> receivedPlayerLevelMilestone = std::make_shared<std::vector<int>>();
  Shared<std::vector<int>> receivedRankMilestone = std::make_shared<std::vector<int>>();
  Shared<std::vector<int>> receivedDailyMissionList = std::make_shared<std::vector<int>>();
  Shared<std::vector<int>> receivedRuntimeMissionList = std::make_shared<std::vector<int>>();
  Shared<std::vector<int>> receivedAchievementList = std::make_shared<std::vector<int>>();
  Shared<ProgressTable> achievementProgressDict = std::make_shared<ProgressTable>();
  Shared<ProgressTable> dailyMissionProgressDict = std::make_shared<ProgressTable>();
};

// The cache that the main menu fills after its daily checks, and that the profile view is opened with.
class RuntimeData : public MissionContainers {
 public:
  static RuntimeData& GetInstance();
  // The next GetInstance makes a new, empty cache.
  static void Dump();
};

// The fetchers of the missions and milestones, and the test for a reached target. The profile view opens with
// a `Paramenter` whose containers are the cache's own.
class ProfileMissions {
 public:
  using Paramenter = MissionContainers;
  using Callback = std::function<void()>;

  // Each clears the containers that it is given at once, and fills them when the reply comes.
  static void API_GetMilestoneData(Shared<std::vector<MilestoneData>> playerLevelDataList,
                                   Shared<std::vector<MilestoneData>> rankingDataList,
                                   Shared<std::vector<int>> receivedPlayerLevelMilestone,
                                   Shared<std::vector<int>> receivedRankMilestone, Callback onComplete = {},
                                   Callback onFail = {});
  static void API_GetAchievementData(Shared<std::vector<MissionData>> achievementDataList,
                                     Shared<std::vector<int>> receivedAchievementList,
                                     Shared<ProgressTable> achievementProgressDict, Callback onComplete = {},
                                     Callback onFail = {});
  static void API_GetDailyMissionData(Shared<std::vector<MissionData>> missionDataList,
                                      Shared<std::vector<int>> receivedDailyMissionList,
                                      Shared<ProgressTable> dailyMissionProgressDict,
                                      Callback onComplete = {}, Callback onFail = {});
  static void API_GetRuntimeMissionData(Shared<std::vector<MissionData>> missionDataList,
                                        Shared<std::vector<int>> receivedRuntimeMissionList,
                                        Callback onComplete = {}, Callback onFail = {});

  // Whether the table shows the mission's target reached.
  static bool HasProgressReachMaxCount(const MissionData& achievementData, const ProgressTable& progressDict);

  // Readers of the reply's parts, which the fetchers use.
  static void ReadProgress(JsonView object, ProgressTable& table);
  static std::vector<RewardData> ReadItems(JsonView item);

  // What the tabs make of a claim's reply: the ids of the missions or milestones that the rewards are for,
  // each once, in the order of their first reward; and the log line of a refusal.
  static std::vector<int> ClaimedIds(const std::vector<RewardData>& rewards);
  static void LogRefusal(JsonView reply);
};

}  // namespace gemward
