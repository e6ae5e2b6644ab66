/*
 * Fills the collection screen with the player's owned cards, grouped by nature, and with a button
 * for each saved deck. UpdateCardDicts builds the groups in ownedCardDataDict_, and the panel
 * methods show whatever it holds, so it has to run again before they can show newly owned cards.
 * Deck buttons are created first and filled in afterwards, matched to the decks by position.
 */
#include "game/menus/collection/card_collection.h"

#include "engine/assets/binder.h"
#include "game/data/champions/champ_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/util/simple_object_pooling.h"
#include "game/menus/collection/deck_buttons.h"

namespace gemward {

REGISTER_TYPE(CardCollection);

void CardCollection::Describe(Binder& binder) { FIELDS(decksContent, cardPanel, pool); }

void CardCollection::Start() {
  UpdateCardDicts();
  cardPanel->SetupPanel(ownedCardDataDict_, nullptr, 0, CardData::Nature::Count, "");
  InitDeckButtons();
  UpdateDeckButtons();
}

void CardCollection::UpdateCardDicts() {
  ownedCardDataDict_ = {};
  // Indexing the map creates an entry, so a nature without owned cards still has an empty list.
  for (int nature = 0; nature < CardData::kNatureCount; ++nature)
    ownedCardDataDict_[static_cast<CardData::Nature>(nature)];
  // Each owned id adds one entry, whatever its count: three copies of a card appear once in the
  // list. Ids without a definition are left out.
  for (const auto& [id, count] : GameSaveManager::instance->GetOwnedCardDict())
    if (const CardDataPtr card = CardDataManager::instance->GetCardDataById(id))
      ownedCardDataDict_[card->nature].push_back(card);
}

void CardCollection::RefreshCardPanel(CardData::Nature nature, const std::string& targetCardId) {
  cardPanel->ResetPanel();
  if (targetCardId.empty()) {
    cardPanel->SetupPanel(ownedCardDataDict_, nullptr, 0, nature, "");
  } else {
    // A target card overrides the filter: Count is passed in place of `nature`, as in Start.
    cardPanel->SetupPanel(ownedCardDataDict_, nullptr, 0, CardData::Nature::Count, targetCardId);
  }
}

void CardCollection::RefreshCardPanelWhenDeckBuilding(CardData::Nature nature) {
  cardPanel->ResetPanelWhenDeckBuildingWithFiltering();
  cardPanel->SetupPanelWhenDeckBuildingWithFiltering(ownedCardDataDict_, nature);
}

void CardCollection::InitDeckButtons() {
  // Adds to the buttons already there, so a second call would double them.
  for (size_t i = 0; i < GameSaveManager::instance->GetDeckInfoList().size(); ++i) AddDeckButton();
}

// Each button goes just before the last child, the button that adds a deck.
Ref<Node> CardCollection::AddDeckButton() {
  Node& button = pool->GetObject();
  button.SetParent(decksContent);
  // The count already includes the new button. With two decks shown, it is the fourth child, and 4
  // - 2 = 2 puts it ahead of the add button at 3.
  button.SetSiblingIndex(decksContent->childCount() - 2);
  button.localScale = Vec3(1);
  button.anchoredPosition.z = 0;
  button.SetActive(true);
  return button;
}

void CardCollection::UpdateDeckButtons() {
  const std::vector<DeckInfoPtr> decks = GameSaveManager::instance->GetDeckInfoList();
  if (decks.empty()) return;
  const std::vector<Ref<Node>> children = decksContent->children();
  // Adding 1 to k leaves out the add button and avoids size() - 1, which would wrap round for no
  // children. Four children and three decks fill buttons 0 to 2.
  for (size_t k = 0; k + 1 < children.size() && k < decks.size(); ++k) {
    const Ref<DeckButton> button = children[k]->Get<DeckButton>();
    if (!button) continue;
    const DeckInfo& deck = *decks[k];
    const ChampionDataPtr champion = ChampDataManager::instance->GetChampionDataById(deck.champId);
    button->UpdateDeckUI(champion ? champion->deckThumbnail : nullptr, deck.ShownName(), deck.isSampleDeck);
    button->deckId = deck.deckId;
  }
}

}  // namespace gemward
