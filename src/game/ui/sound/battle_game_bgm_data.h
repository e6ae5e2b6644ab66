#pragma once

#include "game/data/config/battle_mode.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {

// The music of a battle, by its mode and phase.
class BattleGameBGMData : public DataAsset {
 public:
  void Describe(Binder& binder) override;

  // Empty when the mode or the phase has none.
  std::string GetBGMDataKeyByModePhase(BattleMode mode, int phase) const;

  std::map<BattleMode, std::map<int, std::string>> gameModePhaseBGMKeyDict;
  // A key followed by "Intro" is the track that leads into that key's.
  std::map<std::string, SoundManager::InGameBGM> stringInGameBGMDict;
};

}  // namespace gemward
