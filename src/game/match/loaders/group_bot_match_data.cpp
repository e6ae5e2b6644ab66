#include "game/match/loaders/group_bot_match_data.h"

#include "engine/assets/binder.h"
#include "game/data/util/weighted_pick.h"

namespace gemward {

REGISTER_TYPE(GroupBotMatchData);

void GroupBotMatchData::BotMatchDataOption::Describe(Binder& binder) { FIELDS(value, roomData); }

void GroupBotMatchData::Describe(Binder& binder) { FIELDS(botMatchDataOptions); }

std::shared_ptr<SinglePlayRoomData> GroupBotMatchData::GetBotMatchData(Random& random) const {
  if (botMatchDataOptions.empty()) return nullptr;
  std::vector<int> weights;
  weights.reserve(botMatchDataOptions.size());
  for (const BotMatchDataOption& option : botMatchDataOptions) weights.push_back(option.value);
  return botMatchDataOptions[PickWeightedIndex(weights, random)].roomData;
}

}  // namespace gemward
