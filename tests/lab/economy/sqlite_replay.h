#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/files.h"

namespace gemward {

// What the server did over one measured step of the load.
struct ServedStep {
  std::chrono::steady_clock::time_point from, to;
  int64_t requests = 0;
  double serverCpuSeconds = 0;
};

// Runs the calls that a server made into SQLite (its log, gemward-server --log-sqlite-calls) again, in order
// and with the same values, on SQLite alone in a folder of its own, on `processor` when one is given; and
// prints, for each step, the processor time that the calls of its transactions took there against the
// server's over the same step, as a line of JSON. False when a step came out otherwise than it had in the
// server (a row where there was none, a failure where there was none), which would make the replay another
// work than the server's.
bool ReplaySqliteCalls(const Path& log, const std::vector<ServedStep>& steps, std::optional<int> processor);

}  // namespace gemward
