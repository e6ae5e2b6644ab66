/*
 * Turns rewards into the records that the screens read, and pays them out through Grant. The plain
 * record functions describe an offer, while PayRewards changes the account and reports what came
 * of it. ClaimedIds checks the list of a claim before anything is paid for it.
 */
#include "server/backend/events/reward_events.h"

#include <algorithm>
#include <set>

#include "server/backend/rewards.h"

namespace gemward::server {
namespace {

constexpr size_t kMostIdsInAClaim = 500;

}  // namespace

JsonObject RewardRecord(const Reward& reward, int quantity, int id) {
  return {{"id", id},
          {"itemtype", static_cast<int>(reward.type)},
          {"itemID", reward.itemId},
          {"itemInfo", reward.cardId},
          {"quantity", quantity}};
}

JsonArray RewardRecords(const std::vector<Reward>& rewards, int id) {
  JsonArray records;
  for (const Reward& reward : rewards) records.push_back(RewardRecord(reward, reward.quantity, id));
  return records;
}

JsonObject BoxRecord(const RewardBox& box) {
  return {{"icon", JsonObject{{"iconType", box.iconType}, {"iconID", box.iconID}}},
          {"reward", RewardRecords(box.rewards, 0)}};
}

// One reward can leave two records, one for what was added and one for the dust of the surplus.
void PayRewards(EventContext& event, const std::vector<Reward>& rewards, int id, JsonArray& records) {
  const size_t before = records.size();
  for (const Reward& reward : rewards) {
    const Granted granted = Grant(event.rules, event.accounts, event.account, reward);
    if (granted.quantity > 0) records.push_back(RewardRecord(reward, granted.quantity, id));
    if (granted.dust > 0) records.push_back(RewardRecord(SurplusDust(reward), granted.dust, id));
  }
  // Comparing with the size at entry lets several calls share one `records`. The 0 record appears
  // only if the whole list added nothing, and names its first reward.
  if (records.size() == before && !rewards.empty()) records.push_back(RewardRecord(rewards.front(), 0, id));
}

std::vector<int> ClaimedIds(const EventContext& event, std::string_view key) {
  if (!event.attributes.Has(key)) return {};
  std::vector<int> ids = event.attributes.Ints(key, kMostIdsInAClaim);
  // A set drops repeats, so [3, 5, 3] shrinks to two ids against three and is refused. Otherwise
  // one claim could name the same reward twice.
  if (std::set<int>(ids.begin(), ids.end()).size() != ids.size()) Attributes::Refuse(key);
  return ids;
}

}  // namespace gemward::server
