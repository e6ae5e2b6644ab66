/*
 * Keeps the local player's decks and a lazily built count of owned cards, and stores the in-game
 * id and the chosen deck's id in the preferences. The counts are derived from the profile on first
 * use or by an explicit rebuild, then served from the cache. Changing the profile's card data
 * therefore has no effect on them until SetOwnedCard runs again.
 */
#include "game/data/profile/game_save_manager.h"

#include "engine/assets/binder.h"
#include "engine/core/preferences.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/config/game_config_data.h"
#include "game/data/util/lookup.h"

namespace gemward {

namespace {

// The predicate holds a reference, so the id must outlive it.
auto HasId(const std::string& deckId) {
  return [&deckId](const DeckInfoPtr& deck) { return deck->deckId == deckId; };
}

int Capped(int copies) { return std::min(copies, GameConfigData::Get().ownedCardMaxAmount); }

}  // namespace

REGISTER_TYPE(GameSaveManager);

RankSeasonData RankSeasonData::FromJson(JsonView json) {
  return {json["season"].Int(), json["start"].Long(), json["expire"].Long(), json["link"].String()};
}

void GameSaveManager::Awake() {
  // A second instance stops here, before it touches any saved state.
  if (!instance.ClaimPersistent(this)) return;
  std::string& deckId = playerProfile.currentChoosingDeckID;
  deckId = Preferences::Get().GetString(PlayerProfile::K_CurrChoosingDeckID, deckId);
}

int GameSaveManager::GetMyGameID() const { return Preferences::Get().GetInt(PlayerProfile::K_INGAME_ID, -1); }

void GameSaveManager::SaveMyGameID(int id) {
  playerProfile.playerInGameID = id;
  Preferences::Get().SetInt(PlayerProfile::K_INGAME_ID, id);
}

void GameSaveManager::SetOwnedCard() {
  CardCounts& owned = cachedOwnedCardsDict_.emplace();
  for (const auto& [cardId, copies] : playerProfile.ownedCardData) {
    // Cards that the card data does not know are left out, like those that are not collectable.
    const CardDataPtr card = CardDataManager::instance->GetCardDataById(cardId);
    if (card && card->collectable) owned[cardId] = Capped(copies);
  }
}

GameSaveManager::CardCounts& GameSaveManager::OwnedCards() {
  if (!cachedOwnedCardsDict_) SetOwnedCard();
  return *cachedOwnedCardsDict_;
}

GameSaveManager::CardCounts GameSaveManager::GetOwnedCardDictByNature(CardData::Nature nature) {
  // Works on a copy, since erasing from the cache would lose the other cards' counts.
  CardCounts owned = OwnedCards();
  std::erase_if(owned, [nature](const auto& entry) {
    const CardDataPtr card = CardDataManager::instance->GetCardDataById(entry.first);
    return !card || card->nature != nature;
  });
  return owned;
}

int GameSaveManager::GetOwnedCardCountByCardID(const std::string& cardId) {
  return ValueOr(OwnedCards(), cardId);
}

void GameSaveManager::AddOwnCard(const std::string& cardId, int quantity) {
  // Only the cache changes, not the profile's card data. With a limit of 3, a card held twice that
  // gains 2 ends at 3.
  int& copies = OwnedCards()[cardId];
  copies = Capped(copies + quantity);
}

std::vector<DeckInfoPtr> GameSaveManager::GetDeckInfoList() const {
  std::vector<DeckInfoPtr> decks = sampleDeckInfoList;
  decks.insert(decks.end(), cachedDeckInfoList.begin(), cachedDeckInfoList.end());
  return decks;
}

DeckInfoPtr GameSaveManager::GetSpecificDeckInfo(const std::string& deckId) const {
  const std::vector<DeckInfoPtr> decks = GetDeckInfoList();
  // The samples come first in the list, so a sample wins if an own deck has the same id.
  const auto found = std::ranges::find_if(decks, HasId(deckId));
  return found == decks.end() ? std::make_shared<DeckInfo>() : *found;
}

void GameSaveManager::SaveToDeckInfoList(DeckInfoPtr deck) {
  if (std::ranges::none_of(cachedDeckInfoList, HasId(deck->deckId)))
    cachedDeckInfoList.push_back(std::move(deck));
}

void GameSaveManager::OverrideDeckInfoList(DeckInfoPtr deck) {
  const auto found = std::ranges::find_if(cachedDeckInfoList, HasId(deck->deckId));
  if (found != cachedDeckInfoList.end()) *found = std::move(deck);
}

// Takes the id by value because a caller may pass the deckId of a deck in this very list, which
// would change or vanish while the list is being erased.
void GameSaveManager::RemoveFromDeckInfoList(std::string deckId) {
  std::erase_if(cachedDeckInfoList, HasId(deckId));
}

bool GameSaveManager::GetNotificationSetting(NotificationType type) const {
  return ValueOr(notificationSetting, type, true);
}

void GameSaveManager::ResetGameSave() {
  sampleDeckInfoList.clear();
  cachedDeckInfoList.clear();
  // The next read of the counts builds them from the profile again. A reference from
  // GetOwnedCardDict must not be used after this.
  cachedOwnedCardsDict_.reset();
  aliasKeyDict.clear();
  notificationSetting.clear();
}

}  // namespace gemward
