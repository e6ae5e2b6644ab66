/*
 * Declares a list row that keeps its own copy of a mission record, with two callbacks for its
 * button. Setup does the whole job; the other setters redo one part of the row. The owner reads
 * claimStatus() after Setup to learn whether the reward can be claimed.
 */
#pragma once

#include <functional>
#include <vector>

#include "engine/motion/tween.h"
#include "engine/scene/component.h"
#include "game/menus/rewards/missions/mission_records.h"

namespace gemward {

class Button;
class Image;
class ItemIcon;
class NoiseBarScaler;
class Text;

// One mission or achievement: its description, progress, reward, time left and claim button.
class ChallengeCell : public Component {
 public:
  enum class Type { achievement = 0, mission = 1 };
  enum class ClaimStatus { CanClaim = 0, Working = 1, Claimed = 2 };
  using ClaimAction = std::function<void(int)>;
  using RewardsAction = std::function<void(const std::vector<RewardData>&)>;

  static constexpr float CellHeight = 313;
  // The largest 32-bit int. ChallengeTab gives it to received missions, so that their progress
  // reaches the target whatever maxCount is; SetProgress cuts it for display.
  static constexpr int kLargestProgress = 2147483647;

  static Ref<ChallengeCell> CreateMission(Ref<Node> parent = nullptr);

  void Describe(Binder& binder) override;

  void Setup(const MissionData& data, bool isClaimed, ClaimAction claimAction, RewardsAction notClaimAction);
  void SetProgress(int playerProgress, int to);
  void SetupRemainTime(int64_t endTime);
  void UpdateRemainTimeText(int64_t endTime);
  void SetupClaimStatus(ClaimStatus status, ClaimAction claimAction, RewardsAction notClaimAction);

  ClaimStatus claimStatus() const { return claimStatus_; }
  Type type = Type::mission;

 private:
  void Awake() override;
  void Update() override;
  void OnClicked();
  void ShowRemainTime(bool shown);

  Ref<Image> bgOn;
  Ref<Text> infoLabel;
  Ref<NoiseBarScaler> progressBar;
  Ref<Text> progressLabel;
  Ref<ItemIcon> itemIcon;
  Ref<Button> button;
  Ref<Node> completed_T;
  // Hours, minutes and days go to 0, 3 and 5; the others are the template's words between them.
  std::vector<Ref<Text>> remainTimeLabelList;

  // Either callback may be empty; with both empty the button cannot be pressed.
  ClaimAction OnClaim;
  RewardsAction OnCannotClaim;
  MissionData missionData_;
  ClaimStatus claimStatus_ = ClaimStatus::Working;
  bool isUpdatingTime = false;
  // Seconds until Update next refreshes the countdown.
  float updateCD = 1;
  // The glow, started only while the reward can be claimed.
  Tween seq;
};

}  // namespace gemward
