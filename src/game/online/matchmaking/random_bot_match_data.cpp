/*
 * Draws a computer opponent from a weighted table, and a waiting time from a configured span.
 */
#include "game/online/matchmaking/random_bot_match_data.h"

#include "engine/assets/binder.h"
#include "game/ai/single_play_room_data.h"
#include "game/data/util/weighted_pick.h"

namespace gemward {

REGISTER_TYPE(RandomBotMatchData);

void RandomBotMatchData::BotMatchDataOption::Describe(Binder& binder) { FIELDS(value, roomData); }

void RandomBotMatchData::Describe(Binder& binder) {
  FIELDS(disable, nextMatchTimeMin, nextMatchTimeMax, botMatchDataOptions);
}

// The same draw as every other weighted table of opponents.
std::shared_ptr<SinglePlayRoomData> RandomBotMatchData::GetNextBotMatchData(Random& random) const {
  // Without options there is nothing to draw from, so callers have to expect null.
  if (botMatchDataOptions.empty()) return nullptr;
  std::vector<int> weights;
  // Keeps the order of the options, so that the drawn index fits both lists.
  for (const BotMatchDataOption& option : botMatchDataOptions) weights.push_back(option.value);
  return botMatchDataOptions[PickWeightedIndex(weights, random)].roomData;
}

float RandomBotMatchData::GetNextMatchTime(Random& random) const {
  // With bounds 10 and 20, a random value of 0.5 gives 15.
  return nextMatchTimeMin + random.Value() * (nextMatchTimeMax - nextMatchTimeMin);
}

}  // namespace gemward
