#pragma once

#include "engine/scene/component.h"
#include "game/cards/deck/deck_position.h"
#include "game/data/cards/card_data.h"

namespace gemward {

class DeckStack;

// One side's deck during a match, as card ids with the top at index 0. It only stores: the zone moves keep
// the side's count and the other client in step. An index of -1 and an empty id stand for no card.
class Deck : public Component {
 public:
  using DeckPosition = gemward::DeckPosition;

  void Describe(Binder& binder) override;

  void InitDeck(std::vector<std::string> deckCardsId, bool shuffle);
  void SetCurrentDeck(std::vector<std::string> deckList, int topCounter = 0, int bottomCounter = 0);
  void Shuffle();
  // Leaves the pile as it is for a card back that has not been loaded.
  void SetDeckCardBack(int cardBackId);

  int GetRemainingCardCount() const { return static_cast<int>(deckCardsIdList_.size()); }
  const std::vector<std::string>& GetDeckCardsIdList() const { return deckCardsIdList_; }
  std::vector<CardDataPtr> GetDeckListAsCardDataList() const;
  // How many cards at that end were put there knowingly.
  int GetTopCardsCounter() const { return topCardsCounter_; }
  int GetBottomCardsCounter() const { return bottomCardsCounter_; }

  // These only look.
  int DrawCardIndex() const { return deckCardsIdList_.empty() ? -1 : 0; }
  std::vector<int> DrawMultiCardsIndex(int amount) const;
  std::string DrawCard() const { return GetCardIdByIndex(DrawCardIndex()); }
  // The index of the topmost spell.
  int DrawSpell() const;
  // Also finds the card's gold or plain twin.
  int GetSpecificCardIndex(const std::string& cardId, bool isRandom) const;
  std::string GetCardIdByIndex(int index) const;
  // For a card that follows that many others which are yet to be added.
  int GetAddCardToDeckIndex(DeckPosition deckPosition, int earlierCards = 0) const;

  void AddCardToDeckByIndex(std::string cardId, int index, DeckPosition deckPosition);
  // Anywhere, unless to the bottom.
  void AddCardToDeckById(std::string cardId, bool shouldAddToBottom, bool shouldShuffle);
  void RemoveCardFromDeckByIndex(int index);
  // The first of exactly that id, if there is one.
  void RemoveCardFromDeckById(const std::string& cardId);

  Ref<DeckStack> deckStack;

 private:
  std::vector<std::string> deckCardsIdList_;
  int topCardsCounter_ = 0;
  int bottomCardsCounter_ = 0;
};

}  // namespace gemward
