#pragma once

#include "lab/measures.h"

namespace gemward {

struct LoadOptions {
  int rooms = 1000;
  // Events that each of a room's two players raises in a second.
  int rate = 60;
  int seconds = 20;
  // Only the joins: each pair drops once it has met, its places kept, so that the server holds more rooms
  // than it could hold players' connections.
  bool isMeetingOnly = false;
  Processors processors;
};

// Plays that many rooms against a real server process on loopback, prints the figures as one line of JSON
// (the joins' and then the events') and returns false when a pair did not meet, an event was lost or a bound
// on the server was passed.
bool MeasureLoad(const LoadOptions& options);

}  // namespace gemward
