// Where the title puts the data that it asks for.

#include <charconv>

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
  for (int number = first;; ++number) {
    const JsonView deck = data[fmt::format("{}{}", prefix, number)];
    if (!deck) return decks;
    decks.push_back(std::make_shared<DeckInfo>(DeckInfo::FromJson(deck)));
  }
}

bool Lacks(JsonView data, std::string_view key) {
  if (data.Has(key)) return false;
  LogWarning("[TitleManager] A reply lacks \"{}\"", key);
  return true;
}

}  // namespace

bool TitleManager::StorePlayerDecks(JsonView data) {
  Save().cachedDeckInfoList.clear();
  for (DeckInfoPtr& deck : NumberedDecks(data, "deck", 0)) Save().SaveToDeckInfoList(std::move(deck));
  return true;
}

bool TitleManager::StoreSampleDecks(JsonView data) {
  if (!data) return true;
  Save().sampleDeckInfoList = NumberedDecks(data, "sampleDeck", 1);
  return true;
}

bool TitleManager::StoreRankData(JsonView data) {
  if (Lacks(data, "rankTable")) return false;
  std::vector<RankDataDTO> rows;
  for (const JsonView row : data["rankTable"].Items()) rows.push_back(RankDataDTO::FromJson(row));
  ConfigDataManager::instance->SetRankDataDic(rows);
  return true;
}

bool TitleManager::StoreEXPData(JsonView data) {
  if (Lacks(data, "expTable")) return false;
  std::vector<EXPDataDTO> rows;
  for (const JsonView row : data["expTable"].Items()) rows.push_back(EXPDataDTO::FromJson(row));
  ConfigDataManager::instance->SetEXPDataDic(rows);
  return true;
}

bool TitleManager::StoreBattleConfig(JsonView data) {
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
  Save().notificationSetting = {{NotificationType::FriendMatch, !fdMatch || fdMatch.Int() == 1}};
  return true;
}

bool TitleManager::StoreAliasData(JsonView data) {
  if (Lacks(data, "aliasData")) return false;
  std::map<int, AliasData> aliases;
  for (const auto& [id, entry] : data["aliasData"].Entries()) {
    int number = 0;
    if (std::from_chars(id.data(), id.data() + id.size(), number).ec != std::errc()) continue;
    aliases[number] = {entry.At(0).String(), entry.At(1).Int()};
  }
  Save().aliasKeyDict = std::move(aliases);
  return true;
}

}  // namespace gemward
