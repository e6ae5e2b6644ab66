/*
 * Fills one row of a mission list and keeps its countdown and glow running. Setup keeps a copy of
 * the record, then sets the text, reward icon, progress, time left and claim state from it. From
 * then on Update refreshes the countdown once a second from the kept record, and a click hands the
 * kept id or rewards to one of two callbacks, chosen by the claim state. SetupClaimStatus can also
 * be called alone, to change a row's state and callbacks without touching its text or time.
 */
#include "game/menus/rewards/missions/challenge_cell.h"

#include "engine/assets/assets.h"
#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/core/clock.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/common.h"
#include "game/data/util/text.h"
#include "game/ui/animation/noise_bar_scaler.h"
#include "game/ui/items/item_icon.h"

namespace gemward {
namespace {

constexpr int64_t kSecondsPerHour = 3600;
constexpr int64_t kHoursPerDay = 24;
constexpr size_t kHoursLabel = 0;
constexpr size_t kMinutesLabel = 3;
constexpr size_t kDaysLabel = 5;
// Indices into remainTimeLabelList that stay visible with less than an hour left: the minutes and
// the word after them.
constexpr size_t kLastHourLabels[] = {3, 4};
constexpr size_t kLastDayLabels[] = {0, 1, 2, 3, 4};
constexpr float kGlowSeconds = 1;
constexpr float kGlowHoldSeconds = .25f;
constexpr char kHighlight[] = "<color=#62DEFF>";
constexpr char kHighlightEnd[] = "</color>";

Ref<ChallengeCell> Create(Ref<Node> parent, ChallengeCell::Type type) {
  Ref<ChallengeCell> cell = Instantiate<ChallengeCell>(
      Assets::Get().builtIn().LoadTemplate("SubmenuPrefab/ChallengeCell"), std::move(parent));
  cell->type = type;
  return cell;
}

// Takes comma-separated entries of an id and an optional difficulty. "12|1,15|0" gives the name of
// story 12 with the difficulty 1 text in brackets, then the name of story 15 alone, since "0" adds
// no bracket.
std::string StoryList(const std::string& info) {
  std::string list;
  for (const std::string& entry : Split(info, ',')) {
    const std::vector<std::string> parts = Split(entry, '|');
    list += kHighlight + Translate(fmt::format("Story/Story_{}_Name", parts[0]));
    if (parts.size() > 1 && parts[1] != "0")
      list += "[" + Translate(fmt::format("Story/Story_Dif{}_Text", parts[1])) + "]";
    list += std::string(kHighlightEnd) + ",";
  }
  // Each entry ends in a comma, so the last one is cut off; an empty list has nothing to cut.
  if (!list.empty()) list.pop_back();
  return list;
}

// A count of one reads in the singular where the texts have a form for it.
std::string CountedTerm(std::string term, int count) {
  std::string one = term + "_one";
  return count == 1 && Localization::Get().Find(one) ? one : term;
}

std::string Describe(const MissionData& data) {
  std::string text;
  if (!data.desc.empty()) text = Translate(fmt::format("MainScene/Achievement_{}_desc", data.desc)) + " ";
  // The number of the mission type is part of the text key, so renumbering MissionType would pick
  // other texts. With a maxCount of 1 the key ending in "_desc_one" is used if it exists.
  const std::string term = CountedTerm(
      fmt::format("MainScene/Achievement_{}_desc", static_cast<int>(data.missionType)), data.maxCount);
  switch (data.missionType) {
    case MissionType::ChampBattleCount:
    case MissionType::ChampWinCount:
      return text +
             Translate(term,
                       kHighlight + Translate(fmt::format("Hero/{}_ShortName", data.info)) + kHighlightEnd,
                       data.maxCount);
    case MissionType::CompleteStory: return text + Translate(term, StoryList(data.info));
    default: return text + Translate(term, data.maxCount);
  }
}

}  // namespace

REGISTER_TYPE(ChallengeCell);

void ChallengeCell::Describe(Binder& binder) {
  FIELDS(bgOn, infoLabel, progressBar, progressLabel, itemIcon, button, completed_T, remainTimeLabelList);
}

Ref<ChallengeCell> ChallengeCell::CreateMission(Ref<Node> parent) {
  return Create(std::move(parent), Type::mission);
}

// Added once; OnClicked reads the callbacks at the time of the click, so later setups only swap
// them.
void ChallengeCell::Awake() { button->onClick.Add(this, &ChallengeCell::OnClicked); }

void ChallengeCell::Setup(const MissionData& data, bool isClaimed, ClaimAction claimAction,
                          RewardsAction notClaimAction) {
  // Kept before the calls below, because Update reads endTime from this copy and OnClicked reads
  // the id and rewards.
  missionData_ = data;
  infoLabel->SetText(gemward::Describe(data));
  if (data.rewards.size() == 1) {
    const RewardData& reward = data.rewards.front();
    itemIcon->Setup(reward.itemType, reward.quantity, reward.itemID);
  } else {
    // No reward, or several, cannot be shown as one item, so the icon gets a general entry
    // instead.
    itemIcon->Setup(ItemType::Other, 1, -1);
  }
  SetProgress(data.progress, data.maxCount);
  SetupRemainTime(data.endTime);
  // A claimed mission stays claimed whatever its progress. Otherwise 9 of 10 is Working and 10 of
  // 10 is CanClaim.
  const ClaimStatus status = isClaimed                       ? ClaimStatus::Claimed
                             : data.progress < data.maxCount ? ClaimStatus::Working
                                                             : ClaimStatus::CanClaim;
  SetupClaimStatus(status, std::move(claimAction), std::move(notClaimAction));
}

// A target of 0 or less shows as reached.
void ChallengeCell::SetProgress(int playerProgress, int to) {
  // Progress past the target is cut to it: 12 of 10 reads "10/10" with a full bar.
  const int shown = std::min(playerProgress, to);
  progressBar->SetPrecentage(to > 0 ? static_cast<float>(shown) / static_cast<float>(to) : 1.f);
  progressLabel->SetText(fmt::format("{}/{}", shown, to));
}

void ChallengeCell::ShowRemainTime(bool shown) {
  for (const Ref<Text>& label : remainTimeLabelList) label->node().SetActive(shown);
}

// An endTime of 0 or less means no deadline, and the labels are hidden. Update counts towards
// missionData_.endTime, not this argument, so the two must agree.
void ChallengeCell::SetupRemainTime(int64_t endTime) {
  ShowRemainTime(endTime > 0);
  if (endTime <= 0) return;
  UpdateRemainTimeText(endTime);
  isUpdatingTime = true;
  updateCD = 1;
}

void ChallengeCell::UpdateRemainTimeText(int64_t endTime) {
  if (endTime <= 0) return;
  const int64_t left = Common::GetRemainTime(endTime).count();
  const int64_t hours = left / kSecondsPerHour;
  const int64_t minutes = left % kSecondsPerHour / 60;
  // Hidden first, so that labels of a longer span do not linger, such as the days when the time
  // drops below one day.
  ShowRemainTime(false);
  const auto show = [this](std::span<const size_t> labels) {
    for (const size_t label : labels) remainTimeLabelList.at(label)->node().SetActive(true);
  };
  remainTimeLabelList.at(kMinutesLabel)->SetNumber(minutes);
  if (hours < 1) {
    show(kLastHourLabels);
  } else if (hours < kHoursPerDay || left == kHoursPerDay * kSecondsPerHour) {
    show(kLastDayLabels);
    remainTimeLabelList.at(kHoursLabel)->SetNumber(hours);
  } else {
    ShowRemainTime(true);
    // 93780 seconds are 26 hours and 3 minutes, shown as 1 day, 2 hours and 3 minutes.
    remainTimeLabelList.at(kHoursLabel)->SetNumber(hours % kHoursPerDay);
    remainTimeLabelList.at(kDaysLabel)->SetNumber(hours / kHoursPerDay);
  }
}

void ChallengeCell::Update() {
  if (!isUpdatingTime) return;
  updateCD -= DeltaTime();
  if (updateCD > 0) return;
  updateCD = 1;
  // When the end has passed, the countdown stops and its labels go; the row and its claim state
  // stay as they are.
  if (missionData_.endTime < Common::GetCurrentTimestamp()) {
    isUpdatingTime = false;
    ShowRemainTime(false);
  } else {
    UpdateRemainTimeText(missionData_.endTime);
  }
}

void ChallengeCell::SetupClaimStatus(ClaimStatus status, ClaimAction claimAction,
                                     RewardsAction notClaimAction) {
  claimStatus_ = status;
  OnClaim = std::move(claimAction);
  OnCannotClaim = std::move(notClaimAction);
  button->interactable = OnClaim || OnCannotClaim;
  // The old glow loops without end, so it is stopped before the alpha is reset below; otherwise it
  // would go on writing to it.
  seq.Kill();
  const bool canClaim = status == ClaimStatus::CanClaim;
  itemIcon->Blacken(status == ClaimStatus::Claimed);
  // Despite its name this marks a reward ready to claim, and takes the place of the progress
  // label. A claimed row shows its progress again.
  completed_T->SetActive(canClaim);
  progressLabel->node().SetActive(!canClaim);
  bgOn->color = Color{1, 1, 1, 0};
  if (!canClaim) return;
  // One round takes 1 + 0.25 + 1 = 2.25 seconds and repeats until the next SetupClaimStatus.
  seq = Sequence(this)
            .Append(bgOn->FadeTo(1, kGlowSeconds).Ease(Ease::InQuart))
            .AppendInterval(kGlowHoldSeconds)
            .Append(bgOn->FadeTo(0, kGlowSeconds).Ease(Ease::InQuart))
            .Loops(Tween::kForever);
}

void ChallengeCell::OnClicked() {
  // The click leaves the state alone; the owner changes it through SetupClaimStatus.
  if (claimStatus_ == ClaimStatus::CanClaim) {
    if (OnClaim) OnClaim(missionData_.id);
  } else if (OnCannotClaim) {
    OnCannotClaim(missionData_.rewards);
  }
}

}  // namespace gemward
