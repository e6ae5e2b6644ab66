/*
 * Shows two overlapping lists of milestones, for player level and for rank, and swaps which one
 * lies in front. Setup builds both lists and asks for each to be scrolled to the player's place,
 * then brings the level list forward. Scrolling waits in pendingPlacement_ until the tab is active
 * and the layout is done. Claims go to the backend, and a successful answer marks the rows in
 * place and adds the ids to the received lists that data_ points to.
 */
#include "game/menus/rewards/missions/milestone_tab.h"

#include <algorithm>

#include "engine/assets/binder.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/scroll_view.h"
#include "game/data/common.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/rewards/gift_receive_popup.h"
#include "game/online/backend/game_sparks_manager.h"

namespace gemward {
namespace {

constexpr float kBackScale = .7f;
// The list behind fades out whole: the one in front lies on a translucent inset, through which it would
// show as a ghost of other rows.
constexpr float kBackAlpha = 0;
constexpr float kHalfWay = .5f;

// Leaves out position and scale, which the swap animation sets itself.
void TakeRect(Node& node, const Node& reference) {
  node.anchorMin = reference.anchorMin;
  node.anchorMax = reference.anchorMax;
  node.pivot = reference.pivot;
  node.sizeDelta = reference.sizeDelta;
}

}  // namespace

REGISTER_TYPE(MilestoneTab);

void MilestoneTab::Describe(Binder& binder) {
  FIELDS(playerLevelList, rankingList, playerLevelContent, rankingContent, playerLevelGroup, rankingGroup,
         milestoneFrontRefT, milestoneBackRefT, emptyRankText);
}

void MilestoneTab::Setup(const ProfileMissions::Paramenter& parameter) {
  data_ = parameter;
  SetupMilestone();
  SwtichMilestone(MilestoneType::PlayerLevel);
}

// Rebuilds one list and returns how many milestones are reached, claimed or not. With goals 5, 8
// and 10 and a value of 8 the rows run 10, 8, 5 and the result is 2.
int MilestoneTab::BuildList(MilestoneType type, int playerValue) {
  const bool isLevel = type == MilestoneType::PlayerLevel;
  auto& cells = isLevel ? playerLevelCellDict : rankingCellDict;
  auto& canClaim = isLevel ? canClaimPlayerLV_IDList : canClaimRanking_IDList;
  const std::vector<int>& received =
      isLevel ? *data_.receivedPlayerLevelMilestone : *data_.receivedRankMilestone;
  for (auto& [id, cell] : cells)
    if (cell) cell->node().Destroy();
  cells.clear();
  canClaim.clear();

  // A copy, so that sorting does not reorder the shared list.
  std::vector<MilestoneData> milestones = isLevel ? *data_.playerLevelDataList : *data_.rankingDataList;
  // Highest goal first, which puts the reached rows together at the foot, where PlaceLists counts
  // from.
  std::ranges::stable_sort(milestones, std::greater{}, &MilestoneData::to);
  int reached = 0;
  for (const MilestoneData& milestone : milestones) {
    Node& content = isLevel ? *playerLevelContent : *rankingContent;
    Ref<MilestoneCell> cell = isLevel ? MilestoneCell::CreateGreen(content) : MilestoneCell::Create(content);
    const bool isClaimed = std::ranges::find(received, milestone.id) != received.end();
    cell->Setup(
        playerValue, milestone, isClaimed,
        [this, isLevel](int id) { isLevel ? OnClaim_PlayerLevel(id) : OnClaim_Ranking(id); },
        [this](const std::vector<RewardData>& rewards) {
          if (showRewardDetailPopup) showRewardDetailPopup(rewards);
        });
    cell->node().SetAsLastSibling();
    cell->node().localScale = Vec3(1);
    cells[milestone.id] = cell;
    if (cell->claimStatus == MilestoneCell::ClaimStatus::CanClaim) canClaim.push_back(milestone.id);
    if (cell->IsProgressEnd()) ++reached;
  }
  return reached;
}

void MilestoneTab::SetupMilestone() {
  // Without a loaded save both values fall back to 1, so the lists can still be built.
  int level = 1;
  int rank = 1;
  if (GameSaveManager::instance) {
    const PlayerProfile& profile = GameSaveManager::instance->playerProfile;
    level = profile.playerLv;
    rank = profile.GetHighestPlayerRank();
  }
  // A list hangs from the top of its window, so even one with nothing reached is moved: to its foot.
  GoToMilestone(MilestoneType::PlayerLevel, BuildList(MilestoneType::PlayerLevel, level));
  const int reachedRanks = BuildList(MilestoneType::Ranking, rank);
  emptyRankText->SetActive(data_.rankingDataList->empty());
  // With no ranks there is nothing to scroll to, and the text switched on above is shown instead.
  if (!data_.rankingDataList->empty()) GoToMilestone(MilestoneType::Ranking, reachedRanks);
}

void MilestoneTab::GoToMilestone(MilestoneType milestoneType, int cellIndex) {
  // cellIndex is a number of rows counted up from the foot. Slot 0 is for levels and slot 1 for
  // ranks; a new request replaces one still waiting.
  pendingPlacement_[milestoneType == MilestoneType::PlayerLevel ? 0 : 1] = cellIndex;
  // While the tab is inactive the request just waits, and OnEnable starts the routine. Two
  // requests in one frame start two routines: the first serves both slots and the second finds
  // them empty.
  if (node().activeInHierarchy()) StartRoutine(PlaceLists());
}

void MilestoneTab::OnEnable() {
  // Tests whether a request exists, not its number: 0 rows is a valid request that leads to the
  // foot.
  if (pendingPlacement_[0] || pendingPlacement_[1]) StartRoutine(PlaceLists());
}

// After the frame's layout, when the lists know their heights. A list hangs from the top of its window; the
// scroll view keeps it inside its range, so a list too short to rise that far shows its top.
Routine MilestoneTab::PlaceLists() {
  co_await EndOfFrame();
  for (const MilestoneType type : {MilestoneType::PlayerLevel, MilestoneType::Ranking}) {
    std::optional<int>& cells = pendingPlacement_[type == MilestoneType::PlayerLevel ? 0 : 1];
    if (!cells) continue;
    const Ref<Node>& content = type == MilestoneType::PlayerLevel ? playerLevelContent : rankingContent;
    const Ref<ScrollView> list = content->GetInParents<ScrollView>();
    // The slot is not cleared here, so the request remains for a later run.
    if (!list) continue;
    list->ScrollToStart();
    // The distance the list can travel: its height less that of its window. At 0 or less the list
    // fits and stays at its start.
    const float range = content->size().y - content->parent()->size().y;
    if (range > 0) {
      // With a range of 1200, rows of 300 and 3 reached, fromTop is 1200 - 900 = 300 and the value
      // is 1 - 300/1200 = 0.75. Five reached would give -300, which is clamped to 0, the top.
      const float fromTop = range - static_cast<float>(*cells) * milestoneCellHeightInScroll;
      list->SetValue(1 - std::clamp(fromTop, 0.f, range) / range);
    }
    cells.reset();
  }
}

void MilestoneTab::SwtichMilestone(MilestoneType type) {
  // Set before the hook runs, so that the view can read the new choice.
  currentMilestone = type;
  if (onNoticesChanged) onNoticesChanged();
  const bool isLevel = type == MilestoneType::PlayerLevel;
  Ref<Node> front = isLevel ? playerLevelList : rankingList;
  Ref<Node> back = isLevel ? rankingList : playerLevelList;
  Ref<CanvasGroup> frontGroup = isLevel ? playerLevelGroup : rankingGroup;
  Ref<CanvasGroup> backGroup = isLevel ? rankingGroup : playerLevelGroup;
  // Neither list takes input during the swap; OnComplete gives it back to the front one alone.
  frontGroup->SetTakesInput(false);
  backGroup->SetTakesInput(false);
  TakeRect(*front, *milestoneFrontRefT);
  TakeRect(*back, *milestoneBackRefT);
  const Vec3 frontAt = milestoneFrontRefT->anchoredPosition;
  const Vec3 backAt = milestoneBackRefT->anchoredPosition;
  // Shared, because values captured by copy are read-only in the callback; the flag must persist
  // from one step to the next.
  auto reordered = std::make_shared<bool>(false);
  // A swap still under way is stopped, or two animations would set the same lists.
  swap_.Kill();
  swap_ = Tween::Run(this, kSwapSeconds,
                     [=, this](float t) {
                       // At 1 a list lies fully in front; at 0 it lies at the back, at 0.7 of its
                       // size and transparent. The two run in opposite directions, so at 0.5 both
                       // have scale 0.85 and alpha 0.5 in the same spot.
                       const auto place = [&](Node& list, CanvasGroup& group, float at) {
                         list.anchoredPosition = Lerp(backAt, frontAt, at);
                         list.localScale = Vec3(Lerp(kBackScale, 1.f, at));
                         group.alpha = Lerp(kBackAlpha, 1.f, at);
                       };
                       place(*front, *frontGroup, t);
                       place(*back, *backGroup, 1 - t);
                       // The drawing order changes once, just past the point where the two lists
                       // coincide. Each list is then placed right after its reference node.
                       if (t > kHalfWay && !*reordered) {
                         *reordered = true;
                         front->SetSiblingIndex(milestoneFrontRefT->siblingIndex() + 1);
                         back->SetSiblingIndex(milestoneBackRefT->siblingIndex() + 1);
                       }
                     })
              .Ease(Ease::OutQuart)
              .OnComplete(this, [frontGroup] { frontGroup->SetTakesInput(true); });
}

void MilestoneTab::OnClaim_PlayerLevel(int id) {
  API_ClaimMilestone(
      MilestoneType::PlayerLevel, {id},
      [this](MilestoneType type, const std::vector<RewardData>& rewards) { OnClaimed(type, rewards); });
}

void MilestoneTab::OnClaim_Ranking(int id) {
  API_ClaimMilestone(
      MilestoneType::Ranking, {id},
      [this](MilestoneType type, const std::vector<RewardData>& rewards) { OnClaimed(type, rewards); });
}

// onFinish runs only on success; a refusal is logged and leaves the rows and lists unchanged.
void MilestoneTab::API_ClaimMilestone(MilestoneType type, const std::vector<int>& idList,
                                      std::function<void(MilestoneType, std::vector<RewardData>)> onFinish) {
  if (!GameSparksManager::instance) return;
  GameSparksManager::DataDone done{this, [type, onFinish = std::move(onFinish)](bool success, JsonView data) {
                                     if (!success) return ProfileMissions::LogRefusal(data);
                                     onFinish(type, RewardData::ListFromJson(data["rewardList"]));
                                   }};
  if (type == MilestoneType::PlayerLevel) {
    GameSparksManager::instance->ClaimMilestone_PlayerLevel(idList, std::move(done));
  } else {
    GameSparksManager::instance->ClaimMilestone_Ranking(idList, std::move(done));
  }
}

void MilestoneTab::OnClaimed(MilestoneType type, const std::vector<RewardData>& rewardDataList) {
  if (!rewardDataList.empty()) {
    Common::UpdateLocalData(rewardDataList);
    GiftReceivePopup::Create(node())->Setup(rewardDataList);
  }
  const bool isLevel = type == MilestoneType::PlayerLevel;
  auto& cells = isLevel ? playerLevelCellDict : rankingCellDict;
  auto& canClaim = isLevel ? canClaimPlayerLV_IDList : canClaimRanking_IDList;
  std::vector<int>& received = isLevel ? *data_.receivedPlayerLevelMilestone : *data_.receivedRankMilestone;
  for (const int id : ProfileMissions::ClaimedIds(rewardDataList)) {
    if (const auto cell = cells.find(id); cell != cells.end() && cell->second) {
      // The row stays in its list, unlike a claimed challenge. With no claim action, a click now
      // opens the reward detail.
      cell->second->SetupClaimStatus(MilestoneCell::ClaimStatus::Claimed, {},
                                     [this](const std::vector<RewardData>& rewards) {
                                       if (showRewardDetailPopup) showRewardDetailPopup(rewards);
                                     });
    }
    // Goes into the shared list, so the next BuildList sets this milestone up as claimed.
    received.push_back(id);
    std::erase(canClaim, id);
  }
  // Called after the lists are updated, so that the view reads the claimable ids without those
  // just claimed.
  if (onNoticesChanged) onNoticesChanged();
}

}  // namespace gemward
