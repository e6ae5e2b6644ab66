/*
 * Turns the backend's JSON into rewards and reward groups, accepting numbers and texts in either
 * form. A group reads its rewards through the list reader, which reads each entry as a single
 * reward.
 */
#include "game/data/items/reward_data.h"

#include "engine/assets/binder.h"
#include "game/data/common.h"

namespace gemward {

namespace {

// The backend writes some numbers as texts, and some texts as numbers.
int64_t NumberOf(JsonView json) {
  // The text is itself parsed as JSON, so "250" gives 250. That result is only the fallback for a
  // value that is not a number already.
  const Json parsed = ParseJson(json.String()).value_or(Json());
  return json.Long(JsonView(parsed).Long());
}

int IntOf(JsonView json) { return static_cast<int>(NumberOf(json)); }
ItemType TypeOf(JsonView json) { return static_cast<ItemType>(IntOf(json)); }
// A numeric id such as 7 becomes "7".
std::string TextOf(JsonView json) { return json.AsLong() ? std::to_string(json.Long()) : json.String(); }

}  // namespace

RewardData RewardData::FromJson(JsonView json) {
  // An expiry of 0 stays 0. Otherwise 1000 read at time 940 leaves 60, and a time already past
  // gives a negative number.
  const int64_t expire = NumberOf(json["expire"]);
  // The extraFlag is not read here and stays 0.
  return {.id = IntOf(json["id"]),
          .itemType = TypeOf(json["itemtype"]),
          .itemID = IntOf(json["itemID"]),
          .itemInfo = TextOf(json["itemInfo"]),
          .quantity = IntOf(json["quantity"]),
          .description = TextOf(json["description"]),
          .remainTime = expire == 0 ? 0 : expire - Common::GetCurrentTimestamp(),
          .itemIcon = TypeOf(json["itemIcon"]),
          .iconID = TextOf(json["iconID"])};
}

std::vector<RewardData> RewardData::ListFromJson(JsonView array) {
  std::vector<RewardData> rewards;
  for (const JsonView item : array.Items()) {
    // Entries that are not objects are dropped, so positions in the result can differ from those
    // in the array.
    if (item.IsObject()) rewards.push_back(FromJson(item));
  }
  return rewards;
}

void RewardData::Describe(Binder& binder) {
  FIELDS(id, itemType, itemID, itemInfo, quantity, description, remainTime, itemIcon, iconID, extraFlag);
}

std::string RewardData::ToString() const {
  return fmt::format("id: {}, itemType: {}, itemID: {}, quantity: {}, description: {}, remainTime: {}", id,
                     EnumName(itemType), itemID, quantity, description, remainTime);
}

void RewardBoxData::Setup(JsonView json) {
  if (const JsonView given = json["icon"]) icon = {TypeOf(given["iconType"]), TextOf(given["iconID"])};
  reward = RewardData::ListFromJson(json["reward"]);
}

}  // namespace gemward
