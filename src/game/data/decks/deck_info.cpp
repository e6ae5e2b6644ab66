/*
 * Converts a deck to and from its stored JSON, counts its cards by nature and finds out whether it
 * may be played. The verdict comes from net::CheckDeck, which IsDeckReadyToPlay supplies with the
 * client's limits, disabled lists and lookups; ReadyStateMessage then words it for the player. The
 * card and champion managers and the tuning record must be in place before a deck is checked.
 */
#include "game/data/decks/deck_info.h"

#include "engine/assets/localization.h"

#include "game/data/cards/card_data_manager.h"
#include "game/data/champions/champ_data_manager.h"
#include "game/data/config/game_config_data.h"

namespace gemward {

namespace {

// The order must follow the numbers of CardData::Nature, because the same index picks the key here
// and the slot in cardCounts. A further nature needs its own key, or its count would be stored
// under an empty one.
constexpr std::string_view kCountKeys[CardData::kNatureCount] = {"redCardCount",    "blueCardCount",
                                                                 "greenCardCount",  "yellowCardCount",
                                                                 "violetCardCount", "whiteCardCount"};

std::vector<std::string> NatureNames(const std::vector<CardData::Nature>& natures) {
  std::vector<std::string> names;
  names.reserve(natures.size());
  for (const CardData::Nature nature : natures) names.push_back(CardData::NatureToString(nature));
  return names;
}

}  // namespace

// Every field is set from the record, so the header's defaults, such as "New Deck", apply only to
// decks made in code.
DeckInfo DeckInfo::FromJson(JsonView json) {
  DeckInfo deck{.dataVersion = json["dataVersion"].Int(),
                .deckId = json["deckId"].String(),
                .champId = json["champId"].String(),
                .deckName = json["deckName"].String(),
                .deckCardsId = json["deckCardsId"].Strings(),
                .isSampleDeck = json["isSampleDeck"].Bool()};
  for (int nature = 0; nature < CardData::kNatureCount; ++nature)
    deck.cardCounts[nature] = json[kCountKeys[nature]].Int();
  return deck;
}

std::string DeckInfo::ShownName() const {
  // The term is looked up by id, without regard to isSampleDeck. Find is used because it reports a
  // missing term, which is what lets a player's own deck fall back to deckName.
  return Localization::Get().Find(fmt::format("SampleDeck/{}_Name", deckId)).value_or(deckName);
}

JsonObject DeckInfo::ToJson() const {
  JsonObject json = {{"dataVersion", dataVersion},
                     {"deckId", deckId},
                     {"champId", champId},
                     {"deckName", deckName},
                     {"deckCardsId", ToJsonArray(deckCardsId)}};
  for (int nature = 0; nature < CardData::kNatureCount; ++nature)
    json[kCountKeys[nature]] = cardCounts[nature];
  json["isSampleDeck"] = isSampleDeck;
  return json;
}

void DeckInfo::UpdateDataVersion(bool forceUpdate) {
  // Without card data every id would be unknown, and zero counts would be marked as current.
  // Leaving the version alone lets a later call do the counting; even forceUpdate does not get
  // past this.
  if ((!forceUpdate && dataVersion == currDataVersion) || !CardDataManager::instance->isInited()) return;
  cardCounts.fill(0);
  for (const std::string& cardId : deckCardsId) {
    // Each copy counts, so three copies of a card add 3 to its nature. Ids without card data are
    // skipped, and the sum may then be smaller than the deck.
    if (const CardDataPtr card = CardDataManager::instance->GetCardDataById(cardId))
      ++cardCounts.at(static_cast<size_t>(card->nature));
  }
  dataVersion = currDataVersion;
}

DeckInfo::DeckReadyState DeckInfo::IsDeckReadyToPlay() const {
  // Natures are handed over as names, for cards and champions alike. Both sides must come from
  // NatureToString, or they would not match.
  const net::DeckRules rules{
      .deckSize = GameConfigData::Get().maxCardInDeck,
      .disabledChampions = ChampDataManager::instance->disableChampList,
      .disabledCards = CardDataManager::instance->disableCardList,
      .natureOf = [](const std::string& cardId) -> std::optional<std::string> {
        const CardDataPtr card = CardDataManager::instance->GetCardDataById(cardId);
        // An unknown id is passed on as such, and CheckDeck decides what that means for the deck.
        if (!card) return std::nullopt;
        return CardData::NatureToString(card->nature);
      },
      .championOf = [](const std::string& championId) -> std::optional<net::DeckChampion> {
        const ChampionDataPtr champion = ChampDataManager::instance->GetChampionDataById(championId);
        if (!champion) return std::nullopt;
        return net::DeckChampion{NatureNames(champion->mainNature), NatureNames(champion->natureCanUse),
                                 champion->noOfNature};
      }};
  return net::CheckDeck(rules, champId, deckCardsId);
}

std::string DeckInfo::ReadyStateMessage(DeckReadyState state) const {
  const std::string_view term = net::DeckStateTerm(state);
  // Two states put a number into their text: the deck size, and the champion's limit of natures,
  // or 0 if the champion is unknown. That limit is read from this deck's champion, so the state
  // should be this deck's own.
  switch (state) {
    case DeckReadyState::InvalidAmount: return Translate(term, GameConfigData::Get().maxCardInDeck);
    case DeckReadyState::InValidMaxNature: {
      const ChampionDataPtr champion = ChampDataManager::instance->GetChampionDataById(champId);
      return Translate(term, champion ? champion->noOfNature : 0);
    }
    default: return Translate(term);
  }
}

}  // namespace gemward
