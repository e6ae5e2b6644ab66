/*
 * Fills one milestone row: its label, reward icon, rising bar and claim button. The two factories
 * choose the template and the type, and the type then decides in Setup how the label reads. Setup
 * keeps the record and the progress for later clicks and for IsProgressEnd, sets the bar, and
 * passes the claim state it worked out to SetupClaimStatus. The owner can call that method again
 * after a claim, without a full setup.
 */
#include "game/menus/rewards/missions/milestone_cell.h"

#include "engine/assets/assets.h"
#include "engine/assets/binder.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "game/data/config/config_data_manager.h"
#include "game/ui/items/item_icon.h"

namespace gemward {
namespace {

constexpr std::string_view kValuePlace = "#1";

Ref<MilestoneCell> Make(std::string_view path, MilestoneCell::Type type, Ref<Node> parent) {
  Ref<MilestoneCell> cell =
      Instantiate<MilestoneCell>(Assets::Get().builtIn().LoadTemplate(path), std::move(parent));
  cell->type = type;
  return cell;
}

// Replaces the first "#1" only: level 12 turns "Lv.<size=50>#1</size>" into
// "Lv.<size=50>12</size>". Text without the mark comes back unchanged.
std::string Fill(std::string text, const std::string& value) {
  const size_t at = text.find(kValuePlace);
  if (at != std::string::npos) text.replace(at, kValuePlace.size(), value);
  return text;
}

}  // namespace

const std::map<MilestoneCell::Type, std::string> MilestoneCell::InfoLabelTemplate = {
    {Type::PlayerLevel, "Lv.<size=50>#1</size>"}, {Type::Ranking, "#1"}};

REGISTER_TYPE(MilestoneCell);

void MilestoneCell::Describe(Binder& binder) {
  FIELDS(progressBarMask_RectT, infoLabel, itemIcon, button, completed_T);
}

Ref<MilestoneCell> MilestoneCell::CreateGreen(Ref<Node> parent) {
  return Make("SubmenuPrefab/MilestoneCell_Green", Type::PlayerLevel, std::move(parent));
}

Ref<MilestoneCell> MilestoneCell::Create(Ref<Node> parent) {
  return Make("SubmenuPrefab/MilestoneCell", Type::Ranking, std::move(parent));
}

std::string MilestoneCell::GetInfoLabel(Type type, const MilestoneData& data) {
  switch (type) {
    // at() throws for a missing key, so a new type needs an entry in InfoLabelTemplate as well as
    // a case here.
    case Type::PlayerLevel: return Fill(InfoLabelTemplate.at(type), std::to_string(data.to));
    case Type::Ranking:
      // Ranks read their text from the config data, so ConfigDataManager::instance must exist
      // before a ranking row is set up.
      return Fill(InfoLabelTemplate.at(type), ConfigDataManager::instance->GetRankText(data.to));
  }
  return {};
}

void MilestoneCell::Awake() { button->onClick.Add(this, &MilestoneCell::OnClicked); }

void MilestoneCell::Setup(int playerProgress, const MilestoneData& data, bool isClaimed,
                          ClaimAction claimAction, RewardsAction notClaimAction) {
  milestoneData = data;
  progress = playerProgress;
  infoLabel->SetText(GetInfoLabel(type, data));
  if (data.rewards.size() == 1) {
    const RewardData& reward = data.rewards.front();
    itemIcon->Setup(reward.itemType, reward.quantity, reward.itemID);
  } else {
    // With no reward or several, one general icon stands for the whole set.
    itemIcon->Setup(ItemType::Other, 1, -1);
  }
  SetProgress(playerProgress, data.from, data.to);
  // Claimed comes first; otherwise reaching data.to exactly is enough to claim.
  const ClaimStatus status = isClaimed                  ? ClaimStatus::Claimed
                             : playerProgress < data.to ? ClaimStatus::Working
                                                        : ClaimStatus::CanClaim;
  SetupClaimStatus(status, std::move(claimAction), std::move(notClaimAction));
}

// A milestone that starts where it ends shows as full once reached, and empty before.
void MilestoneCell::SetProgress(int target, int from, int to) {
  // From 5 to 10 with a target of 8 gives 3/5 = 0.6, and past 10 it stays at 1. The equal case is
  // split off to avoid dividing by zero.
  const float fraction =
      to == from ? (target >= to ? 1.f : 0.f)
                 : static_cast<float>(std::min(target - from, to - from)) / static_cast<float>(to - from);
  Vec2 size = progressBarMask_RectT->size();
  // Below the start the fraction is negative, so it is raised to 0 to keep the height from going
  // negative.
  size.y = std::max(fraction, 0.f) * CellHeight;
  progressBarMask_RectT->SetSize(size);
}

void MilestoneCell::SetupClaimStatus(ClaimStatus status, ClaimAction claimAction,
                                     RewardsAction notClaimAction) {
  claimStatus = status;
  OnClaim = std::move(claimAction);
  OnCannotClaim = std::move(notClaimAction);
  button->interactable = OnClaim || OnCannotClaim;
  itemIcon->Blacken(status == ClaimStatus::Claimed);
  // Shown while the reward waits to be claimed, and hidden again once it has been.
  completed_T->SetActive(status == ClaimStatus::CanClaim);
}

void MilestoneCell::OnClicked() {
  // A row that cannot be claimed, or already was, opens its rewards instead.
  if (claimStatus == ClaimStatus::CanClaim) {
    if (OnClaim) OnClaim(milestoneData.id);
  } else if (OnCannotClaim) {
    OnCannotClaim(milestoneData.rewards);
  }
}

}  // namespace gemward
