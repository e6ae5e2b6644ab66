/*
 * Declares a milestone row with public state that its list reads back after Setup: claimStatus to
 * collect claimable ids, and IsProgressEnd to count the reached rows. The type must be set before
 * Setup, which both factories see to.
 */
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/scene/component.h"
#include "game/menus/rewards/missions/mission_records.h"

namespace gemward {

class Button;
class ItemIcon;
class Text;

// One reward for reaching a player level or a rank, with a bar that rises to it.
class MilestoneCell : public Component {
 public:
  enum class Type { PlayerLevel = 0, Ranking = 1 };
  enum class ClaimStatus { CanClaim = 0, Working = 1, Claimed = 2 };
  using ClaimAction = std::function<void(int)>;
  using RewardsAction = std::function<void(const std::vector<RewardData>&)>;

  // The height of a full bar; SetProgress multiplies it by the fraction reached.
  static constexpr float CellHeight = 313;
  // Needs an entry for each Type, with "#1" where the value goes.
  static const std::map<Type, std::string> InfoLabelTemplate;

  static Ref<MilestoneCell> CreateGreen(Ref<Node> parent = nullptr);
  static Ref<MilestoneCell> Create(Ref<Node> parent = nullptr);
  static std::string GetInfoLabel(Type type, const MilestoneData& data);

  void Describe(Binder& binder) override;

  void Setup(int playerProgress, const MilestoneData& data, bool isClaimed, ClaimAction claimAction,
             RewardsAction notClaimAction);
  void SetProgress(int target, int from, int to);
  void SetupClaimStatus(ClaimStatus status, ClaimAction claimAction, RewardsAction notClaimAction);
  // Tells whether the goal is reached, claimed or not. It compares the values kept by the last
  // Setup, and SetProgress does not change them.
  bool IsProgressEnd() const { return progress >= milestoneData.to; }

  Type type = Type::PlayerLevel;
  ClaimStatus claimStatus = ClaimStatus::Working;
  MilestoneData milestoneData;
  int progress = 0;

 private:
  void Awake() override;
  void OnClicked();

  Ref<Node> progressBarMask_RectT;
  Ref<Text> infoLabel;
  Ref<ItemIcon> itemIcon;
  Ref<Button> button;
  Ref<Node> completed_T;
  ClaimAction OnClaim;
  RewardsAction OnCannotClaim;
};

}  // namespace gemward
