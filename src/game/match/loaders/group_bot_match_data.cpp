/*
 * Draws one room from a weighted list. The draw is a static function that takes the options as an
 * argument, so another asset type with the same kind of list can share it.
 */
#include "game/match/loaders/group_bot_match_data.h"

#include "engine/assets/binder.h"
#include "game/data/util/weighted_pick.h"

namespace gemward {

REGISTER_TYPE(GroupBotMatchData);

void GroupBotMatchData::BotMatchDataOption::Describe(Binder& binder) { FIELDS(value, roomData); }

void GroupBotMatchData::Describe(Binder& binder) { FIELDS(botMatchDataOptions); }

std::shared_ptr<SinglePlayRoomData> GroupBotMatchData::Pick(const std::vector<BotMatchDataOption>& options,
                                                            Random& random) {
  if (options.empty()) return nullptr;
  std::vector<int> weights;
  weights.reserve(options.size());
  // Weights keep the order of the options, so the index picked from one fits the other.
  for (const BotMatchDataOption& option : options) weights.push_back(option.value);
  return options[PickWeightedIndex(weights, random)].roomData;
}

std::shared_ptr<SinglePlayRoomData> GroupBotMatchData::GetBotMatchData(Random& random) const {
  return Pick(botMatchDataOptions, random);
}

}  // namespace gemward
