#pragma once

#include <cstdint>
#include <string>

#include "server/backend/events/events.h"
#include "server/backend/events/shop_catalogue.h"
#include "server/backend/rewards.h"

namespace gemward::server {

inline constexpr int64_t kShopDaySeconds = int64_t{24} * 60 * 60;

struct ShopDay {
  int64_t number = 0;
  int64_t start = 0;
  int64_t end = 0;
};

inline ShopDay ShopDayAt(const Rules&, int64_t seconds) {
  const int64_t number = seconds / kShopDaySeconds;
  return {number, number * kShopDaySeconds, (number + 1) * kShopDaySeconds};
}

// Adds one copy of the card, or the card's dust once the player holds as many copies as a deck may; returns
// that dust.
inline int GiveCard(EventContext& event, const std::string& cardId) {
  Holding holding{ItemType::Card, cardId};
  holding.quantity = event.accounts.QuantityOf(event.account.id, holding.type, holding.item);
  if (holding.quantity < event.rules.maxCopies) {
    holding.quantity += 1;
    event.accounts.SetHolding(event.account.id, holding);
    return 0;
  }
  const Json config(event.rules.battleConfig);
  const JsonView rates = JsonView(config)["dustRate"];
  const bool isGold = cardId.ends_with("_g");
  const int rarity = event.rules.shop->RarityOf(cardId);
  const int dust = rates[std::to_string(rarity)].Int() * (isGold ? 2 : 1);
  return AddUpTo(event.account.dust, dust, event.rules.dustLimit);
}

}  // namespace gemward::server
