#pragma once

#include <limits>

#include "server/backend/rules.h"
#include "server/backend/store/account_store.h"

namespace gemward::server {

// Adds as much of the amount as fits under the limit, and returns that much.
int AddUpTo(int& total, int amount, int limit = std::numeric_limits<int>::max());

// Gives the account as much of the reward as it can hold, and returns that quantity.
int Grant(const Rules& rules, AccountStore& store, Account& account, const Reward& reward);

}  // namespace gemward::server
