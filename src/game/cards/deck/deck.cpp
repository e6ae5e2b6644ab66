/*
 * Stores the ordered card ids of a deck, along with how many at each end are known. The Draw and
 * Get methods return indexes or ids and change nothing; a caller takes a card out with one of the
 * Remove methods. Indexes hold only until the next insert, removal or shuffle. Changes made by
 * index keep the two counters in step with the list, and a shuffle clears them.
 */
#include "game/cards/deck/deck.h"

#include <numeric>

#include "engine/assets/binder.h"
#include "engine/core/random.h"
#include "game/cards/card_search.h"
#include "game/cards/deck/deck_stack.h"
#include "game/data/cards/card_data_manager.h"

namespace gemward {

REGISTER_TYPE(Deck);

void Deck::Describe(Binder& binder) { FIELDS(deckStack); }

void Deck::InitDeck(std::vector<std::string> deckCardsId, bool shuffle) {
  SetCurrentDeck(std::move(deckCardsId));
  if (shuffle) Shuffle();
}

// Left at their defaults, the counters start at 0, so a new list has no known cards unless the
// caller says so.
void Deck::SetCurrentDeck(std::vector<std::string> deckList, int topCounter, int bottomCounter) {
  deckCardsIdList_ = std::move(deckList);
  topCardsCounter_ = topCounter;
  bottomCardsCounter_ = bottomCounter;
}

void Deck::Shuffle() {
  Random::Rules().Shuffle(deckCardsIdList_);
  topCardsCounter_ = bottomCardsCounter_ = 0;
}

void Deck::SetDeckCardBack(int cardBackId) {
  const auto& backs = CardDataManager::instance->cachedCardBackImageSprites;
  if (const auto back = backs.find(cardBackId); back != backs.end()) {
    deckStack->SetCardBack(back->second.cardBackSprite, back->second.cardStackSprite);
  }
}

// Each id gives one entry, even a null one, so a position here is also an index into the deck.
// DrawSpell depends on that.
std::vector<CardDataPtr> Deck::GetDeckListAsCardDataList() const {
  std::vector<CardDataPtr> cards;
  cards.reserve(deckCardsIdList_.size());
  for (const std::string& id : deckCardsIdList_)
    cards.push_back(CardDataManager::instance->GetCardDataById(id));
  return cards;
}

std::vector<int> Deck::DrawMultiCardsIndex(int amount) const {
  // The clamp turns a negative amount into none and an excessive one into the whole deck: asking 5
  // of 3 cards gives 0, 1, 2.
  std::vector<int> indexes(std::clamp(amount, 0, GetRemainingCardCount()));
  std::iota(indexes.begin(), indexes.end(), 0);
  return indexes;
}

int Deck::DrawSpell() const {
  const std::vector<CardDataPtr> cards = GetDeckListAsCardDataList();
  const auto spell = std::ranges::find_if(
      cards, [](const CardDataPtr& card) { return card && card->cardType == CardData::Type::Magic; });
  return spell == cards.end() ? -1 : static_cast<int>(spell - cards.begin());
}

int Deck::GetSpecificCardIndex(const std::string& cardId, bool isRandom) const {
  return FindCardIndex(deckCardsIdList_, cardId, isRandom);
}

// Apart from -1, an index outside the deck throws.
std::string Deck::GetCardIdByIndex(int index) const { return index == -1 ? "" : deckCardsIdList_.at(index); }

// The earlier cards count as if already in the deck: with 10 cards and 2 before this one, the
// bottom is index 12. That index becomes valid for AddCardToDeckByIndex only once those 2 are in.
int Deck::GetAddCardToDeckIndex(DeckPosition deckPosition, int earlierCards) const {
  if (deckPosition == DeckPosition::Top) return 0;
  const int count = GetRemainingCardCount() + earlierCards;
  return deckPosition == DeckPosition::Bottom ? count : Random::Rules().Range(0, count);
}

void Deck::AddCardToDeckByIndex(std::string cardId, int index, DeckPosition deckPosition) {
  const int count = GetRemainingCardCount();
  if (index < 0 || index > count) throw std::out_of_range("no such place in the deck");
  // A card placed between known cards joins their run, or the counter would cover the wrong ones.
  // With 10 cards and 2 known at the bottom, index 9 falls between those two and counts, while
  // index 8 lies above both and does not.
  if (deckPosition == DeckPosition::Top || index < topCardsCounter_) {
    ++topCardsCounter_;
  } else if (deckPosition == DeckPosition::Bottom || index > count - bottomCardsCounter_) {
    ++bottomCardsCounter_;
  }
  deckCardsIdList_.insert(deckCardsIdList_.begin() + index, std::move(cardId));
}

void Deck::AddCardToDeckById(std::string cardId, bool shouldAddToBottom, bool shouldShuffle) {
  const int index = GetAddCardToDeckIndex(shouldAddToBottom ? DeckPosition::Bottom : DeckPosition::Random);
  deckCardsIdList_.insert(deckCardsIdList_.begin() + index, std::move(cardId));
  if (shouldAddToBottom) ++bottomCardsCounter_;
  if (shouldShuffle) Shuffle();
}

void Deck::RemoveCardFromDeckByIndex(int index) {
  const int count = GetRemainingCardCount();
  if (index < 0 || index >= count) throw std::out_of_range("no such card in the deck");
  // The counters are judged against the size before the erase: with 10 cards and 2 known at the
  // bottom, indexes 8 and 9 lower that counter.
  if (index < topCardsCounter_) {
    --topCardsCounter_;
  } else if (index >= count - bottomCardsCounter_) {
    --bottomCardsCounter_;
  }
  deckCardsIdList_.erase(deckCardsIdList_.begin() + index);
}

void Deck::RemoveCardFromDeckById(const std::string& cardId) {
  const auto found = std::ranges::find(deckCardsIdList_, cardId);
  if (found != deckCardsIdList_.end()) deckCardsIdList_.erase(found);
}

}  // namespace gemward
