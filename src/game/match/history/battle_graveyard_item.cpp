/*
 * Fills one graveyard row: everything but the card picture is set at once, and the picture follows
 * through a load callback.
 */
#include "game/match/history/battle_graveyard_item.h"

#include "engine/assets/binder.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/cards/card_data_manager.h"

namespace gemward {

REGISTER_TYPE(BattleGraveyardItem);

void BattleGraveyardItem::Describe(Binder& binder) {
  FIELDS(goldFrame_, charImage_, manaIcon_, nameText_, manaCostText_, amountText_);
}

void BattleGraveyardItem::SetContent(const CardData& card, int count) {
  CardDataManager& cards = *CardDataManager::instance;
  goldFrame_->SetActive(card.isGoldCard);
  manaIcon_->sprite = cards.cardVisualData->Mana(card.nature);
  manaCostText_->SetNumber(card.cost);
  nameText_->SetTerm(card.NameTerm());
  amountText_->SetText(fmt::format("x{}", count));
  // Set before the load starts, because the callback compares its own copy of the id with this
  // one. An icon delivered straight away would otherwise be dropped.
  shownCardId_ = card.cardId;
  cards.LoadAndCacheCardIcon(card, this, [this, cardId = card.cardId](Sprite icon) {
    if (cardId == shownCardId_) charImage_->sprite = std::move(icon);
  });
}

}  // namespace gemward
