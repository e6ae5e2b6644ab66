/*
 * Takes the backend's JSON into the configuration store and answers lookups from it.
 * SetBattleConfig checks the required keys first, then fills the plain values, the tables, the
 * disabled lists and the tuning record. Two of those lists live in the card and champion managers,
 * so both managers and the tuning record must exist before it is called. Rank and level rows come
 * in separately and replace their tables whole. The getters fall back to 0 or an empty text where
 * a table has no entry.
 */
#include "game/data/config/config_data_manager.h"

#include "base/log.h"
#include "engine/assets/binder.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/champions/champ_data_manager.h"
#include "game/data/util/lookup.h"
#include "game/data/util/text.h"

namespace gemward {

namespace {

using RarityTable = ConfigDataManager::RarityTable;

// From "HH:mm".
std::chrono::minutes TimeOfDay(std::string_view text) {
  // "09:30" gives 570 minutes. A text without a colon gives midnight, a part that is no number
  // counts as 0, and parts after the second are ignored.
  const std::vector<std::string> parts = Split(text, ':');
  if (parts.size() < 2) return {};
  return std::chrono::hours(ParseInt(parts[0]).value_or(0)) +
         std::chrono::minutes(ParseInt(parts[1]).value_or(0));
}

RarityTable SilverCoinTable(JsonView json) {
  RarityTable table;
  for (const auto& [key, coins] : json.Entries()) {
    // A key that is not a number is skipped; the others are cast to the rarity of that number.
    if (const auto rarity = ParseInt(key)) table[static_cast<CardData::Rarity>(*rarity)] = coins.Int();
  }
  return table;
}

// Only the gapless run from rarity 0 counts.
RarityTable DustTable(JsonView json) {
  RarityTable table;
  // Stops at the first missing key: with "0", "1" and "3" present, only rarities 0 and 1 are
  // stored.
  for (int rarity = 0; const JsonView dust = json[std::to_string(rarity)]; ++rarity)
    table[static_cast<CardData::Rarity>(rarity)] = dust.Int();
  return table;
}

// An absent key leaves the present value alone. The two switches are inverted on the way: the
// backend sends whether a mode is on, the record holds whether it is disabled, so a "ranking" of 0
// sets isDisabledRanking and any other number clears it.
void TakeTuningValues(JsonView config, GameConfigData& tuning) {
  tuning.waitBotTime = config["waitBotTime"].Float(tuning.waitBotTime);
  if (const auto isOn = config["ranking"].AsInt()) tuning.isDisabledRanking = *isOn == 0;
  if (const auto isOn = config["casualEnable"].AsInt()) tuning.isDisabledCasual = *isOn == 0;
  tuning.RefillStaminaDiamondCost = config["refillStaminaDiamond"].Int(tuning.RefillStaminaDiamondCost);
  tuning.StaminaRecoverTime = config["staminaRecoverTime_InSecond"].Int(tuning.StaminaRecoverTime);
}

}  // namespace

REGISTER_TYPE(ConfigDataManager);

// The values are matched to the fields by position. As all of them are ints, reordering the struct
// would still compile but mix them up; the same holds for EXPDataDTO.
RankDataDTO RankDataDTO::FromJson(JsonView json) {
  return {json["rank"].Int(), json["expNeed"].Int(), json["tier"].Int(), json["division"].Int()};
}

EXPDataDTO EXPDataDTO::FromJson(JsonView json) {
  return {json["lv"].Int(), json["expNeed"].Int(), json["rewardType"].Int(), json["rewardID"].Int(),
          json["quantity"].Int()};
}

CheckMatchData CheckMatchData::FromJson(JsonView json) {
  CheckMatchData window{.canMatch = json["canMatch"].Bool(), .message = json["message"].String()};
  // Both ends must be present, or both stay at 00:00.
  if (json.Has("startTime") && json.Has("endTime")) {
    window.canMatchStartTime = TimeOfDay(json["startTime"].String());
    window.canMatchEndTime = TimeOfDay(json["endTime"].String());
  }
  return window;
}

std::string DivisionInRoman(int division) {
  constexpr const char* kNumerals[] = {"I", "II", "III", "IV", "V"};
  return division >= 1 && division <= std::ssize(kNumerals) ? kNumerals[division - 1] : "";
}

// Only what the assets supply is bound. The backend's values keep the header's defaults until
// SetBattleConfig succeeds.
void ConfigDataManager::Describe(Binder& binder) {
  FIELDS(gameConfigData, confirmUpdatePopup_, yesNoPopup_, storePage_);
}

bool ConfigDataManager::SetBattleConfig(JsonView config) {
  // Each pair refers to the member itself, so the second loop below writes straight into this
  // object.
  const std::pair<const char*, int&> required[] = {
      {"winPoint", winBattleRankPoint}, {"losePoint", loseBattleRankPoint},  {"winEXP", winBattleEXP},
      {"loseEXP", loseBattleEXP},       {"winCoin", winBattleCoin},          {"loseCoin", loseBattleCoin},
      {"dustLimit", dustLimit},         {"snapshotVersion", snapshotVersion}};
  // Checks every key before anything is written, so that a missing one cannot leave a half-updated
  // configuration. A value of 0 passes, as only its presence is tested.
  for (const auto& [key, field] : required) {
    if (config[key].AsInt()) continue;
    LogWarning("[ConfigDataManager] The battle configuration lacks \"{}\"", key);
    return false;
  }
  for (const auto& [key, field] : required) field = config[key].Int();

  // The current value is passed as the fallback, so an absent key keeps what was there.
  gameMaxSilverCoin = config["gameMaxSilverCoin"].Int(gameMaxSilverCoin);
  maxDisconnectCount = config["maxDisconnectCount"].Int(maxDisconnectCount);
  goldCardDustRate = config["goldCardDustRate"].Int(goldCardDustRate);
  craftCardDustRate = config["craftCardDustRate"].Int(craftCardDustRate);
  currentBattleTheme = config["battleTheme"].String(currentBattleTheme);
  // The check for updates reads an absent suffix as empty, so keeping an old one would fail it for ever.
  assetBundleSuffix = config["assetBundleSuffix"].String();

  if (config.Has("matchingRanges")) {
    // Cleared first, so that steps from an earlier reply do not mix with the new ones. If two
    // steps share a time, the later one wins.
    matchingRange.clear();
    for (const JsonView step : config["matchingRanges"].Items())
      matchingRange[step["time"].Int()] = step["range"].Int();
  }
  rarityDustDic = DustTable(config["dustRate"]);
  // Casual and single matches share one table. The modes not filled here earn 0 unless they get a
  // table elsewhere.
  silverCoinDic[BattleMode::Casual] = silverCoinDic[BattleMode::Single] =
      SilverCoinTable(config["silverCoinCasual"]);
  silverCoinDic[BattleMode::Ranking] = SilverCoinTable(config["silverCoinRank"]);

  // A list that the reply leaves out stays as the last reply had it.
  const std::pair<const char*, std::vector<std::string>&> lists[] = {
      {"disableCardList", CardDataManager::instance->disableCardList},
      {"disableChampList", ChampDataManager::instance->disableChampList},
      {"disableCraftCardList", disableCraftCardList},
      {"disableStoryList", disableStoryList}};
  // A list that is sent empty does clear the old one, since only the key's presence is tested.
  for (const auto& [key, list] : lists)
    if (config.Has(key)) list = config[key].Strings();
  TakeTuningValues(config, *gameConfigData);
  return true;
}

// If a rank occurs twice the first row stays, because emplace does not overwrite. SetEXPDataDic
// treats levels the same way.
void ConfigDataManager::SetRankDataDic(const std::vector<RankDataDTO>& rows) {
  rankDataDic.clear();
  for (const RankDataDTO& row : rows) rankDataDic.emplace(row.rank, row);
}

void ConfigDataManager::SetEXPDataDic(const std::vector<EXPDataDTO>& rows) {
  expDataDic.clear();
  for (const EXPDataDTO& row : rows) expDataDic.emplace(row.lv, row);
}

int ConfigDataManager::GetMinionCoinAmount(BattleMode mode, CardData::Rarity rarity) const {
  // A mode without a table counts as having an empty one, so the outer lookup gives 0 as well.
  return ValueOr(ValueOr(silverCoinDic, mode), rarity);
}

int ConfigDataManager::GetCraftCardDustValueByRarity(CardData::Rarity rarity) const {
  return ValueOr(rarityDustDic, rarity);
}

std::string ConfigDataManager::GetRankText(int rank) const {
  if (!rankDataDic.contains(rank)) return {};
  const RankDataDTO& row = rankDataDic.at(rank);
  // Tiers count from 0 in the rows but from 1 in the terms: tier 2 with division 3 gives the text
  // of "MainScene/Tier_3_text" followed by "III".
  return Translate(fmt::format("MainScene/Tier_{}_text", row.tier + 1)) + " " + DivisionInRoman(row.division);
}

}  // namespace gemward
