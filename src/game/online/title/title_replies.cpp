// Where the title puts the data that it asks for.

#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "base/log.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/online/title/title_manager.h"

namespace gemward {
namespace {

GameSaveManager& Save() { return *GameSaveManager::instance; }

// The decks of a reply under "deck0", "deck1", ... up to the first number that is missing.
std::vector<DeckInfoPtr> NumberedDecks(JsonView data, std::string_view prefix, int first) {
  std::vector<DeckInfoPtr> decks;
  // The count starts at 0 for player decks and at 1 for sample decks. A reply with "deck0",
  // "deck1" and "deck3" gives two decks, since the loop ends at the missing number 2.
  for (int number = first;; ++number) {
    const JsonView deck = data[fmt::format("{}{}", prefix, number)];
    if (!deck) return decks;
    decks.push_back(std::make_shared<DeckInfo>(DeckInfo::FromJson(deck)));
  }
}

// Logs as well as answers, so it suits the keys that a reply must have. An optional key is tested
// with Has alone.
bool Lacks(JsonView data, std::string_view key) {
  if (data.Has(key)) return false;
  LogWarning("[TitleManager] A reply lacks \"{}\"", key);
  return true;
}

// The rows of the table under key, or nothing where the reply lacks it.
template <class Row>
std::optional<std::vector<Row>> TableRows(JsonView data, std::string_view key) {
  // A table that is present but has no rows gives an empty vector instead, which the callers still
  // store and report as a success.
  if (Lacks(data, key)) return std::nullopt;
  std::vector<Row> rows;
  for (const JsonView row : data[key].Items()) rows.push_back(Row::FromJson(row));
  return rows;
}

}  // namespace

bool TitleManager::StorePlayerDecks(JsonView data) {
  // Emptied first, so a reply without decks leaves no old deck behind and still succeeds.
  Save().cachedDeckInfoList.clear();
  for (DeckInfoPtr& deck : NumberedDecks(data, "deck", 0)) Save().SaveToDeckInfoList(std::move(deck));
  return true;
}

bool TitleManager::StoreSampleDecks(JsonView data) {
  // An empty reply keeps the sample decks already held, while a reply without "sampleDeck1"
  // replaces them with an empty list.
  if (!data) return true;
  Save().sampleDeckInfoList = NumberedDecks(data, "sampleDeck", 1);
  return true;
}

bool TitleManager::StoreRankData(JsonView data) {
  const auto rows = TableRows<RankDataDTO>(data, "rankTable");
  if (rows) ConfigDataManager::instance->SetRankDataDic(*rows);
  return rows.has_value();
}

bool TitleManager::StoreEXPData(JsonView data) {
  const auto rows = TableRows<EXPDataDTO>(data, "expTable");
  if (rows) ConfigDataManager::instance->SetEXPDataDic(*rows);
  return rows.has_value();
}

bool TitleManager::StoreBattleConfig(JsonView data) {
  // All three keys are checked before anything is stored, and the first one missing ends the
  // check.
  for (const std::string_view key : {"dustRate", "silverCoinCasual", "silverCoinRank"})
    if (Lacks(data, key)) return false;
  return ConfigDataManager::instance->SetBattleConfig(data);
}

bool TitleManager::StoreMatchingWindow(JsonView data) {
  if (Lacks(data, "canMatch")) return false;
  ConfigDataManager::instance->checkMatchData = CheckMatchData::FromJson(data);
  return true;
}

bool TitleManager::StoreNotificationSetting(JsonView data) {
  if (!data.Has("notiSetting")) return true;
  const JsonView fdMatch = data["notiSetting"]["fdMatch"];
  // The assignment replaces all the settings held. A missing fdMatch counts as on; otherwise 1 is
  // on and any other number is off.
  Save().notificationSetting = {{NotificationType::FriendMatch, !fdMatch || fdMatch.Int() == 1}};
  return true;
}

bool TitleManager::StoreAliasData(JsonView data) {
  if (Lacks(data, "aliasData")) return false;
  std::map<int, AliasData> aliases;
  for (const auto& [id, entry] : data["aliasData"].Entries()) {
    int number = 0;
    // An id that does not start with a number, or is too large for an int, is skipped. Digits at
    // the front are enough, so "12x" counts as 12.
    if (std::from_chars(id.data(), id.data() + id.size(), number).ec != std::errc()) continue;
    // The group comes as text.
    const std::string group = entry.At(1).String();
    // This value remains if the text cannot be read, because from_chars leaves its target alone on
    // failure.
    int groupNumber = entry.At(1).Int();
    std::from_chars(group.data(), group.data() + group.size(), groupNumber);
    aliases[number] = {entry.At(0).String(), groupNumber};
  }
  // Swapped in as a whole once it is complete, so aliases that the reply no longer has disappear.
  Save().aliasKeyDict = std::move(aliases);
  return true;
}

}  // namespace gemward
