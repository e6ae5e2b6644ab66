#pragma once

#include "game/data/config/battle_mode.h"

namespace gemward {

// The phase of the one track that plays throughout a match that is not ranked.
inline constexpr int kSteadyMusicPhase = 0;

// Plays that phase's track, after its intro if it has one.
void PlayBattleMusic(BattleMode mode, int phase);

}  // namespace gemward
