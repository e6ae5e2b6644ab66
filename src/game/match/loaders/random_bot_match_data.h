#pragma once

#include "game/match/loaders/group_bot_match_data.h"

namespace gemward {

// The computer opponents that matchmaking offers after a long search, one drawn for each offer.
class RandomBotMatchData : public DataAsset {
 public:
  void Describe(Binder& binder) override;

  // By weight; empty when there are no options.
  std::shared_ptr<SinglePlayRoomData> GetNextBotMatchData(Random& random = Random::Rules()) const;
  float GetNextMatchTime(Random& random = Random::Rules()) const;

  // No offer is made.
  bool disable = false;
  float nextMatchTimeMin = 0;
  float nextMatchTimeMax = 0;
  std::vector<GroupBotMatchData::BotMatchDataOption> botMatchDataOptions;
};

}  // namespace gemward
