/*
 * Turns the backend's mission and milestone replies into records held in shared containers. A
 * fetch checks that a backend exists, clears the containers it was handed, sends its request and
 * returns; the reply later appends to those same containers and then runs one of the two
 * callbacks. The records build themselves from JSON, while progress goes into a table keyed by
 * mission type, which the target test reads afterwards. One cached set of containers is made on
 * first use and lasts until it is dumped.
 */
#include "game/menus/rewards/missions/mission_records.h"

#include <algorithm>
#include <charconv>

#include "base/log.h"

#include "engine/core/per_app.h"
#include "game/online/backend/game_sparks_manager.h"

namespace gemward {
namespace {

// Empty until GetInstance first needs it. Dump drops the cache object, but containers whose shared
// pointers were copied out of it live on with their holders.
PerApp<std::shared_ptr<RuntimeData>> cache;

// Appends without clearing, so emptying the vector is the caller's job. Building in place with
// emplace_back lets the records keep their JSON constructors explicit.
template <class Record>
void AppendRecords(JsonView list, std::vector<Record>& records) {
  for (const JsonView element : list.Items()) records.emplace_back(element);
}

void AppendIds(JsonView list, std::vector<int>& ids) {
  for (const JsonView element : list.Items()) ids.push_back(element.Int());
}

// Sends one fetch, and runs `fill` on a successful reply. The containers were cleared before.
void Fetch(void (GameSparksManager::*request)(GameSparksManager::DataDone),
           std::function<void(JsonView)> fill, ProfileMissions::Callback onComplete,
           ProfileMissions::Callback onFail) {
  // Dereferenced without a test, so every fetcher has to get past NoBackend before it comes here.
  GameSparksManager& backend = *GameSparksManager::instance;
  (backend.*request)({&backend, [fill = std::move(fill), onComplete = std::move(onComplete),
                                 onFail = std::move(onFail)](bool success, JsonView data) {
                        // A failed reply fills nothing and does not bring back what the fetcher
                        // cleared.
                        if (!success) {
                          if (onFail) onFail();
                          return;
                        }
                        fill(data);
                        // Runs after `fill`, so the callback can already read the new contents.
                        if (onComplete) onComplete();
                      }});
}

// True means that the failure has already been reported through `onFail`, and the caller just
// returns. The fetchers ask before they clear, so without a backend the containers keep their old
// contents.
bool NoBackend(const ProfileMissions::Callback& onFail) {
  if (GameSparksManager::instance) return false;
  if (onFail) onFail();
  return true;
}

}  // namespace

// The target `maxCount` comes from the key "count". The end time is read from "endTime" where that
// key exists, even if "expire" is there too.
MissionData::MissionData(JsonView json)
    : id(json["id"].Int()),
      info(json["info"].String()),
      missionType(static_cast<MissionType>(json["missionType"].Int())),
      progress(json["progress"].Int()),
      maxCount(json["count"].Int()),
      desc(json["desc"].String()),
      index(json["index"].Int()),
      startTime(json["start"].Long(-1)),
      endTime(json.Has("endTime") ? json["endTime"].Long(-1) : json["expire"].Long(-1)),
      rewards(ProfileMissions::ReadItems(json["item"])) {}

MilestoneData::MilestoneData(JsonView json)
    : id(json["id"].Int()),
      from(json["from"].Int()),
      to(json["to"].Int()),
      rewards(ProfileMissions::ReadItems(json["item"])) {}

RuntimeData& RuntimeData::GetInstance() {
  // A reference to the cache's own slot, so that the assignment below is kept for the next call.
  std::shared_ptr<RuntimeData>& instance = *cache;
  if (!instance) instance = std::make_shared<RuntimeData>();
  return *instance;
}

// References obtained from GetInstance earlier must not be used after this.
void RuntimeData::Dump() { cache->reset(); }

// Searches the result so far instead of sorting, which keeps the order: rewards for ids 7, 7, 3, 7
// give 7, 3.
std::vector<int> ProfileMissions::ClaimedIds(const std::vector<RewardData>& rewards) {
  std::vector<int> ids;
  for (const RewardData& reward : rewards)
    if (std::ranges::find(ids, reward.id) == ids.end()) ids.push_back(reward.id);
  return ids;
}

void ProfileMissions::LogRefusal(JsonView reply) {
  const JsonView error = reply["ERROR"];
  LogWarning("Fail...{}: {}", error["code"].Int(), error["reason"].String());
}

// Accepts three shapes: nothing gives no rewards, an object with "itemID" is a single reward, and
// the rest is read as a list.
std::vector<RewardData> ProfileMissions::ReadItems(JsonView item) {
  if (!item) return {};
  if (item.IsObject() && item.Has("itemID")) return {RewardData::FromJson(item)};
  return RewardData::ListFromJson(item);
}

void ProfileMissions::ReadProgress(JsonView object, ProgressTable& table) {
  for (const auto& [key, entries] : object.Entries()) {
    int type = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), type);
    // The whole key must be a number that fits an int: "12" is taken as type 12, while "12a" and
    // an empty key are skipped.
    if (error != std::errc() || end != key.data() + key.size()) continue;
    std::vector<ProgressData>& list = table[static_cast<MissionType>(type)];
    // An entry replaces what the table held for its type. Types that the object does not name keep
    // their old lists.
    list.clear();
    for (const JsonView entry : entries.Items()) {
      const ProgressData& read = list.emplace_back(entry["info"].String(), entry["progress"].Int());
      LogDebug("[PlayerProfile_View] progress {}: {}", read.info, read.progress);
    }
  }
}

void ProfileMissions::API_GetMilestoneData(Shared<std::vector<MilestoneData>> playerLevelDataList,
                                           Shared<std::vector<MilestoneData>> rankingDataList,
                                           Shared<std::vector<int>> receivedPlayerLevelMilestone,
                                           Shared<std::vector<int>> receivedRankMilestone,
                                           Callback onComplete, Callback onFail) {
  if (NoBackend(onFail)) return;
  playerLevelDataList->clear();
  rankingDataList->clear();
  receivedPlayerLevelMilestone->clear();
  receivedRankMilestone->clear();
  // The lambda copies the shared pointers, so the containers stay alive until the reply even if
  // the caller has let go of them.
  Fetch(
      &GameSparksManager::GetMilestoneData,
      [=](JsonView data) {
        AppendRecords(data["playerLevel"], *playerLevelDataList);
        AppendRecords(data["rank"], *rankingDataList);
        AppendIds(data["receivedPlayerLevelMilestone"], *receivedPlayerLevelMilestone);
        AppendIds(data["receivedRankMilestone"], *receivedRankMilestone);
      },
      std::move(onComplete), std::move(onFail));
}

void ProfileMissions::API_GetAchievementData(Shared<std::vector<MissionData>> achievementDataList,
                                             Shared<std::vector<int>> receivedAchievementList,
                                             Shared<ProgressTable> achievementProgressDict,
                                             Callback onComplete, Callback onFail) {
  if (NoBackend(onFail)) return;
  achievementDataList->clear();
  receivedAchievementList->clear();
  achievementProgressDict->clear();
  Fetch(
      &GameSparksManager::GetChallenge_Achievement,
      [=](JsonView data) {
        AppendRecords(data["achievement"], *achievementDataList);
        AppendIds(data["receivedAchievement"], *receivedAchievementList);
        // Both this reply and the daily one call their table "progress", but each fills its own
        // dictionary, so a mission type found in both keeps separate counts.
        ReadProgress(data["progress"], *achievementProgressDict);
      },
      std::move(onComplete), std::move(onFail));
}

void ProfileMissions::API_GetDailyMissionData(Shared<std::vector<MissionData>> missionDataList,
                                              Shared<std::vector<int>> receivedDailyMissionList,
                                              Shared<ProgressTable> dailyMissionProgressDict,
                                              Callback onComplete, Callback onFail) {
  if (NoBackend(onFail)) return;
  missionDataList->clear();
  receivedDailyMissionList->clear();
  dailyMissionProgressDict->clear();
  Fetch(
      &GameSparksManager::GetChallenge_DailyMission,
      [=](JsonView data) {
        AppendRecords(data["dailyMission"], *missionDataList);
        AppendIds(data["receivedDailyMission"], *receivedDailyMissionList);
        ReadProgress(data["progress"], *dailyMissionProgressDict);
      },
      std::move(onComplete), std::move(onFail));
}

// Takes no progress table: the progress of these missions is the one that each record reads for
// itself.
void ProfileMissions::API_GetRuntimeMissionData(Shared<std::vector<MissionData>> missionDataList,
                                                Shared<std::vector<int>> receivedRuntimeMissionList,
                                                Callback onComplete, Callback onFail) {
  if (NoBackend(onFail)) return;
  missionDataList->clear();
  receivedRuntimeMissionList->clear();
  Fetch(
      &GameSparksManager::GetChallenge_RuntimeMission,
      [=](JsonView data) {
        AppendRecords(data["mission"], *missionDataList);
        AppendIds(data["receivedRuntimeMission"], *receivedRuntimeMissionList);
      },
      std::move(onComplete), std::move(onFail));
}

bool ProfileMissions::HasProgressReachMaxCount(const MissionData& achievementData,
                                               const ProgressTable& progressDict) {
  // A lookup that adds nothing to the table; a type that is missing or has no entries counts as
  // not reached.
  const auto list = progressDict.find(achievementData.missionType);
  if (list == progressDict.end() || list->second.empty()) return false;
  // For types without a subject the first entry alone decides, and `info` is ignored. Reaching the
  // target exactly is enough: progress 5 of 5 is true.
  if (!IsPerSubject(achievementData.missionType))
    return list->second.front().progress >= achievementData.maxCount;
  // With entries A at 3 and B at 10 and a target of 10, a mission whose `info` is B is reached,
  // one for A is not, and one for C finds no entry and is not either.
  const auto entry = std::ranges::find(list->second, achievementData.info, &ProgressData::info);
  return entry != list->second.end() && entry->progress >= achievementData.maxCount;
}

}  // namespace gemward
