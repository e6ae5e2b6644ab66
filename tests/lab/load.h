#pragma once

#include <optional>
#include <vector>

namespace gemward {

struct LoadOptions {
  int rooms = 1000;
  // Events that each of a room's two players raises in a second.
  int rate = 60;
  int seconds = 20;
  // So that the server's cost is measured on a processor of its own, and the players' on others.
  std::optional<int> serverProcessor;
  std::vector<int> playerProcessors;
};

// Plays that many rooms against a real server process on loopback, prints the figures as one line of JSON
// and returns false when an event was lost or a bound on the server was passed.
bool MeasureLoad(const LoadOptions& options);

}  // namespace gemward
