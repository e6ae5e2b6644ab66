/*
 * Gives access to the tuning record that ConfigDataManager holds and picks colours from it. The
 * limits, times and rim tables are bound from the asset, while the fields that the backend sets
 * are left out of the binding.
 */
#include "game/data/config/game_config_data.h"

#include "engine/assets/binder.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/util/lookup.h"

namespace gemward {

REGISTER_TYPE(GameConfigData);

// Needs the manager's instance and its record to be in place, as neither is checked.
GameConfigData& GameConfigData::Get() { return *ConfigDataManager::instance->gameConfigData; }

void GameConfigData::Describe(Binder& binder) {
  FIELDS(isDebugCard, currentGameVersion, maxCardInDeck, ownedCardMaxAmount, enemyQuitGameLimit,
         enemyRejoinRoomLimit);
  FIELDS(phaseHP, phaseShield, maxHandCardCount, maxSummonOnBoardCount, champMaxHp, totalTime,
         startCountDownTime);
  FIELDS(boardCellWidth, updatePawnPosDuration, easeUpdatePawnPosMultiply);
  FIELDS(statusLightSealIcon, buffColor, damagedColor, rimCardColor_, rimPawnColor_, rimChampColor_);
}

Color GameConfigData::GetRimCardColor(CardHighlightState state) const {
  return ValueOr(rimCardColor_, state, kClear);
}

Color GameConfigData::GetPawnHighlightColor(CreatureHighlightState state) const {
  return ValueOr(rimPawnColor_, state, kClear);
}

Color GameConfigData::GetChampionHighlightColor(CreatureHighlightState state) const {
  // A usable champion looks like one at rest, so a colour entered for Usable in rimChampColor_ has
  // no effect.
  if (state == CreatureHighlightState::Usable) state = CreatureHighlightState::Defualt;
  return ValueOr(rimChampColor_, state, kClear);
}

Color GameConfigData::NumberColor(int value, int base) const {
  // Against a base of 3, a 5 gets buffColor and a 2 damagedColor.
  return value > base ? buffColor : value < base ? damagedColor : kWhite;
}

}  // namespace gemward
