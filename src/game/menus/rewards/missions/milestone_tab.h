#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/routine.h"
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
  // Stands the list at the player's value: its window's lower edge `cellIndex` cells above the foot of the
  // list, so that the reached milestones lie below it. The list is placed once it is shown and laid out.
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
  void OnEnable() override;
  int BuildList(MilestoneType type, int playerValue);
  Routine PlaceLists();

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
  // The cells that each list is still to be moved by, player level first; none once placed.
  std::optional<int> pendingPlacement_[2];
};

}  // namespace gemward
