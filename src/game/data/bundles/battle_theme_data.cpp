/*
 * Reads the themes from their asset and picks the one to show by the name in the configuration.
 */
#include "game/data/bundles/battle_theme_data.h"

#include "engine/assets/binder.h"
#include "game/data/config/config_data_manager.h"

namespace gemward {

REGISTER_TYPE(BattleThemeData);

void BattleThemeAssetNames::Describe(Binder& binder) {
  FIELDS(mainPageBgTemplate, championCharacterFrame, championCharacterBg, boardTemplate, timebarFrame,
         timeBarShowMark);
}

void BattleThemeData::Describe(Binder& binder) { FIELDS(battleThemeAssetDataDic); }

const BattleThemeAssetNames& BattleThemeData::Current() const {
  const std::string& chosen = ConfigDataManager::instance->currentBattleTheme;
  // A table needs a "Default" entry, since at() throws when that is missing as well.
  return battleThemeAssetDataDic.at(battleThemeAssetDataDic.contains(chosen) ? chosen : "Default");
}

}  // namespace gemward
