/*
 * Lists the cards a player can pick as a reward for buying a pack and leads from a card to its
 * claim. Setup fills the container with titles and cells, either for the loop reward alone or for
 * up to five milestones. Clicking a cell opens the card's details; if the card is claimable, their
 * confirm button asks a question, and a yes sends the request. The reply goes to ShopManager and
 * not to this popup.
 */
#include "game/menus/shop/card_reward_popup.h"

#include <algorithm>

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/widgets/text.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/collection/card_info_popup.h"
#include "game/menus/rewards/card_reward_cell.h"
#include "game/menus/shop/shop_manager.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

// The key under which the reward map holds the loop reward. It is also sent as the count when such
// a card is claimed.
constexpr int kLoopReward = -1;
constexpr int kMostCopies = 3;

template <class... Args>
std::string Filled(std::string_view term, const Args&... args) {
  // The pattern comes from a translation at run time, so fmt cannot check it while compiling. A
  // translated text with more placeholders than arguments throws.
  return fmt::format(fmt::runtime(Translate(term)), args...);
}

Ref<Node> PopupParent() { return ShopManager::instance ? ShopManager::instance->popupCanvas : nullptr; }

}  // namespace

REGISTER_TYPE(GetCardRewardPopup);

void GetCardRewardPopup::Describe(Binder& binder) {
  FIELDS(cellContainer_, cardRewardCellPrefab_, cardRewardTitlePrefab_);
  METHOD(OnCloseClicked);
}

void GetCardRewardPopup::Setup(const std::map<int, std::vector<std::string>>& rewardCardDict,
                               const std::vector<int>& canGetReward, const std::vector<int>& rewardGained,
                               int packID, int cardPerDraw, int rewardGainCount,
                               const LoopRewardData& loopReward) {
  // Pairs with the removal in OnCloseClicked; the popup has to be closed through there for the
  // back button to forget it.
  BackButtonManager::AddListenerToInstance(this);
  packID_ = packID;
  // A loop reward takes over the whole popup, and any milestones in the map are not listed.
  if (rewardCardDict.contains(kLoopReward)) {
    AddTitle(Filled("Shop/Reward_LoopTitle_text", loopReward.interval));
    // A max of -1 means no upper bound. With a max of 2, a player who has gained 2 can still look
    // at the cards but not claim them.
    const bool claimable =
        !canGetReward.empty() && (loopReward.max == -1 || rewardGainCount < loopReward.max);
    for (const std::string& card : rewardCardDict.at(kLoopReward)) AddCard(card, kLoopReward, claimable);
    return;
  }
  // Claimed milestones are dropped only when there are more than five. With seven, two of them
  // claimed, the other five are listed; with four, claimed ones stay in view.
  const bool skipClaimed = std::ssize(rewardCardDict) > kListedMilestones;
  int listed = 0;
  int previousTitle = 0;
  // The map is sorted by key, so the milestones appear from the lowest count up.
  for (const auto& [count, cards] : rewardCardDict) {
    if (skipClaimed && std::ranges::find(rewardGained, count) != rewardGained.end()) continue;
    // Skipped milestones do not reach this counter, so the limit applies to those actually shown.
    if (listed++ == kListedMilestones) break;
    if (count != previousTitle) {
      // For packs that give several cards the title counts draws: a count of 50 at 10 cards per
      // draw reads as 5 draws of 10. cardPerDraw must not be 0, as the count is divided by it.
      AddTitle(cardPerDraw == 1 ? Filled("Shop/Reward_count1_text", count)
                                : Filled("Shop/Reward_count_text", count / cardPerDraw, cardPerDraw));
      previousTitle = count;
    }
    const bool claimable = std::ranges::find(canGetReward, count) != canGetReward.end();
    for (const std::string& card : cards) AddCard(card, count, claimable);
  }
}

void GetCardRewardPopup::AddTitle(const std::string& text) {
  Instantiate(cardRewardTitlePrefab_, cellContainer_).GetInChildren<Text>()->SetText(text);
}

void GetCardRewardPopup::AddCard(const std::string& cardId, int rewardCountNum, bool canGet) {
  const CardDataPtr card = CardDataManager::instance->GetCardDataById(cardId);
  // An id without card data gets no cell, and the rest of the list goes on.
  if (!card) return;
  Instantiate<CardRewardCell>(cardRewardCellPrefab_, cellContainer_)
      ->Setup(
          card, packID_, rewardCountNum, canGet,
          [this](CardDataPtr chosen, int count, bool claimable) {
            OnCardClick(std::move(chosen), count, claimable);
          },
          false);
}

void GetCardRewardPopup::OnCardClick(CardDataPtr card, int rewardCountNum, bool canGet) {
  SoundManager::instance->PlaySFX("confirm");
  const Ref<CardInfoPopup> details = CardInfoPopup::Open(PopupParent(), card);
  // Cards of a milestone not yet reached, or already used up, can be inspected but get no confirm
  // button.
  if (!canGet) return;
  // Both callbacks run later and use this, while OnCloseClicked may destroy the popup in the
  // meantime; hence WhileAlive around each.
  details->SetConfirmButton(WhileAlive(this, [this, card, rewardCountNum, details] {
    std::string question = Filled("Shop/CardReward_Confirm", Translate(card->NameTerm()));
    // A player who holds three copies is told so in the question but can still go ahead.
    if (GameSaveManager::instance->GetOwnedCardDict().contains(card->cardId) &&
        GameSaveManager::instance->GetOwnedCardDict().at(card->cardId) == kMostCopies)
      question += "\n\n" + Translate("Collection/Craft_reach3_text");
    PopupManager::instance->Ask(question, WhileAlive(this, [this, card, rewardCountNum, details] {
                                  // The details may have been closed while the question was open,
                                  // so the reference is tested before use.
                                  if (details) details->Destroy();
                                  Claim(card, rewardCountNum);
                                }));
  }));
}

void GetCardRewardPopup::Claim(CardDataPtr card, int rewardCountNum) {
  GameSparksManager::instance->GetCardReward(
      card->cardId, rewardCountNum, std::to_string(packID_), static_cast<int>(card->rarity),
      {ShopManager::instance.get(), [](bool success, JsonView data) {
         if (ShopManager::instance) ShopManager::instance->OnGetCardRewardFinished(success, data);
       }});
}

void GetCardRewardPopup::OnCloseClicked() {
  SoundManager::instance->PlaySFX("cancel");
  BackButtonManager::RemoveListenerToInstance(this);
  node().Destroy();
}

}  // namespace gemward
