/*
 * Declares a popup that is filled once by Setup and then driven by clicks. It registers as a back
 * button listener, so the back button and the close button end in the same OnCloseClicked.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/scene/component.h"
#include "game/data/cards/card_data.h"
#include "game/menus/shop/pack_data.h"
#include "game/ui/popups/back_button_manager.h"

namespace gemward {

// The cards that buying many of a pack lets the player choose from, by milestone, or the loop reward's.
class GetCardRewardPopup : public Component, public IBackButtonFunction {
 public:
  // Both the most milestones shown at once and the number above which claimed ones are left out.
  static constexpr int kListedMilestones = 5;

  void Describe(Binder& binder) override;

  // The map goes from a milestone's count to card ids, with -1 for the loop reward. canGetReward
  // and rewardGained hold counts that match its keys.
  void Setup(const std::map<int, std::vector<std::string>>& rewardCardDict,
             const std::vector<int>& canGetReward, const std::vector<int>& rewardGained, int packID,
             int cardPerDraw, int rewardGainCount, const LoopRewardData& loopReward);
  void OnCardClick(CardDataPtr card, int rewardCountNum, bool canGet);
  void OnCloseClicked();
  void OnBackButtonClick() override { OnCloseClicked(); }

 private:
  void AddTitle(const std::string& text);
  void AddCard(const std::string& cardId, int rewardCountNum, bool canGet);
  void Claim(CardDataPtr card, int rewardCountNum);

  Ref<Node> cellContainer_;
  Template cardRewardCellPrefab_;
  Template cardRewardTitlePrefab_;
  int packID_ = 0;
};

}  // namespace gemward
