/*
 * Looks up the music for a battle mode and phase and hands the intro and the main track, in that
 * order, to the sound manager as one list.
 */
#include "game/match/scene/battle_music.h"

#include "game/data/bundles/bundle_resources_manager.h"
#include "game/ui/sound/battle_game_bgm_data.h"

namespace gemward {

void PlayBattleMusic(BattleMode mode, int phase) {
  const auto table = BundleResourcesManager::instance->BattleTable<BattleGameBGMData>();
  if (!table) return;
  const std::string key = table->GetBGMDataKeyByModePhase(mode, phase);
  std::vector<SoundManager::InGameBGM> tracks;
  for (const std::string& name : {key + "Intro", key}) {
    // Either entry may be missing. With neither found the list stays empty and the sound manager
    // is not called.
    const auto found = table->stringInGameBGMDict.find(name);
    if (found != table->stringInGameBGMDict.end()) tracks.push_back(found->second);
  }
  if (!tracks.empty()) SoundManager::instance->PlayerBGMList(std::move(tracks), false);
}

}  // namespace gemward
