#pragma once

#include "game/match/loaders/group_bot_match_data.h"

namespace gemward {

// The computer opponents that matchmaking offers after a long search, one drawn for each offer.
class RandomBotMatchData : public DataAsset {
 public:
  void Describe(Binder& binder) override;

  // As a training opponent is drawn.
  std::shared_ptr<SinglePlayRoomData> GetNextBotMatchData(Random& random = Random::Rules()) const;

  // No offer is made.
  bool disable = false;
  std::vector<GroupBotMatchData::BotMatchDataOption> botMatchDataOptions;
};

}  // namespace gemward
