#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/motion/tween.h"
#include "engine/scene/component.h"
#include "game/menus/rewards/missions/milestone_cell.h"
#include "game/menus/rewards/missions/mission_records.h"

namespace gemward {

class CanvasGroup;

// The player-level and rank milestones, on two lists of the profile view that lie one behind the other. The
// view gives it the cache's containers, places it, and answers its two hooks.
class MilestoneTab : public Component {
 public:
  using MilestoneType = MilestoneCell::Type;
  using RewardsAction = MilestoneCell::RewardsAction;

  static constexpr float milestoneCellHeightInScroll = 360;
  static constexpr float kSwapSeconds = .5f;

  void Describe(Binder& binder) override;

  // Builds both lists from the containers, which it keeps, and brings the player-level list forward.
  void Setup(const ProfileMissions::Paramenter& parameter);
  void SetupMilestone();
  void SwtichMilestone(MilestoneType type);
  void GoToMilestone(MilestoneType milestoneType, int cellIndex);

  void OnClaim_PlayerLevel(int id);
  void OnClaim_Ranking(int id);
  void API_ClaimMilestone(MilestoneType type, const std::vector<int>& idList,
                          std::function<void(MilestoneType, std::vector<RewardData>)> onFinish);
  void OnClaimed(MilestoneType type, const std::vector<RewardData>& rewardDataList);

  RewardsAction showRewardDetailPopup;
  std::function<void()> onNoticesChanged;

  MilestoneType currentMilestone = MilestoneType::PlayerLevel;
  std::map<int, Ref<MilestoneCell>> playerLevelCellDict;
  std::map<int, Ref<MilestoneCell>> rankingCellDict;
  std::vector<int> canClaimPlayerLV_IDList;
  std::vector<int> canClaimRanking_IDList;

 private:
  int BuildList(MilestoneType type, int playerValue);

  Ref<Node> playerLevelList;
  Ref<Node> rankingList;
  Ref<Node> playerLevelContent;
  Ref<Node> rankingContent;
  Ref<CanvasGroup> playerLevelGroup;
  Ref<CanvasGroup> rankingGroup;
  Ref<Node> milestoneFrontRefT;
  Ref<Node> milestoneBackRefT;
  Ref<Node> emptyRankText;

  ProfileMissions::Paramenter data_;
  Tween swap_;
};

}  // namespace gemward
