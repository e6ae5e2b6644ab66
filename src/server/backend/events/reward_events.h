#pragma once

#include <vector>

#include "server/backend/events/events.h"
#include "server/backend/reward_rules.h"

namespace gemward::server {

// The reward form that the screens read: "id", "itemtype", "itemID", "itemInfo" and "quantity".
JsonObject RewardRecord(const Reward& reward, int quantity, int id);
// As offered, with the content's quantities.
JsonArray RewardRecords(const std::vector<Reward>& rewards, int id);
JsonObject BoxRecord(const RewardBox& box);

// The dust that copies of a card past the limit become, as a reward that names the card.
inline Reward SurplusDust(const Reward& card) { return {.type = ItemType::Dust, .cardId = card.cardId}; }

// Gives the rewards and adds what was really added to `records`, each under `id`: the dust of surplus cards
// as a record of its own. A reward that nothing could be added of is listed with 0, so that the client still
// learns that `id` has been paid.
void PayRewards(EventContext& event, const std::vector<Reward>& rewards, int id, JsonArray& records);

// The ids of a claim: a list that names none twice. A list that is not sent is empty.
std::vector<int> ClaimedIds(const EventContext& event, std::string_view key);

// What a settled match adds to the missions and to the season's track.
void CountMatch(EventContext& event, BattleMode mode, bool isWin, const std::string& championId);
void AddTrackExp(EventContext& event, int exp);

}  // namespace gemward::server
