#pragma once

#include <cstdint>

namespace gemward {

struct EconomySoakOptions {
  int accounts = 20;
  int days = 3;
  uint64_t seed = 1;
  // On average, one kill of the server for so many requests.
  int requestsPerKill = 60;
};

// Many players on one backend over real files, with the packed content, on a clock that steps across days
// and a month's end: each does a random mix of what players do around their matches, while requests are
// repeated, replies lost and the backend killed at random writes. The accounts are checked after each
// kill and at the end. Prints the figures as the last line of JSON, and returns false on any violation
// or error.
bool RunEconomySoak(const EconomySoakOptions& options);

}  // namespace gemward
