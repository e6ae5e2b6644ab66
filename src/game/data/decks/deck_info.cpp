#include "game/data/decks/deck_info.h"

#include "engine/assets/localization.h"

#include "game/data/cards/card_data_manager.h"
#include "game/data/champions/champ_data_manager.h"
#include "game/data/config/game_config_data.h"

namespace gemward {

namespace {

using State = DeckInfo::DeckReadyState;
using Natures = std::vector<CardData::Nature>;

constexpr int kMostCopies = 3;
// The champion whose decks hold each card once.
constexpr std::string_view kProphetId = "champ_3";
constexpr std::string_view kCountKeys[CardData::kNatureCount] = {"redCardCount",    "blueCardCount",
                                                                 "greenCardCount",  "yellowCardCount",
                                                                 "violetCardCount", "whiteCardCount"};

template <class T>
bool Holds(const std::vector<T>& list, const T& value) {
  return std::ranges::find(list, value) != list.end();
}

template <class T>
bool HoldsAll(const std::vector<T>& list, const std::vector<T>& values) {
  return std::ranges::all_of(values, [&list](const T& value) { return Holds(list, value); });
}

State CheckNatures(const Natures& natures, const ChampionData& champion) {
  if (!HoldsAll(natures, champion.mainNature)) return State::InValidMainNature;
  if (!HoldsAll(champion.natureCanUse, natures)) return State::InValidNature;
  return std::ssize(natures) > champion.noOfNature ? State::InValidMaxNature : State::Ready;
}

}  // namespace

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
  if ((!forceUpdate && dataVersion == currDataVersion) || !CardDataManager::instance->isInited()) return;
  cardCounts.fill(0);
  for (const std::string& cardId : deckCardsId) {
    if (const CardDataPtr card = CardDataManager::instance->GetCardDataById(cardId))
      ++cardCounts.at(static_cast<size_t>(card->nature));
  }
  dataVersion = currDataVersion;
}

DeckInfo::DeckReadyState DeckInfo::IsDeckReadyToPlay() const {
  const CardDataManager& cards = *CardDataManager::instance;
  if (Holds(ChampDataManager::instance->disableChampList, champId)) return State::DisableChampion;
  if (std::ssize(deckCardsId) != GameConfigData::Get().maxCardInDeck) return State::InvalidAmount;

  std::map<std::string, int> copies;
  Natures natures;
  for (const std::string& cardId : deckCardsId) {
    const CardDataPtr card = cards.GetCardDataById(cardId);
    if (!card) return State::InValidNature;
    if (!Holds(natures, card->nature)) natures.push_back(card->nature);
    const int count = ++copies[CardData::BaseId(cardId)];
    if (champId == kProphetId && count > 1) return State::ChampProphetDuplicateCard;
    if (count > kMostCopies) return State::InvalidCardAmount;
  }
  for (const std::string& cardId : cards.disableCardList) {
    if (Holds(deckCardsId, cardId)) return State::DisableCardId;
  }

  const ChampionDataPtr champion = ChampDataManager::instance->GetChampionDataById(champId);
  return champion ? CheckNatures(natures, *champion) : State::InValidNature;
}

std::string DeckInfo::ReadyStateMessage(DeckReadyState state) const {
  switch (state) {
    case DeckReadyState::DisableChampion: return Translate("MainScene/StartMatch_DisableChamp_text");
    case DeckReadyState::InvalidAmount:
      return Translate("Collection/Collection_Warning_maxCard", GameConfigData::Get().maxCardInDeck);
    case DeckReadyState::DisableCardId: return Translate("MainScene/StartMatch_DisableCard_text");
    case DeckReadyState::InValidMainNature: return Translate("Collection/Collection_Warning_MainNature");
    case DeckReadyState::InValidMaxNature: {
      const ChampionDataPtr champion = ChampDataManager::instance->GetChampionDataById(champId);
      return Translate("Collection/Collection_Warning_MaxNature", champion ? champion->noOfNature : 0);
    }
    case DeckReadyState::ChampProphetDuplicateCard:
      return Translate("Collection/Warning_ProphetDuplicateCard");
    default: return Translate("MainScene/StartMatch_InvalidDeck_text");
  }
}

}  // namespace gemward
