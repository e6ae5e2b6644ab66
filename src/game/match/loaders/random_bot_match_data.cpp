/*
 * Uses the weighted draw of GroupBotMatchData on its own list; the draw does not look at disable,
 * which is left to the caller.
 */
#include "game/match/loaders/random_bot_match_data.h"

#include "engine/assets/binder.h"

namespace gemward {

REGISTER_TYPE(RandomBotMatchData);

void RandomBotMatchData::Describe(Binder& binder) {
  FIELDS(botMatchDataOptions);
  OPTIONAL_FIELDS(disable);
}

std::shared_ptr<SinglePlayRoomData> RandomBotMatchData::GetNextBotMatchData(Random& random) const {
  return GroupBotMatchData::Pick(botMatchDataOptions, random);
}

}  // namespace gemward
