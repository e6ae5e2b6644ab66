#pragma once

#include "game/ai/single_play_mode_manager.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/side.h"

// What every computer opponent reads of the match. The computer plays the enemy side.
namespace gemward::ai {

inline constexpr Side kBot = Side::Enemy;
inline constexpr Side kPlayer = Side::Mine;

inline GameSceneMgr& Match() { return *GameSceneMgr::instance; }
inline SinglePlayModeManager& Host() { return *SinglePlayModeManager::instance; }

}  // namespace gemward::ai
