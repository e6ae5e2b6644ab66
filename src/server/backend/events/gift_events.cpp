// The gift box: gifts that every account may receive once, claimed alone or all together.

#include <algorithm>

#include "server/backend/events/reward_events.h"

namespace gemward::server {
namespace {

constexpr std::string_view kClaimFailed = "MainScene/Gift_ClaimFailed_Text";

bool IsLive(const GiftRule& gift, int64_t now) { return gift.expire == 0 || gift.expire > now; }

JsonObject GiftRecord(const GiftRule& gift) {
  return {{"id", gift.id},
          {"contentKey", gift.contentKey},
          {"description", gift.description},
          {"expire", gift.expire},
          {"rewards", RewardRecords(gift.rewards, gift.id)}};
}

JsonObject GetGifts(EventContext& event) {
  const std::vector<int> received = event.rewards.ClaimedIds(event.account.id, ClaimKind::Gift, 0);
  JsonArray available;
  JsonArray claimed;
  for (const GiftRule& gift : event.rules.rewards->gifts) {
    if (std::ranges::count(received, gift.id) > 0) {
      claimed.push_back(GiftRecord(gift));
    } else if (IsLive(gift, Seconds(event.now))) {
      available.push_back(GiftRecord(gift));
    }
  }
  return {{"data", std::move(available)},
          {"receivedGift", std::move(claimed)},
          {"userGift", JsonArray()},
          {"receivedUserGift", JsonArray()}};
}

// All or nothing: one gift that cannot be had turns the whole claim down. No player sends gifts here, so
// a gift from a player is never one that can be had.
JsonObject ClaimGifts(EventContext& event) {
  const std::vector<int> ids = ClaimedIds(event, "GIFTIDLIST");
  if (!ClaimedIds(event, "USERGIFTIDLIST").empty()) throw Refusal("unknown gift", kClaimFailed);
  if (ids.empty()) throw Refusal("no gift", kClaimFailed);

  const Account& account = event.account;
  const auto& gifts = event.rules.rewards->gifts;
  const int64_t day = event.rules.DayAt(Seconds(event.now)).number;
  JsonArray records;
  for (const int id : ids) {
    const auto gift = std::ranges::find(gifts, id, &GiftRule::id);
    if (gift == gifts.end() || !IsLive(*gift, Seconds(event.now)))
      throw Refusal("unknown gift", kClaimFailed);
    if (!event.rewards.Claim(account.id, ClaimKind::Gift, 0, id, day))
      throw Refusal("gift already received", kClaimFailed);
    PayRewards(event, gift->rewards, id, records);
  }
  return {{"newDiamond", account.crystals},
          {"newCoin", account.coins},
          {"updatedDust", account.dust},
          {"newSilverCoin", account.silverCoins},
          {"gift", std::move(records)}};
}

// For a developer's client, which may then receive the gifts again; refused unless the server allows it.
JsonObject ClearGifts(EventContext& event) {
  if (!event.rules.rewards->allowClearGifts) throw Refusal("not allowed");
  event.rewards.ForgetAll(event.account.id, ClaimKind::Gift);
  return {};
}

constexpr EventEntry kEvents[] = {
    {"GET_GIFT", GetGifts},
    {"CLAIM_GIFT_AND_USERGIFT_V2", ClaimGifts},
    {"CLEAR_GIFT", ClearGifts},
};

}  // namespace

std::span<const EventEntry> GiftEvents() { return kEvents; }

}  // namespace gemward::server
