/*
 * Fills a list row from a card's data and, in the longer Setup, turns its button into a choose or
 * view action. The longer Setup runs the shorter one first; the card's picture arrives later
 * through a callback.
 */
#include "game/menus/rewards/card_reward_cell.h"

#include "engine/assets/binder.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/cards/face/card_texts.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/profile/game_save_manager.h"

namespace gemward {
namespace {

constexpr float kDimmedAlpha = 0.4f;

}  // namespace

REGISTER_TYPE(CardRewardCell);

void CardRewardCell::Describe(Binder& binder) {
  FIELDS(cardName_, raceText_, ownedCountText_, cardMana_, cardAtk_, cardHp_, buttonText_);
  FIELDS(tokenImg_, cardManaIcon_, cardRarityIcon_, atkIcon_, hpIcon_, button_);
}

void CardRewardCell::Setup(CardDataPtr card) {
  CardDataManager& cards = *CardDataManager::instance;
  cardData_ = card;
  cardName_->SetTerm(card->NameTerm());
  raceText_->SetText(card->RaceLine());
  ownedCountText_->SetNumber(GameSaveManager::instance->GetOwnedCardCountByCardID(card->cardId));
  cardMana_->SetNumber(card->cost);
  cardAtk_->SetText(StatText(*card, card->power));
  cardHp_->SetText(StatText(*card, card->health));
  // Attack and health icons appear for minions and are hidden for other card types.
  for (const Ref<Node>& icon : {atkIcon_, hpIcon_}) icon->SetActive(card->cardType == CardData::Type::Minion);
  cardManaIcon_->sprite = cards.cardVisualData->Mana(card->nature);
  cardRarityIcon_->sprite = cards.GetRarityIcon(card->rarity);
  // Clears the previous card's picture, which would otherwise show until the new one has loaded.
  tokenImg_->sprite = nullptr;
  cards.LoadAndCacheCardIcon(*card, this, [this, card](Sprite icon) {
    // The row may have been given another card while this one loaded; a late picture for the old
    // card is dropped.
    if (card == cardData_) tokenImg_->sprite = std::move(icon);
  });
}

void CardRewardCell::Setup(CardDataPtr card, int packID, int rewardCountNum, bool canGet,
                           ClickCallback onCardClick, bool hideCell) {
  packID_ = packID;
  Setup(card);
  button_->node().SetActive(true);
  button_->onClick.Set(this, [=] {
    // The click passes canGet along, so the receiver can tell choosing from viewing.
    if (onCardClick) onCardClick(card, rewardCountNum, canGet);
  });
  buttonText_->SetTerm(canGet ? "Shop/CardReward_choose" : "Shop/CardReward_view");
  // Written on both outcomes, so a reused row loses its dimming.
  GetComponent<CanvasGroup>()->alpha = hideCell && !canGet ? kDimmedAlpha : 1;
}

}  // namespace gemward
