/*
 * Rebuilds the list from scratch on each update: the old rows go, then every id not yet listed
 * gets a row with its count and a click handler.
 */
#include "game/match/history/battle_graveyard_panel.h"

#include <set>

#include "engine/assets/binder.h"
#include "engine/widgets/button.h"
#include "game/data/cards/card_data_manager.h"
#include "game/match/history/battle_graveyard_item.h"

namespace gemward {

REGISTER_TYPE(BattleGraveyardPanel);

void BattleGraveyardPanel::Describe(Binder& binder) { FIELDS(itemTemplate_, emptyNote_); }

void BattleGraveyardPanel::UpdateContent(const std::vector<std::string>& cardIds) {
  for (const auto& item : node().GetAllInChildren<BattleGraveyardItem>()) item->node().DestroyImmediate();
  emptyNote_->SetActive(cardIds.empty());
  std::set<std::string> listed;
  for (const std::string& cardId : cardIds) {
    // For the ids A, B, A the second A is skipped, which leaves A with "x2" and B with "x1".
    if (!listed.insert(cardId).second) continue;
    const CardDataPtr card = CardDataManager::instance->GetCardDataById(cardId);
    const auto item = Instantiate<BattleGraveyardItem>(itemTemplate_, node());
    item->SetContent(*card, static_cast<int>(std::ranges::count(cardIds, cardId)));
    // `onItemClicked` is read at the click, so it may be set after the rows are built but must be
    // set before one is clicked.
    item->GetComponent<Button>()->onClick.Add(this, [this, card] { onItemClicked(card); });
  }
}

}  // namespace gemward
