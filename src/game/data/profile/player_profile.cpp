/*
 * Fills a profile from the backend's record or from the short text of a match, and works out
 * level, rank, stamina and title from what is stored. Level and rank are found by walking the
 * tables in ConfigDataManager, so those must be loaded first. SetTotalEXP and SetRankScore store
 * the points and then derive the rest; code that writes the points directly has to call the
 * matching update itself. For the local player, reading a record also passes the in-game id to
 * GameSaveManager, which keeps it on the device.
 */
#include "game/data/profile/player_profile.h"

#include "base/log.h"
#include "engine/assets/localization.h"
#include "engine/core/clock.h"
#include "engine/core/enum_names.h"
#include "engine/core/preferences.h"
#include "game/data/common.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/util/lookup.h"
#include "game/data/util/text.h"

namespace gemward {

namespace {

constexpr int64_t kMillisPerSecond = 1000;

// Where some points stand in the table of levels or of ranks.
struct Standing {
  // Counts from 1, as the keys of the tables do.
  int step = 1;
  int pointsWithin = 0;  // -1 on the last step
};

// Each row holds the cost of reaching its level from the one before, so the cost is taken off at
// every step. If level 2 needs 100 and level 3 needs 150, 180 points give level 2 with 80 points
// within it.
Standing LevelOf(int exp) {
  const auto& levels = ConfigDataManager::instance->expDataDic;
  for (int level = 1;; ++level) {
    const auto next = levels.find(level + 1);
    if (next == levels.end()) return {level, -1};
    if (exp < next->second.expNeed) return {level, exp};
    exp -= next->second.expNeed;
  }
}

// Unlike the levels, each row holds the total score at which its rank begins, so nothing is taken
// off along the way. If rank 2 begins at 100 and rank 3 at 250, a score of 180 gives rank 2 with
// 180 - 100 = 80 points within it.
Standing RankOf(int score) {
  const auto& ranks = ConfigDataManager::instance->rankDataDic;
  for (int rank = 1;; ++rank) {
    const auto next = ranks.find(rank + 1);
    if (next == ranks.end()) return {rank, -1};
    if (score < next->second.expNeed) return {rank, score - ValueOr(ranks, rank).expNeed};
  }
}

// The outer keys are item types and the inner ones item ids, both written as texts: {"3": {"12":
// 5}} means five of ticket 12. An entry whose type or id is not a number is skipped.
std::map<ItemType, std::map<int, int>> ReadOwnedItems(JsonView json) {
  std::map<ItemType, std::map<int, int>> owned;
  for (const auto& [typeKey, items] : json.Entries()) {
    for (const auto& [idKey, quantity] : items.Entries()) {
      const std::optional<int> type = ParseInt(typeKey), id = ParseInt(idKey);
      if (type && id) owned[static_cast<ItemType>(*type)][*id] = quantity.Int();
    }
  }
  return owned;
}

// A separator inside a name would split its field when the other side parses it: "A:B;C" is sent
// as "ABC". Commas may stay, as only the title is split at them.
std::string WithoutSeparators(std::string text) {
  std::erase_if(text, [](char c) { return c == ':' || c == ';'; });
  return text;
}

}  // namespace

// The id 1234 is shown as "000001234".
std::string PlayerProfile::InGameIDString(int id) { return fmt::format("{:0>9}", id); }

bool PlayerProfile::SetPlayerInfoByGSData(JsonView record, bool isLocal) {
  // All the required keys are checked before the first assignment, which is what leaves the
  // profile unchanged on failure.
  for (const char* key : {"exp", "rankScore", "ingameID"}) {
    if (record[key].AsInt()) continue;
    LogWarning("[PlayerProfile] The player record lacks \"{}\"", key);
    return false;
  }
  isMine = isLocal;

  // These keep their values when their keys are absent.
  const std::pair<const char*, int&> numbers[] = {{"coin", playerCoin},
                                                  {"crystal", playerCrystal},
                                                  {"silverCoin", playerSilverCoin},
                                                  {"dust", playerDust_},
                                                  {"exp", playerTotalEXP},
                                                  {"ingameID", playerInGameID},
                                                  {"rankScore", playerRankScore},
                                                  {"highestRankScore", playerHighestRankScore},
                                                  {"winStreak", winStreak},
                                                  {"rankWinStreak", rankWinStreak},
                                                  {"battleCount", battleCount},
                                                  {"winCount", winCount},
                                                  {"homeSpine", currentCharacterID},
                                                  {"icon", currentIconID},
                                                  {"cardBackId", currentCardBackID}};
  for (const auto& [key, field] : numbers) field = record[key].Int(field);
  const std::pair<const char*, std::string&> texts[] = {
      {"lang", langCode}, {"aliasID1", aliasID1}, {"aliasID2", aliasID2}, {"aliasID3", aliasID3}};
  for (const auto& [key, field] : texts) field = record[key].String(field);
  // The backend sends these two in milliseconds, while the profile keeps seconds: 5500 becomes 5.
  if (const auto millis = record["lastSeen"].AsLong()) lastSeen = *millis / kMillisPerSecond;
  if (const auto millis = record["logoutTime"].AsLong()) logoutTime = *millis / kMillisPerSecond;
  isOnline = record["isOnline"].Bool(isOnline);
  isAppRated = record["IsRatedApp"].Bool(isAppRated);
  if (const JsonView emotes = record["emojiSetting"]) emoteList = emotes.Ints();
  if (const JsonView cards = record["playerOwnedCards"]) {
    // Emptied first because emplace would keep the old count of a card that is already there.
    ownedCardData.clear();
    for (const auto& [cardId, copies] : cards.Entries()) ownedCardData.emplace(cardId, copies.Int());
  }

  // These do not.
  playerName = record["player_displayname"].String();
  playerTitle = record["title"].String();
  staminaRecoverTime = record["staminaRecoverTime"].Long();
  nextRewardADRefilStaminaTime = record["nextRewardADRefilStaminaTime"].Long();
  ownedItemDict = ReadOwnedItems(record["ownedItem"]);
  tutorialState = record["tutorialState"].Int();
  playerGroup = record["playerGroup"].Int();

  // Has to follow the reading of "exp", from which it derives the level.
  UpdatePlayerLv();
  if (isMine) GameSaveManager::instance->SaveMyGameID(playerInGameID);
  return true;
}

std::string PlayerProfile::OutputString() const {
  // The tier travels as its number, and the title as three alias ids joined by commas. Parse reads
  // the same keys, so a change to one needs the same change in the other.
  return fmt::format("ID:{};TIER:{};DIV:{};NAME:{};TITLE:{};CARDBACK:{};", playerInGameID,
                     static_cast<int>(playerTier), playerDivision, WithoutSeparators(playerName),
                     WithoutSeparators(aliasID1 + "," + aliasID2 + "," + aliasID3), currentCardBackID);
}

void PlayerProfile::Parse(std::string_view text) {
  for (const std::string& field : Split(text, ';')) {
    const std::vector<std::string> parts = Split(field, ':');
    // Also passes over the empty piece after the last semicolon.
    if (parts.size() < 2) continue;
    const std::string &key = parts[0], &value = parts[1];
    if (key == "NAME") playerName = value;
    if (key == "TITLE") {
      playerTitle = value;
      int slot = 0;
      // Words go to slots 1, 2 and 3 in order; SetAliasID ignores any further ones.
      for (std::string& word : Split(value, ',')) SetAliasID(++slot, std::move(word));
    }

    const std::optional<int> number = ParseInt(value);
    // The keys below need a number. A name made of digits gets past this line too, but matches
    // none of them.
    if (!number) continue;
    if (key == "ID") playerInGameID = *number;
    if (key == "DIV") playerDivision = *number;
    if (key == "CARDBACK") currentCardBackID = *number;
    // A number that is no tier keeps the present one.
    if (key == "TIER") playerTier = EnumFromInt<PlayerTier>(*number).value_or(playerTier);
  }
}

void PlayerProfile::SetTotalEXP(int exp) {
  playerTotalEXP = exp;
  UpdatePlayerLv();
}

void PlayerProfile::UpdatePlayerLv() {
  // With an empty table LevelOf would answer 1, so the level is left as it is until the table is
  // filled.
  if (!ConfigDataManager::instance->expDataDic.empty()) playerLv = LevelOf(playerTotalEXP).step;
}

int PlayerProfile::GetPlayerCurrentLevelEXP() const { return LevelOf(playerTotalEXP).pointsWithin; }

void PlayerProfile::SetRankScore(int score, bool forceHighest) {
  playerRankScore = score;
  // The highest score normally only rises: 850 after 900 leaves 900. Forcing it lets it fall to
  // 850.
  if (forceHighest || playerHighestRankScore < score) playerHighestRankScore = score;
  UpdatePlayerRank();
}

void PlayerProfile::UpdatePlayerRank() {
  const RankDataDTO row = ValueOr(ConfigDataManager::instance->rankDataDic, RankOf(playerRankScore).step);
  playerRank = row.rank;
  playerTier = static_cast<PlayerTier>(row.tier);
  playerDivision = row.division;
}

int PlayerProfile::GetPlayerPointInRank() const { return RankOf(playerRankScore).pointsWithin; }
int PlayerProfile::GetHighestPlayerRank() const { return RankOf(playerHighestRankScore).step; }

// A recovery time of 0 lies in the past and so counts as full.
bool PlayerProfile::IsStaminaFull() const { return Common::GetCurrentTimestamp() >= staminaRecoverTime; }

int PlayerProfile::GetPlayerCurrentStamina() const {
  if (IsStaminaFull()) return GetPlayerMaxStamina();
  const int64_t secondsPerPoint = GameConfigData::Get().StaminaRecoverTime;
  // Guards the division below.
  if (secondsPerPoint == 0) return 0;
  const int64_t secondsLeft = Common::GetRemainTime(staminaRecoverTime).count();
  // Takes the time still missing from the time that a full recovery needs, and counts whole points
  // only. At 60 seconds a point with 90 seconds left, (100 * 60 - 90) / 60 gives 98.
  return static_cast<int>((GetPlayerMaxStamina() * secondsPerPoint - secondsLeft) / secondsPerPoint);
}

int PlayerProfile::GetPlayerDust() const {
  // The stored amount may be above the limit; only the answer is capped.
  return std::min(playerDust_, ConfigDataManager::instance->dustLimit);
}

std::string PlayerProfile::GetPlayerTitle() const {
  const Localization& texts = Localization::Get();
  // An opponent may send a word that this client does not know.
  const auto word = [&texts](const std::string& id, const char* separator) {
    const std::string text = id == NONE_ALIAS_KEY ? "" : texts.Find("Alias/" + id).value_or("");
    // An empty word brings no separator, so a gap in the slots leaves no double space.
    return text.empty() ? text : text + separator;
  };
  // English puts spaces between the words; other languages join them directly.
  const char* separator = texts.language() == Language::English ? " " : "";
  return word(aliasID1, separator) + word(aliasID2, separator) + word(aliasID3, "");
}

const std::string& PlayerProfile::GetAliasID(int slot) const {
  return slot == 2 ? aliasID2 : slot == 3 ? aliasID3 : aliasID1;
}

void PlayerProfile::SetAliasID(int slot, std::string aliasId) {
  std::string* const slots[] = {&aliasID1, &aliasID2, &aliasID3};
  if (slot >= 1 && slot <= std::ssize(slots)) *slots[slot - 1] = std::move(aliasId);
}

void PlayerProfile::SetCurrentChoosingDeckID(std::string deckId) {
  currentChoosingDeckID = std::move(deckId);
  // GameSaveManager reads this key back when it awakes.
  Preferences::Get().SetString(K_CurrChoosingDeckID, currentChoosingDeckID);
}

int PlayerProfile::GetItemQuantity(ItemType type, int id) const {
  // A missing type gives an empty map and a missing id gives 0. Neither adds an entry, as the
  // operator[] in AddOwnedItem would.
  return ValueOr(ValueOr(ownedItemDict, type), id);
}

bool PlayerProfile::CheckNeedShowRating() const {
  // Asks only while the stored day differs from today's local date. Whoever stores "LastPopRate"
  // must use this same date format.
  return ConfigDataManager::instance->needPromptRatePopup && !isAppRated &&
         Preferences::Get().GetString("LastPopRate") != Clock::Get().LocalDate("%m%d%Y");
}

}  // namespace gemward
