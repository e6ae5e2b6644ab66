#pragma once

#include "game/menus/collection/card_panel.h"

namespace gemward {

class SimpleObjectPooling;

// The owned cards by nature, the grid's refreshes with them, and the buttons of the deck list.
class CardCollection : public Component {
 public:
  void Describe(Binder& binder) override;

  void UpdateCardDicts();
  void RefreshCardPanel(CardData::Nature nature, const std::string& targetCardId);
  void RefreshCardPanelWhenDeckBuilding(CardData::Nature nature);
  void InitDeckButtons();
  Ref<Node> AddDeckButton();
  void UpdateDeckButtons();
  const CardSourceMap& ownedCardDataDict() const { return ownedCardDataDict_; }

 private:
  void Start() override;

  Ref<Node> decksContent;
  Ref<CardPanel> cardPanel;
  Ref<SimpleObjectPooling> pool;
  CardSourceMap ownedCardDataDict_;
};

}  // namespace gemward
