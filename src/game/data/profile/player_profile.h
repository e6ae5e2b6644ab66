#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/json.h"
#include "game/data/config/battle_mode.h"
#include "game/data/items/item_type.h"

namespace gemward {

// What this client knows of an account: the local player's, a friend's or an opponent's.
class PlayerProfile {
 public:
  enum class PlayerTier { WOOD, STONE, BRONZE, SILVER, GOLD, PLATINUM, DIAMOND, LEGENDARY };

  static constexpr char NONE_ALIAS_KEY[] = "S_0";
  static constexpr char K_INGAME_ID[] = "KPlayerInGameId";
  static constexpr char K_CurrChoosingDeckID[] = "ChoosingDeckID";

  // An in-game id as it is shown, padded to nine characters.
  static std::string InGameIDString(int id);
  static constexpr int GetPlayerMaxStamina() { return 100; }

  // Fills it from the backend's player record. It derives the level but not the rank. False, with nothing
  // changed, when the record lacks a key that it must have.
  bool SetPlayerInfoByGSData(JsonView record, bool isLocal);

  // The short text that the two players of a match exchange.
  std::string OutputString() const;
  // Skips a field that is malformed.
  void Parse(std::string_view text);

  void SetTotalEXP(int exp);
  void UpdatePlayerLv();
  // -1 at the top level.
  int GetPlayerCurrentLevelEXP() const;

  void SetRankScore(int score, bool forceHighest = false);
  void UpdatePlayerRank();
  // -1 at the top rank.
  int GetPlayerPointInRank() const;
  int GetHighestPlayerRank() const;

  int GetWinStreak(BattleMode mode) const { return mode == BattleMode::Ranking ? rankWinStreak : winStreak; }
  void SetWinStreak(int streak, BattleMode mode) {
    (mode == BattleMode::Ranking ? rankWinStreak : winStreak) = streak;
  }

  int GetPlayerCurrentStamina() const;
  bool IsStaminaFull() const;
  // No more than the dust limit.
  int GetPlayerDust() const;
  void SetPlayerDust(int dust) { playerDust_ = dust; }

  // The three words, translated.
  std::string GetPlayerTitle() const;
  // The slots are 1 to 3. Any other number reads the first and sets none.
  const std::string& GetAliasID(int slot) const;
  void SetAliasID(int slot, std::string aliasId);
  std::string GetPlayerInGameIDString() const { return InGameIDString(playerInGameID); }

  // Also stores it for the next run.
  void SetCurrentChoosingDeckID(std::string deckId);

  int GetItemQuantity(ItemType type, int id) const;
  // Each gives the new quantity.
  int AddOwnedItem(ItemType type, int id, int quantity) { return ownedItemDict[type][id] += quantity; }
  int SetOwnedItemQuantity(ItemType type, int id, int quantity) { return ownedItemDict[type][id] = quantity; }

  int64_t GetLogoutTime() const { return lastSeen > logoutTime ? lastSeen : logoutTime; }
  bool CheckNeedShowRating() const;

  std::string playerid;    // the backend's
  int playerInGameID = 0;  // the public one
  std::string playerName;
  std::string playerTitle;
  std::string aliasID1 = NONE_ALIAS_KEY, aliasID2 = NONE_ALIAS_KEY, aliasID3 = NONE_ALIAS_KEY;
  std::string langCode = "en";
  bool isMine = false;

  int playerCoin = 0;
  int playerSilverCoin = 0;
  int playerCrystal = 0;
  std::map<ItemType, std::map<int, int>> ownedItemDict;
  std::map<std::string, int> ownedCardData;

  int playerTotalEXP = 0;
  int playerLv = 0;
  int getExp = 0;  // from the last ranked match
  int playerRankScore = 0;
  int playerHighestRankScore = 0;
  int playerRank = 0;
  PlayerTier playerTier = PlayerTier::WOOD;
  int playerDivision = 0;
  int battleCount = 0;
  int winCount = 0;
  int winStreak = 0;
  int rankWinStreak = 0;
  int playerGroup = 0;
  int tutorialState = 0;

  // In seconds since 1970.
  int64_t lastSeen = 0;
  int64_t logoutTime = 0;
  int64_t staminaRecoverTime = 0;  // when it is full again
  int64_t nextRewardADRefilStaminaTime = 0;
  bool isOnline = false;
  bool isAppRated = false;

  std::string currentChoosingDeckID = "0";
  int currentIconID = 1;
  int currentCharacterID = 1;
  int currentCardBackID = 0;
  std::vector<int> emoteList;

 private:
  int playerDust_ = 0;
};

}  // namespace gemward
