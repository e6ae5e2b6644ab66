#pragma once

#include <map>

#include "game/data/champions/champion_data.h"

namespace gemward {

// Finds the champions of players and of bots by id.
class ChampDataManager : public Component {
 public:
  static inline Instance<ChampDataManager> instance;

  // There need be no bot champions. The first definition of an id wins, so a player's serves a bot too.
  void Init(const ChampionsData& championsData, const ChampionsData* botChampionsData);
  // One more definition, after Init.
  ChampionDataPtr AddChampionData(ChampionData champion, bool isBot = false);
  void ReleaseResource();

  // Empty for an unknown id.
  ChampionDataPtr GetChampionDataById(const std::string& id) const;
  // Those of players only.
  const std::vector<ChampionDataPtr>& GetAllChampionDataList() const { return playerChampions_; }

  // The ids that the server has disabled.
  std::vector<std::string> disableChampList;

 private:
  void Awake() override { instance.ClaimPersistent(this); }

  std::vector<ChampionDataPtr> playerChampions_;
  std::map<std::string, ChampionDataPtr> champDict_;
};

}  // namespace gemward
