/*
 * Finds a card among ids by comparing base ids, so that twins match each other.
 */
#include "game/cards/card_search.h"

#include "engine/core/random.h"
#include "game/data/cards/card_data.h"

namespace gemward {

int FindCardIndex(const std::vector<std::string>& cardIds, const std::string& cardId, bool isRandom) {
  if (cardId.empty()) return -1;
  const std::string wanted = CardData::BaseId(cardId);
  std::vector<int> matches;
  // Every match is gathered because a random pick must choose among all of them.
  for (int i = 0; i < std::ssize(cardIds); ++i) {
    if (CardData::BaseId(cardIds[i]) == wanted) matches.push_back(i);
  }
  if (matches.empty()) return -1;
  return isRandom ? Random::Rules().Pick(matches) : matches.front();
}

}  // namespace gemward
