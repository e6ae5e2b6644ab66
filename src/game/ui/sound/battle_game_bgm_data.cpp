/*
 * Finds the music key of a battle through a map of maps, first by mode and then by phase.
 */
#include "game/ui/sound/battle_game_bgm_data.h"

#include "engine/assets/binder.h"
#include "game/data/util/lookup.h"

namespace gemward {

REGISTER_TYPE(BattleGameBGMData);

void BattleGameBGMData::Describe(Binder& binder) { FIELDS(gameModePhaseBGMKeyDict, stringInGameBGMDict); }

std::string BattleGameBGMData::GetBGMDataKeyByModePhase(BattleMode mode, int phase) const {
  // An unknown mode gives an empty inner map, so the phase lookup falls through too.
  return ValueOr(ValueOr(gameModePhaseBGMKeyDict, mode), phase);
}

}  // namespace gemward
