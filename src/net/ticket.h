#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "net/time.h"

namespace gemward::net {

// The backend's word, which any rooms host with the same key can check, that its bearer is this player.
// It is a secret of that player.
std::string SignTicket(std::string_view userId, Time expiry, std::string_view key);
struct TicketClaim {
  std::string userId;
  Time expiry;
};

// Empty when the ticket is forged, damaged or out of date.
std::optional<TicketClaim> ReadTicket(std::string_view ticket, Time now, std::string_view key);
// The user id of the same.
std::optional<std::string> VerifyTicket(std::string_view ticket, Time now, std::string_view key);

std::string NewTicketKey();

// What a pass to a friend match says, signed as a ticket's user id is: that this player may sit in the room
// of the pair that the two in-game ids name.
std::string FriendMatchSeat(std::string_view userId, int creator, int joiner);

// A rooms host's word that a player sat in a match's room: with its opponent, once both were seated, or
// alone, waiting for one. The backend pays for a match only on such a word. It is signed as a ticket's user
// id is, and lapses with a ticket's life.
struct MatchReceipt {
  std::string userId;
  std::string room;
  // The backend's battle mode: 1 casual, 2 ranked, 3 a friend match.
  int mode = 0;
  // Empty while the player sat alone.
  std::string opponent;
  // When both were seated, or when the lone player began its search.
  Time since;

  bool operator==(const MatchReceipt&) const = default;
};

std::string SignReceipt(const MatchReceipt& receipt, std::string_view key);
// Empty when the receipt is forged, damaged or out of date.
std::optional<MatchReceipt> ReadReceipt(std::string_view receipt, Time now, std::string_view key);

}  // namespace gemward::net
