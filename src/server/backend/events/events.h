#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "net/time.h"
#include "server/backend/attributes.h"
#include "server/backend/refusal.h"
#include "server/backend/rules.h"
#include "server/backend/store/account_store.h"
#include "server/backend/store/friend_store.h"
#include "server/backend/store/match_store.h"
#include "server/backend/store/reward_store.h"
#include "server/backend/store/shop_store.h"

namespace gemward::server {

// Since 1970.
int64_t Seconds(net::Time time);

// What one event of a signed-in player works with.
struct EventContext {
  const Rules& rules;
  AccountStore& accounts;
  MatchStore& matches;
  RewardStore& rewards;
  ShopStore& shop;
  // Saved after the event, unless it is refused.
  Account& account;
  const std::string& tokenDigest;
  const Attributes& attributes;
  net::Time now;
  // For every connection of the account.
  std::optional<JsonObject> push;
  FriendStore* friends = nullptr;
  // Signs what a rooms host is to believe.
  std::string_view ticketKey;
  // Whether the account has a connection that is signed in.
  std::function<bool(int account)> isOnline;
  // For every connection of other accounts, once the event has been committed.
  std::vector<std::pair<int, JsonObject>> pushesToOthers;
};

struct EventEntry {
  std::string_view key;
  // Returns the reply, or throws a Refusal.
  JsonObject (*run)(EventContext&);
  // A banned player gets as far as learning of the ban.
  bool admitsBanned = false;
};

// Null for an unknown key.
const EventEntry* FindEvent(std::string_view key);

// One family to a file.
std::span<const EventEntry> AccountEvents();
std::span<const EventEntry> ContentEvents();
std::span<const EventEntry> CraftEvents();
std::span<const EventEntry> DeckEvents();
std::span<const EventEntry> FriendEvents();
std::span<const EventEntry> MatchEvents();
std::span<const EventEntry> ProfileEvents();
std::span<const EventEntry> ShopEvents();
std::span<const EventEntry> StoryEvents();
std::span<const EventEntry> GiftEvents();
std::span<const EventEntry> CalendarEvents();
std::span<const EventEntry> MissionEvents();
std::span<const EventEntry> SeasonTrackEvents();

}  // namespace gemward::server
