#pragma once

#include "support/match/soak_match.h"

namespace gemward {

// Plays an online match of random players to its end while faults strike at seeded random moments: delay,
// dropped connections, lost replies of the backend and killed clients, on one side or both. Throws when a
// match stalls, when the clients differ after a recovery, when the player whose turn it is cannot act,
// when a living client ends without a result or the dialog that says why, or when a player is paid twice.
void PlayWithFaults(World& world, Table& table, const Table::Match& match, Random& random,
                    SoakResult& result);

}  // namespace gemward
