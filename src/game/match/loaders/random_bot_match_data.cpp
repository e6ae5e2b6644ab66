#include "game/match/loaders/random_bot_match_data.h"

#include "engine/assets/binder.h"
#include "game/data/util/weighted_pick.h"

namespace gemward {

REGISTER_TYPE(RandomBotMatchData);

void RandomBotMatchData::Describe(Binder& binder) {
  FIELDS(botMatchDataOptions);
  OPTIONAL_FIELDS(disable, nextMatchTimeMin, nextMatchTimeMax);
}

std::shared_ptr<SinglePlayRoomData> RandomBotMatchData::GetNextBotMatchData(Random& random) const {
  if (botMatchDataOptions.empty()) return nullptr;
  std::vector<int> weights;
  weights.reserve(botMatchDataOptions.size());
  for (const auto& option : botMatchDataOptions) weights.push_back(option.value);
  return botMatchDataOptions[PickWeightedIndex(weights, random)].roomData;
}

float RandomBotMatchData::GetNextMatchTime(Random& random) const {
  return random.Between(nextMatchTimeMin, nextMatchTimeMax);
}

}  // namespace gemward
