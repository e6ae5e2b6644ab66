#pragma once

#include "server/backend/events/events.h"

namespace gemward::server {

// What the end of a match or a story level earns.
struct Earnings {
  Payout payout;
  int silverCoins = 0;
  std::vector<Reward> rewards;
};

// Pays the earnings and the rewards of any level reached, and returns the reply to the report. Its gains are
// what was really added; its totals leave out the "rewards", which the client adds.
JsonObject Settle(EventContext& event, Earnings earnings);

}  // namespace gemward::server
