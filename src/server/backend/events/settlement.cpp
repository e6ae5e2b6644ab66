/*
 * Pays out a finished match or story level and builds the reply to its report. Settle adds
 * experience, coins and rank points first, notes the totals, then grants the rewards, including
 * those of levels just reached. That order matters, since the totals must be read before GrantAll
 * changes the account.
 */
#include "server/backend/events/settlement.h"

#include <algorithm>

#include "server/backend/events/reward_events.h"
#include "server/backend/rewards.h"

namespace gemward::server {
namespace {

// A loss can't take the score below the floor of the score held before it. From 120 with a floor
// of 100, -30 points give 100, and the change returned is -20, not -30.
int AddRankPoints(const Rules& rules, Account& account, int points) {
  const int before = account.rankScore;
  account.rankScore = std::max(before + points, rules.RankFloor(before));
  account.highestRankScore = std::max(account.highestRankScore, account.rankScore);
  return account.rankScore - before;
}

void AddRecord(JsonArray& records, const Reward& reward, int quantity) {
  // Nothing added means no record, unlike PayRewards, which may list a 0.
  if (quantity == 0) return;
  // The id is the record's place in the list, counted from 0.
  records.push_back(JsonObject{{"id", records.size()},
                               {"itemtype", static_cast<int>(reward.type)},
                               {"itemID", reward.itemId},
                               {"itemInfo", reward.cardId},
                               {"quantity", quantity}});
}

// The client adds each record to its profile, so the dust of surplus copies comes as a record of its own,
// which names the card that it came of.
JsonArray GrantAll(EventContext& event, const std::vector<Reward>& rewards) {
  JsonArray records;
  for (const Reward& reward : rewards) {
    const Granted granted = Grant(event.rules, event.accounts, event.account, reward);
    AddRecord(records, reward, granted.quantity);
    AddRecord(records, SurplusDust(reward), granted.dust);
  }
  return records;
}

}  // namespace

JsonObject Settle(EventContext& event, Earnings earnings) {
  const Rules& rules = event.rules;
  Account& account = event.account;
  // Must be read before the experience is added, or no level would seem to be gained.
  const int levelBefore = rules.LevelAt(account.exp);

  JsonObject reply;
  reply["addEXP"] = AddUpTo(account.exp, earnings.payout.exp);
  reply["addGoldCoin"] = AddUpTo(account.coins, earnings.payout.coins);
  reply["addRankScore"] = AddRankPoints(rules, account, earnings.payout.rankPoints);
  AddUpTo(account.silverCoins, earnings.silverCoins);
  reply["latestEXP"] = account.exp;
  reply["latestGoldCoin"] = account.coins;
  reply["latestRankScore"] = account.rankScore;
  reply["latestSilverCoin"] = account.silverCoins;
  reply["battleCount"] = account.battleCount;
  reply["winCount"] = account.winCount;

  // levels[level] is the entry after the first `level` ones. Going from level 3 to 5 adds the
  // rewards of levels[3] and levels[4]; without a new level the loop doesn't run.
  for (int level = levelBefore; level < rules.LevelAt(account.exp); ++level)
    earnings.rewards.push_back(rules.levels[level].reward);
  reply["rewards"] = GrantAll(event, earnings.rewards);
  return reply;
}

}  // namespace gemward::server
