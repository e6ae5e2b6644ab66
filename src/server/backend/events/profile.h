#pragma once

#include <vector>

#include "base/json.h"
#include "server/backend/rules.h"
#include "server/backend/store/account.h"

namespace gemward::server {

// The title word that shows nothing.
inline constexpr std::string_view kNoAlias = "S_0";

// What the wheel of a match shows, in slot order.
std::vector<int> EmotesOf(const Account& account, const Rules& rules);

// What any player may know of another: never currencies, cards, decks or the ways to sign in.
JsonObject PublicRecord(const Account& account, bool isOnline);

}  // namespace gemward::server
