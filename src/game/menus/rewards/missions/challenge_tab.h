#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/scene/component.h"
#include "game/menus/rewards/missions/challenge_cell.h"
#include "game/menus/rewards/missions/mission_records.h"

namespace gemward {

class ScrollView;

// The missions, the achievements and what has been claimed of them, on three lists of the profile view. The
// view gives it the cache's containers, places it, and answers its two hooks.
class ChallengeTab : public Component {
 public:
  enum class ChallengeType { DailyMission = 0, RuntimeMission = 1, Achievement = 2, Completed = 3 };
  using RewardsAction = ChallengeCell::RewardsAction;

  void Describe(Binder& binder) override;

  // Builds the lists from the containers, which it keeps.
  void Setup(const ProfileMissions::Paramenter& parameter);
  void SetupChallenge();
  void SwitchChallengeSubTag(ChallengeType toTag);
  void MoveToCompleted(Ref<ChallengeCell> cell);

  void OnClaim_Achievement(int id) { Claim(ChallengeType::Achievement, id); }
  void OnClaim_DailyMission(int id) { Claim(ChallengeType::DailyMission, id); }
  void OnClaim_RuntimeMission(int id) { Claim(ChallengeType::RuntimeMission, id); }

  void API_ClaimChallenge(ChallengeType type, const std::vector<int>& idList,
                          std::function<void(ChallengeType, std::vector<RewardData>)> onFinish);
  void OnClaimedChallenge(ChallengeType type, const std::vector<RewardData>& rewardDataList);
  void API_ClaimRuntimeAndDailyMission(
      const std::vector<int>& dailyIdList, const std::vector<int>& runTimeIdList,
      std::function<void(std::vector<RewardData>, std::vector<RewardData>)> onFinish);
  void OnClaimedRuntimeAndDailyMission(const std::vector<RewardData>& dailyMissionRewardDataList,
                                       const std::vector<RewardData>& runtimeMissionRewardDataList);

  // The missions that count the coins owned follow the balance that the profile holds, which a claim in the
  // view changes; the backend counts the same.
  void SyncOwnedCoins();

  // The view's reward detail popup; and its badges and claim-all button, after every change.
  RewardsAction showRewardDetailPopup;
  std::function<void()> onNoticesChanged;

  ChallengeType currentChallengeMenu = ChallengeType::DailyMission;
  std::map<int, Ref<ChallengeCell>> achievementCellDict;
  std::map<int, Ref<ChallengeCell>> runtimeMissionCellDict;
  std::map<int, Ref<ChallengeCell>> dailyMissionCellDict;
  std::vector<Ref<ChallengeCell>> completedCellList;
  std::vector<MissionData> completedDataList;
  std::vector<int> canClaimAchievement_IDList;
  std::vector<int> canClaimRuntimeMission_IDList;
  std::vector<int> canClaimDailyMission_IDList;

 private:
  int syncedCoins_ = -1;
  struct Kind {
    std::map<int, Ref<ChallengeCell>>& cells;
    std::vector<int>& canClaim;
    std::vector<int>& received;
  };

  Kind KindOf(ChallengeType type);
  void Claim(ChallengeType type, int id);
  void MarkClaimed(ChallengeType type, const std::vector<RewardData>& rewards);
  void ShowReceived(const std::vector<RewardData>& rewards);
  // Resolves the progress of a daily mission or an achievement into its record.
  static void ResolveProgress(MissionData& mission, const std::vector<int>& received,
                              const ProgressTable& table);
  Ref<ChallengeCell> AddCell(const MissionData& mission, Node& content, ChallengeCell::ClaimAction claim,
                             std::vector<int>& canClaim);
  RewardsAction RewardDetail();
  void Notify();
  void SyncOwnedCoins(ChallengeType type, std::vector<MissionData>& missions, ProgressTable& table,
                      int coins);

  Ref<Node> missionList;
  Ref<Node> achievementList;
  Ref<Node> completedList;
  Ref<Node> missionListContent;
  Ref<Node> achievementListContent;
  Ref<Node> completedListContent;
  Ref<ScrollView> missionScroll;
  Ref<ScrollView> achievementScroll;
  Ref<ScrollView> completedScroll;

  ProfileMissions::Paramenter data_;
};

}  // namespace gemward
