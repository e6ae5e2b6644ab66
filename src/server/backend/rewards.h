#pragma once

#include <limits>

#include "server/backend/rules.h"
#include "server/backend/store/account_store.h"

namespace gemward::server {

// Adds as much of the amount as fits under the limit, and returns that much.
int AddUpTo(int& total, int amount, int limit = std::numeric_limits<int>::max());

// What a reward really added.
struct Granted {
  int quantity = 0;
  // What the copies of a card beyond the copy limit turned into, under the dust limit.
  int dust = 0;
};

// Gives the account as much of the reward as it can hold. Copies of a card beyond the copy limit become
// dust at the card's surplus value.
Granted Grant(const Rules& rules, AccountStore& store, Account& account, const Reward& reward);

}  // namespace gemward::server
