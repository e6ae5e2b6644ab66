#pragma once

#include "game/data/items/reward_data.h"
#include "game/match/game_scene_mgr.h"

namespace gemward {

// The page that shows what a match has brought. Its button leaves the battle scene.
class BattleResultPage : public Component {
 public:
  // With the profile as it was before the match.
  void Init(const std::string& champID, const PlayerProfile& myProfile, BattleMode battleMode,
            std::vector<RewardData> rewards);
  void ShowResult(GameSceneMgr::EndGameState result, bool isRanking, int addRankScore, int addPlayerEXP,
                  int addGoldCoin, int addSilverCoin, BattleMode battleMode);
};

}  // namespace gemward
