/*
 * Checks a deck against rules passed in by the caller and turns the result into a localization
 * term. CheckDeck stops at the first broken rule, so the order of its checks decides what a player
 * is told when several are broken.
 */
#include "net/decks.h"

#include <algorithm>
#include <map>

namespace gemward::net {
namespace {

using State = DeckReadyState;

// The champion whose decks hold each card once.
constexpr std::string_view kProphetId = "champ_3";

bool Holds(const std::vector<std::string>& list, const std::string& value) {
  return std::ranges::find(list, value) != list.end();
}

bool HoldsAll(const std::vector<std::string>& list, const std::vector<std::string>& values) {
  return std::ranges::all_of(values, [&list](const std::string& value) { return Holds(list, value); });
}

}  // namespace

// Takes the suffix out wherever it stands, not just at the end: "x_g" and "x_g_g" both give "x".
std::string BaseCardId(std::string cardId) {
  for (size_t at = 0; (at = cardId.find(kGoldCardSuffix, at)) != std::string::npos;)
    cardId.erase(at, kGoldCardSuffix.size());
  return cardId;
}

DeckReadyState CheckDeck(const DeckRules& rules, const std::string& championId,
                         const std::vector<std::string>& cardIds) {
  if (Holds(rules.disabledChampions, championId)) return State::DisableChampion;
  if (std::ssize(cardIds) != rules.deckSize) return State::InvalidAmount;

  std::map<std::string, int> copies;
  std::vector<std::string> natures;
  for (const std::string& cardId : cardIds) {
    // The nature is looked up by the exact id, while copies are counted by the shared one.
    const std::optional<std::string> nature = rules.natureOf(cardId);
    if (!nature) return State::InValidNature;
    if (!Holds(natures, *nature)) natures.push_back(*nature);
    // Two of "x" and two of "x_g" make four of "x", one over the limit of three.
    const int count = ++copies[BaseCardId(cardId)];
    // Comes before the general limit, which a second copy would pass.
    if (championId == kProphetId && count > 1) return State::ChampProphetDuplicateCard;
    if (count > kMostCopiesInADeck) return State::InvalidCardAmount;
  }
  for (const std::string& cardId : rules.disabledCards) {
    if (Holds(cardIds, cardId)) return State::DisableCardId;
  }

  const std::optional<DeckChampion> champion = rules.championOf(championId);
  if (!champion) return State::InValidNature;
  // The two calls look in opposite directions: the deck must hold each main nature, and may hold
  // no nature outside the usable ones.
  if (!HoldsAll(natures, champion->mainNatures)) return State::InValidMainNature;
  if (!HoldsAll(champion->usableNatures, natures)) return State::InValidNature;
  // With mostNatures 2, a deck of two natures is Ready and one of three is not.
  return std::ssize(natures) > champion->mostNatures ? State::InValidMaxNature : State::Ready;
}

std::string_view DeckStateTerm(DeckReadyState state) {
  switch (state) {
    case State::Ready: return "";
    case State::DisableChampion: return "MainScene/StartMatch_DisableChamp_text";
    case State::InvalidAmount: return "Collection/Collection_Warning_maxCard";
    case State::DisableCardId: return "MainScene/StartMatch_DisableCard_text";
    case State::InValidMainNature: return "Collection/Collection_Warning_MainNature";
    case State::InValidMaxNature: return "Collection/Collection_Warning_MaxNature";
    case State::ChampProphetDuplicateCard: return "Collection/Warning_ProphetDuplicateCard";
    // InvalidCardAmount and InValidNature share this general term.
    default: return "MainScene/StartMatch_InvalidDeck_text";
  }
}

}  // namespace gemward::net
