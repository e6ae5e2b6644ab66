#pragma once

#include "lab/measures.h"

namespace gemward {

struct LoadOptions {
  int rooms = 1000;
  // Events that each of a room's two players raises in a second.
  int rate = 60;
  int seconds = 20;
  Processors processors;
};

// Plays that many rooms against a real server process on loopback, prints the figures as one line of JSON
// and returns false when an event was lost or a bound on the server was passed.
bool MeasureLoad(const LoadOptions& options);

}  // namespace gemward
