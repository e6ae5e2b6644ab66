/*
 * Adds rewards to an account, cut to what fits. Currencies change in the Account object passed in,
 * while cards and other items are read from and written to the store.
 */
#include "server/backend/rewards.h"

#include <algorithm>

namespace gemward::server {

// Working from the room left avoids computing total + amount, which could overflow. At 95 of 100,
// an amount of 10 adds 5; a total already above the limit is left alone.
int AddUpTo(int& total, int amount, int limit) {
  const int added = std::max(std::min(amount, limit - total), 0);
  total += added;
  return added;
}

Granted Grant(const Rules& rules, AccountStore& store, Account& account, const Reward& reward) {
  switch (reward.type) {
    case ItemType::None: return {};
    case ItemType::Diamond: return {AddUpTo(account.crystals, reward.quantity)};
    case ItemType::Gold: return {AddUpTo(account.coins, reward.quantity)};
    case ItemType::SilverCoin: return {AddUpTo(account.silverCoins, reward.quantity)};
    case ItemType::Dust: return {AddUpTo(account.dust, reward.quantity, rules.dustLimit)};
    default: break;
  }
  const bool isCard = reward.type == ItemType::Card;
  Holding holding{reward.type, isCard ? reward.cardId : std::to_string(reward.itemId)};
  holding.quantity = store.QuantityOf(account.id, holding.type, holding.item);
  Granted granted;
  if (isCard) {
    granted.quantity = AddUpTo(holding.quantity, reward.quantity, rules.maxCopies);
    // Holding 2 copies with a limit of 3, a reward of 3 adds one and turns two into dust. A card
    // without a dust value yields none.
    const int surplus = reward.quantity - granted.quantity;
    granted.dust =
        AddUpTo(account.dust, surplus * rules.SurplusDust(reward.cardId).value_or(0), rules.dustLimit);
  } else {
    granted.quantity = AddUpTo(holding.quantity, reward.quantity);
  }
  if (granted.quantity > 0) store.SetHolding(account.id, holding);
  return granted;
}

}  // namespace gemward::server
