/*
 * Builds rows for achievements, runtime missions and daily missions, puts received ones on a
 * completed list, and sends claims to the backend. SetupChallenge rebuilds everything from the
 * containers that data_ points to; claims and coin changes then adjust single rows in place. A
 * click goes through Claim and API_ClaimChallenge, and a successful answer through
 * OnClaimedChallenge, which shows the rewards, moves the rows and notifies the view. Received ids
 * and resolved progress are written back to the shared containers, so their other users see them
 * too. For each kind, the cell map and the list of claimable ids must be kept in step.
 */
#include "game/menus/rewards/missions/challenge_tab.h"

#include <algorithm>
#include <tuple>

#include "engine/assets/binder.h"
#include "engine/widgets/scroll_view.h"
#include "game/data/common.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/rewards/gift_receive_popup.h"
#include "game/online/backend/game_sparks_manager.h"

namespace gemward {
namespace {

// Exceeded, not met: five rows do not scroll, six do.
constexpr int kLongList = 5;

std::vector<RewardData> RewardsOf(JsonView list) { return RewardData::ListFromJson(list); }

bool Contains(const std::vector<int>& ids, int id) { return std::ranges::find(ids, id) != ids.end(); }

// Newest first: the larger index, then the larger id.
void SortByIndex(std::vector<MissionData>& missions) {
  std::ranges::stable_sort(missions, std::greater{},
                           [](const MissionData& mission) { return std::tuple(mission.index, mission.id); });
}

// Destroys the nodes as well as emptying the map, so no entry is left pointing to a destroyed row.
void ClearCells(std::map<int, Ref<ChallengeCell>>& cells) {
  for (auto& [id, cell] : cells)
    if (cell) cell->node().Destroy();
  cells.clear();
}

}  // namespace

REGISTER_TYPE(ChallengeTab);

void ChallengeTab::Describe(Binder& binder) {
  FIELDS(missionList, achievementList, completedList, missionListContent, achievementListContent,
         completedListContent, missionScroll, achievementScroll, completedScroll);
}

void ChallengeTab::Setup(const ProfileMissions::Paramenter& parameter) {
  data_ = parameter;
  SetupChallenge();
}

void ChallengeTab::ResolveProgress(MissionData& mission, const std::vector<int>& received,
                                   const ProgressTable& table) {
  // A received mission counts as complete even if the table has no entry for it or a lower number.
  if (Contains(received, mission.id)) {
    mission.progress = ChallengeCell::kLargestProgress;
    return;
  }
  const auto list = table.find(mission.missionType);
  if (list == table.end() || list->second.empty()) {
    mission.progress = 0;
  } else if (IsPerSubject(mission.missionType)) {
    const auto entry = std::ranges::find(list->second, mission.info, &ProgressData::info);
    mission.progress = entry == list->second.end() ? 0 : entry->progress;
  } else {
    mission.progress = list->second.front().progress;
  }
}

ChallengeTab::RewardsAction ChallengeTab::RewardDetail() {
  // The hook is read when a row is clicked, so the view may set it after the rows are built. The
  // callback holds this tab, which must outlive its rows.
  return [this](const std::vector<RewardData>& rewards) {
    if (showRewardDetailPopup) showRewardDetailPopup(rewards);
  };
}

Ref<ChallengeCell> ChallengeTab::AddCell(const MissionData& mission, Node& content,
                                         ChallengeCell::ClaimAction claim, std::vector<int>& canClaim) {
  Ref<ChallengeCell> cell = ChallengeCell::CreateMission(content);
  // Callers filter out received missions first, hence the fixed false. The claimable id is then
  // taken from the status that Setup worked out, so the row and the list agree.
  cell->Setup(mission, false, std::move(claim), RewardDetail());
  cell->node().SetAsLastSibling();
  if (cell->claimStatus() == ChallengeCell::ClaimStatus::CanClaim) canClaim.push_back(mission.id);
  return cell;
}

void ChallengeTab::SetupChallenge() {
  // These lists are filled again below by appending, so old entries would otherwise appear twice.
  completedDataList.clear();
  canClaimAchievement_IDList.clear();
  canClaimRuntimeMission_IDList.clear();
  canClaimDailyMission_IDList.clear();

  ClearCells(achievementCellDict);
  for (MissionData& mission : *data_.achievementDataList)
    ResolveProgress(mission, *data_.receivedAchievementList, *data_.achievementProgressDict);
  // Copied after the progress is resolved, so the copy carries it; sorting the copy leaves the
  // order of the shared list alone.
  std::vector<MissionData> achievements = *data_.achievementDataList;
  SortByIndex(achievements);
  // Sorts on a yes or no: unfinished achievements come first, reached ones after. Being stable, it
  // keeps the order from SortByIndex within both groups.
  std::ranges::stable_sort(achievements, {},
                           [](const MissionData& mission) { return mission.progress >= mission.maxCount; });
  for (const MissionData& mission : achievements) {
    // Received missions get no entry in the cell map; their rows are built at the end, on the
    // completed list.
    if (Contains(*data_.receivedAchievementList, mission.id)) {
      completedDataList.push_back(mission);
      continue;
    }
    achievementCellDict[mission.id] = AddCell(
        mission, *achievementListContent, [this](int id) { OnClaim_Achievement(id); },
        canClaimAchievement_IDList);
  }

  ClearCells(runtimeMissionCellDict);
  // Runtime missions skip ResolveProgress and use the progress already in their records.
  std::vector<MissionData> runtime = *data_.runtimeMissionDataList;
  SortByIndex(runtime);
  for (const MissionData& mission : runtime) {
    if (Contains(*data_.receivedRuntimeMissionList, mission.id)) {
      completedDataList.push_back(mission);
      continue;
    }
    runtimeMissionCellDict[mission.id] = AddCell(
        mission, *missionListContent, [this](int id) { OnClaim_RuntimeMission(id); },
        canClaimRuntimeMission_IDList);
  }

  ClearCells(dailyMissionCellDict);
  for (MissionData& mission : *data_.dailyMissionDataList)
    ResolveProgress(mission, *data_.receivedDailyMissionList, *data_.dailyMissionProgressDict);
  std::vector<MissionData> daily = *data_.dailyMissionDataList;
  SortByIndex(daily);
  for (const MissionData& mission : daily) {
    if (Contains(*data_.receivedDailyMissionList, mission.id)) {
      completedDataList.push_back(mission);
      continue;
    }
    // Daily rows go to the same content node as the runtime rows, after them.
    dailyMissionCellDict[mission.id] = AddCell(
        mission, *missionListContent, [this](int id) { OnClaim_DailyMission(id); },
        canClaimDailyMission_IDList);
  }

  // Comes last because the three passes above collect completedDataList: achievements, then
  // runtime missions, then daily ones.
  for (const Ref<ChallengeCell>& cell : completedCellList)
    if (cell) cell->node().Destroy();
  completedCellList.clear();
  for (const MissionData& mission : completedDataList) {
    Ref<ChallengeCell> cell = ChallengeCell::CreateMission(completedListContent);
    // Without a claim action a click can only open the reward detail.
    cell->Setup(mission, true, {}, RewardDetail());
    MoveToCompleted(cell);
  }
  // Forgets the last balance, so that the sync below cannot skip the newly built rows as
  // unchanged.
  syncedCoins_ = -1;
  SyncOwnedCoins();
}

void ChallengeTab::SwitchChallengeSubTag(ChallengeType toTag) {
  // Set before Notify, so that the hook can already read the new tab.
  currentChallengeMenu = toTag;
  Notify();
  // Runtime missions share this list, shown under DailyMission. Passing RuntimeMission would match
  // none of the three lines and hide every list.
  missionList->SetActive(toTag == ChallengeType::DailyMission);
  achievementList->SetActive(toTag == ChallengeType::Achievement);
  completedList->SetActive(toTag == ChallengeType::Completed);
  // The newest are at the bottom of a long list.
  const auto toBottom = [](const Ref<ScrollView>& scroll) {
    if (scroll) scroll->SetValue(0);
  };
  if (toTag == ChallengeType::Achievement && std::ssize(achievementCellDict) > kLongList)
    toBottom(achievementScroll);
  if (toTag == ChallengeType::DailyMission && std::ssize(dailyMissionCellDict) > kLongList)
    toBottom(missionScroll);
  if (toTag == ChallengeType::Completed && std::ssize(completedCellList) > kLongList)
    toBottom(completedScroll);
}

void ChallengeTab::MoveToCompleted(Ref<ChallengeCell> cell) {
  Node& node = cell->node();
  node.SetParent(completedListContent);
  node.SetAsLastSibling();
  // Scale and depth are relative to the parent, so they are reset after the row has moved to its
  // new one.
  node.localScale = Vec3(1);
  Vec3 position = node.localPosition();
  position.z = 0;
  node.SetLocalPosition(position);
  completedCellList.push_back(std::move(cell));
}

void ChallengeTab::Claim(ChallengeType type, int id) {
  API_ClaimChallenge(type, {id}, [this](ChallengeType claimed, const std::vector<RewardData>& rewards) {
    OnClaimedChallenge(claimed, rewards);
  });
}

// onFinish runs only after a successful answer. A refusal is logged, and without a backend or for
// Completed nothing is sent, so callers must not wait for it.
void ChallengeTab::API_ClaimChallenge(ChallengeType type, const std::vector<int>& idList,
                                      std::function<void(ChallengeType, std::vector<RewardData>)> onFinish) {
  if (!GameSparksManager::instance) return;
  GameSparksManager& backend = *GameSparksManager::instance;
  GameSparksManager::DataDone done{this, [type, onFinish = std::move(onFinish)](bool success, JsonView data) {
                                     if (!success) return ProfileMissions::LogRefusal(data);
                                     onFinish(type, RewardsOf(data["rewardList"]));
                                   }};
  switch (type) {
    case ChallengeType::DailyMission: return backend.ClaimDailyMission(idList, std::move(done));
    case ChallengeType::RuntimeMission: return backend.ClaimRuntimeMission(idList, std::move(done));
    case ChallengeType::Achievement: return backend.ClaimAchievement(idList, std::move(done));
    case ChallengeType::Completed: return;
  }
}

void ChallengeTab::API_ClaimRuntimeAndDailyMission(
    const std::vector<int>& dailyIdList, const std::vector<int>& runTimeIdList,
    std::function<void(std::vector<RewardData>, std::vector<RewardData>)> onFinish) {
  if (!GameSparksManager::instance) return;
  GameSparksManager::instance->ClaimRuntimeAndDailyMission(
      dailyIdList, runTimeIdList, {this, [onFinish = std::move(onFinish)](bool success, JsonView data) {
                                     if (!success) return ProfileMissions::LogRefusal(data);
                                     // The answer keeps daily and runtime rewards apart, so that
                                     // each set of ids is later removed from its own lists.
                                     onFinish(RewardsOf(data["rewardList"]),
                                              RewardsOf(data["runtimeRewardList"]));
                                   }});
}

// Returns references to this tab's members and the shared received list, so writes through it take
// effect there. Completed also falls to the achievement case; MarkClaimed turns it away before
// calling.
ChallengeTab::Kind ChallengeTab::KindOf(ChallengeType type) {
  switch (type) {
    case ChallengeType::DailyMission:
      return {dailyMissionCellDict, canClaimDailyMission_IDList, *data_.receivedDailyMissionList};
    case ChallengeType::RuntimeMission:
      return {runtimeMissionCellDict, canClaimRuntimeMission_IDList, *data_.receivedRuntimeMissionList};
    default: return {achievementCellDict, canClaimAchievement_IDList, *data_.receivedAchievementList};
  }
}

void ChallengeTab::ShowReceived(const std::vector<RewardData>& rewards) {
  if (rewards.empty()) return;
  // Comes first, since the sync below reads the balance from the profile.
  Common::UpdateLocalData(rewards);
  SyncOwnedCoins();
  GiftReceivePopup::Create(node())->Setup(rewards);
}

// Does nothing before Setup has supplied the lists. It does not notify the view; the claim
// handlers do that once, after their last change.
void ChallengeTab::SyncOwnedCoins() {
  if (!GameSaveManager::instance || !data_.achievementDataList) return;
  const int coins = GameSaveManager::instance->playerProfile.playerCoin;
  // Stores the new balance and compares the old one in one step: 500 after 500 stops here, 650
  // after 500 goes on.
  if (std::exchange(syncedCoins_, coins) == coins) return;
  SyncOwnedCoins(ChallengeType::Achievement, *data_.achievementDataList, *data_.achievementProgressDict,
                 coins);
  SyncOwnedCoins(ChallengeType::DailyMission, *data_.dailyMissionDataList, *data_.dailyMissionProgressDict,
                 coins);
}

// The table and the cache's records take the balance too, for the menu's badge and the next visit.
void ChallengeTab::SyncOwnedCoins(ChallengeType type, std::vector<MissionData>& missions,
                                  ProgressTable& table, int coins) {
  if (const auto list = table.find(MissionType::CurrencyAmount); list != table.end())
    for (ProgressData& entry : list->second) entry.progress = coins;
  Kind kind = KindOf(type);
  for (MissionData& mission : missions) {
    if (mission.missionType != MissionType::CurrencyAmount) continue;
    const auto cell = kind.cells.find(mission.id);
    // Claimed missions have no row in the map, so their recorded progress stays as it was.
    if (cell == kind.cells.end() || !cell->second) continue;
    mission.progress = coins;
    // The full setup is repeated because a new balance can change the claim state as well as the
    // bar.
    cell->second->Setup(
        mission, false, [this, type](int id) { Claim(type, id); }, RewardDetail());
    // Erased before it may be added again, so the id is listed at most once. If the balance drops
    // from 1000 to 400 with a target of 500, it leaves the list.
    std::erase(kind.canClaim, mission.id);
    if (cell->second->claimStatus() == ChallengeCell::ClaimStatus::CanClaim)
      kind.canClaim.push_back(mission.id);
  }
}

void ChallengeTab::MarkClaimed(ChallengeType type, const std::vector<RewardData>& rewards) {
  if (type == ChallengeType::Completed) return;
  Kind kind = KindOf(type);
  for (const int id : ProfileMissions::ClaimedIds(rewards)) {
    if (const auto cell = kind.cells.find(id); cell != kind.cells.end()) {
      if (cell->second) {
        cell->second->SetupClaimStatus(ChallengeCell::ClaimStatus::Claimed, {}, RewardDetail());
        // Moved before the entry is erased: the completed list then holds its own reference to the
        // row.
        MoveToCompleted(cell->second);
      }
      kind.cells.erase(cell);
    }
    // Recorded even if no row was found, so the next SetupChallenge puts the mission on the
    // completed list.
    kind.received.push_back(id);
    std::erase(kind.canClaim, id);
  }
}

void ChallengeTab::OnClaimedChallenge(ChallengeType type, const std::vector<RewardData>& rewardDataList) {
  // The coin sync inside may set up the row just claimed as claimable again; MarkClaimed runs
  // after it and settles the state.
  ShowReceived(rewardDataList);
  MarkClaimed(type, rewardDataList);
  Notify();
}

void ChallengeTab::OnClaimedRuntimeAndDailyMission(
    const std::vector<RewardData>& dailyMissionRewardDataList,
    const std::vector<RewardData>& runtimeMissionRewardDataList) {
  // Joined so that both kinds share one update of the local data and one popup; the separate lists
  // are still needed for marking.
  std::vector<RewardData> all = dailyMissionRewardDataList;
  all.insert(all.end(), runtimeMissionRewardDataList.begin(), runtimeMissionRewardDataList.end());
  ShowReceived(all);
  MarkClaimed(ChallengeType::DailyMission, dailyMissionRewardDataList);
  MarkClaimed(ChallengeType::RuntimeMission, runtimeMissionRewardDataList);
  Notify();
}

void ChallengeTab::Notify() {
  if (onNoticesChanged) onNoticesChanged();
}

}  // namespace gemward
