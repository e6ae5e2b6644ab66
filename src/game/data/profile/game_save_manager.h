#pragma once

#include <optional>

#include "engine/scene/component.h"
#include "game/data/decks/deck_info.h"
#include "game/data/profile/player_profile.h"

namespace gemward {

// One word that a title can be made of.
struct AliasData {
  std::string key;  // its term is "Alias/" and this
  int group = 0;
};

enum class NotificationType { FriendMatch = 1 };

// A season of ranked play. Its times are seconds since 1970.
struct RankSeasonData {
  static RankSeasonData FromJson(JsonView json);

  int season = 0;
  int64_t startTimestamp = 0;
  int64_t expireTimestamp = 0;
  std::string url;
};

// Holds the local player's profile, cards and decks for the whole run. The backend owns them; only the
// in-game id is kept on the device.
class GameSaveManager : public Component {
 public:
  using CardCounts = std::map<std::string, int>;

  static inline Instance<GameSaveManager> instance;

  // -1 until somebody has logged in on this device.
  int GetMyGameID() const;
  std::string GetMyPlayerInGameIDString() const { return PlayerProfile::InGameIDString(GetMyGameID()); }
  void SaveMyGameID(int id);
  void SaveMyPlayerName(const std::string& name) { playerProfile.playerName = name; }

  // Builds the counts afresh from the profile: collectable cards only, and no more than may be owned.
  void SetOwnedCard();
  const CardCounts& GetOwnedCardDict() { return OwnedCards(); }
  CardCounts GetOwnedCardDictByNature(CardData::Nature nature);
  int GetOwnedCardCountByCardID(const std::string& cardId);
  void AddOwnCard(const std::string& cardId, int quantity);

  // The samples, then the player's own.
  std::vector<DeckInfoPtr> GetDeckInfoList() const;
  // A new, empty record when no deck has the id.
  DeckInfoPtr GetSpecificDeckInfo(const std::string& deckId) const;
  // Does nothing when an own deck has its id.
  void SaveToDeckInfoList(DeckInfoPtr deck);
  // Does nothing unless an own deck has its id.
  void OverrideDeckInfoList(DeckInfoPtr deck);
  void RemoveFromDeckInfoList(std::string deckId);

  // On unless it has been switched off.
  bool GetNotificationSetting(NotificationType type) const;

  // Forgets everything but the profile and the season.
  void ResetGameSave();

  PlayerProfile playerProfile;
  std::vector<DeckInfoPtr> sampleDeckInfoList;
  std::vector<DeckInfoPtr> cachedDeckInfoList;  // the player's own
  std::map<int, AliasData> aliasKeyDict;        // by item id
  std::map<NotificationType, bool> notificationSetting;
  std::optional<RankSeasonData> rankSeasonData;

 private:
  void Awake() override;
  CardCounts& OwnedCards();

  std::optional<CardCounts> cachedOwnedCardsDict_;
};

}  // namespace gemward
