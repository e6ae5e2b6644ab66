#pragma once

#include "lab/measures.h"

namespace gemward {

struct EconomyLoadOptions {
  int accounts = 300;
  // Requests that each account sends in a second at most; the server takes 20 from one connection.
  int rate = 10;
  int seconds = 20;
  Processors processors;
};

// Players on real sockets against a real server process on loopback, each signing up and then buying,
// drawing, crafting, claiming and settling matches, one request at a time, each sent once its last reply
// has come: a reply comes only once its request has been committed. Their first requests are spread over
// one spacing of the rate, as players' taps are not in step. Prints the figures as one line of JSON
// and returns false when a reply was lost or the server fell short of its bars.
bool MeasureEconomyLoad(const EconomyLoadOptions& options);

}  // namespace gemward
