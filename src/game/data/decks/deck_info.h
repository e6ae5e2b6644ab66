#pragma once

#include <array>

#include "game/data/cards/card_data.h"
#include "net/decks.h"

namespace gemward {

// One deck: the player's own, or a sample that everyone is offered.
struct DeckInfo {
  using DeckReadyState = net::DeckReadyState;

  static constexpr int currDataVersion = 1;

  // The form that the backend stores.
  static DeckInfo FromJson(JsonView json);
  JsonObject ToJson() const;
  // The name to show: a sample deck's in the player's language, else the one that it was given.
  std::string ShownName() const;

  // Counts the cards of each nature, unless that has been done or the card data are not loaded.
  void UpdateDataVersion(bool forceUpdate);
  int CardCount(CardData::Nature nature) const { return cardCounts.at(static_cast<size_t>(nature)); }
  // The first rule that it breaks.
  DeckReadyState IsDeckReadyToPlay() const;
  // What the player is told of a deck that breaks that rule.
  std::string ReadyStateMessage(DeckReadyState state) const;

  int dataVersion = -1;
  std::string deckId;
  std::string champId;
  std::string deckName = "New Deck";
  std::vector<std::string> deckCardsId;  // one entry for each copy
  // By nature. Only to be trusted at the current data version.
  std::array<int, CardData::kNatureCount> cardCounts = {-1, -1, -1, -1, -1, -1};
  bool isSampleDeck = false;
};

// The lists and the screens share their records.
using DeckInfoPtr = std::shared_ptr<DeckInfo>;

}  // namespace gemward
