/*
 * Fills one history row from a recorded action. Color, text and type icon are set at once, while
 * the picture comes directly from a champion or through a load callback from a card.
 */
#include "game/match/history/battle_history_turn_action_item.h"

#include "engine/assets/binder.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/cards/card_data_manager.h"

namespace gemward {

REGISTER_TYPE(BattleHistoryTurnActionItem);

void BattleHistoryTurnActionItem::Describe(Binder& binder) {
  FIELDS(ownerColorLine_, actionTypeIcon_, actionIcon_, contentText_, ownerColors_, typeIcons_);
}

void BattleHistoryTurnActionItem::SetContent(const std::string& label, const TurnActionData& action) {
  ownerColorLine_->color = ownerColors_[action.side];
  contentText_->SetText(label + ") " + action.message);
  actionTypeIcon_->sprite = typeIcons_[action.iconType];
  if (action.champData) actionIcon_->sprite = action.champData->skillPreviewThumbnail;
  // Stored even when null, and before the early return, so that an icon still loading for an
  // earlier card no longer matches and can't replace this entry's picture.
  shownCard_ = action.cardData;
  if (!action.cardData) return;
  CardDataManager::instance->LoadAndCacheCardIcon(*action.cardData, this,
                                                  [this, card = action.cardData](Sprite icon) {
                                                    if (card == shownCard_)
                                                      actionIcon_->sprite = std::move(icon);
                                                  });
}

}  // namespace gemward
