#pragma once

#include "engine/core/random.h"
#include "game/ai/single_play_room_data.h"

namespace gemward {

// Rooms of computer opponents, one of which is drawn for a match.
class GroupBotMatchData : public DataAsset {
 public:
  struct BotMatchDataOption {
    void Describe(Binder& binder);

    int value = 1;  // its weight
    std::shared_ptr<SinglePlayRoomData> roomData;
  };

  // By weight; empty when there are no options.
  static std::shared_ptr<SinglePlayRoomData> Pick(const std::vector<BotMatchDataOption>& options,
                                                  Random& random);

  void Describe(Binder& binder) override;

  // Empty when there are no options. Draws with the current client's generator unless given another.
  std::shared_ptr<SinglePlayRoomData> GetBotMatchData(Random& random = Random::Rules()) const;

  std::vector<BotMatchDataOption> botMatchDataOptions;
};

}  // namespace gemward
