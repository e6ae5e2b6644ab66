#pragma once

#include <memory>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/core/random.h"

namespace gemward {

class SinglePlayRoomData;

// The computer opponents that a long search offers, each as likely as its weight.
class RandomBotMatchData : public DataAsset {
 public:
  struct BotMatchDataOption {
    void Describe(Binder& binder);

    int value = 0;
    std::shared_ptr<SinglePlayRoomData> roomData;
  };

  void Describe(Binder& binder) override;

  // None for an empty table.
  std::shared_ptr<SinglePlayRoomData> GetNextBotMatchData(Random& random = Random::Rules()) const;
  float GetNextMatchTime(Random& random = Random::Rules()) const;

  bool disable = false;
  float nextMatchTimeMin = 0;
  float nextMatchTimeMax = 0;
  std::vector<BotMatchDataOption> botMatchDataOptions;
};

}  // namespace gemward
