#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gemward::net {

// The first rule that a deck breaks, or Ready: the game checks a deck before it is saved or played, and the
// backend before it keeps it. The numbers are those that the game reports.
enum class DeckReadyState {
  Ready,
  DisableChampion,
  InvalidAmount,
  InvalidCardAmount,
  DisableCardId,
  InValidMainNature,
  InValidNature,  // also for a champion or a card that is not known
  InValidMaxNature,
  ChampProphetDuplicateCard,
};

// What the check needs to know of a champion. Natures are compared by name.
struct DeckChampion {
  std::vector<std::string> mainNatures;  // what its decks must hold
  std::vector<std::string> usableNatures;
  int mostNatures = 0;
};

// What a deck is checked against.
struct DeckRules {
  int deckSize = 0;
  std::vector<std::string> disabledChampions;
  // Exact ids: a gold copy is disabled only by its own id.
  std::vector<std::string> disabledCards;
  // The nature of the card of this exact id (a gold copy has its own), or none when there is no such card.
  std::function<std::optional<std::string>(const std::string& cardId)> natureOf;
  std::function<std::optional<DeckChampion>(const std::string& championId)> championOf;
};

// What a gold copy's id has after its card's.
inline constexpr std::string_view kGoldCardSuffix = "_g";
// The copies of one card that a deck may hold, a card and its gold copy counted together.
inline constexpr int kMostCopiesInADeck = 3;

// The id that a card and its gold copy share.
std::string BaseCardId(std::string cardId);

DeckReadyState CheckDeck(const DeckRules& rules, const std::string& championId,
                         const std::vector<std::string>& cardIds);

// The term of what a player is told of a deck that breaks the rule, and whether it takes a number: the deck's
// size for InvalidAmount, the champion's most natures for InValidMaxNature.
std::string_view DeckStateTerm(DeckReadyState state);

}  // namespace gemward::net
