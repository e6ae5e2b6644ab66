#pragma once

#include "base/json.h"
#include "game/match/side.h"

namespace gemward {

// All of the current client's match that both clients must agree on, with the sides named by seat. It is read
// from the live objects rather than from a snapshot, so that it also notices what a snapshot forgets.
Json MatchState(Side sideOfFirstSeat);

// A line for each place where the two differ.
std::string DescribeDifference(const Json& a, const Json& b, const std::string& path = {});

}  // namespace gemward
