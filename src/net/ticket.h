#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "net/time.h"

namespace gemward::net {

// The backend's word, which any rooms host with the same key can check, that its bearer is this player.
// It is a secret of that player.
std::string SignTicket(std::string_view userId, Time expiry, std::string_view key);
// The user id; empty when the ticket is forged, damaged or out of date.
std::optional<std::string> VerifyTicket(std::string_view ticket, Time now, std::string_view key);

std::string NewTicketKey();

// What a pass to a friend match says, signed as a ticket's user id is: that this player may sit in the room
// of the pair that the two in-game ids name.
std::string FriendMatchSeat(std::string_view userId, int creator, int joiner);

}  // namespace gemward::net
