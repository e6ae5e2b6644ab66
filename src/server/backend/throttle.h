#pragma once

#include <map>
#include <string>

#include "net/time.h"

namespace gemward::server {

// Allows each key a number of attempts in a period that begins with its first.
class Throttle {
 public:
  Throttle(int attempts, net::Duration period) : attempts_(attempts), period_(period) {}

  // Counts an attempt, and says whether it may go ahead.
  bool Allow(const std::string& key, net::Time now);
  // Frees the keys whose period is over.
  void Prune(net::Time now);

 private:
  struct Usage {
    net::Time end;
    int attempts = 0;
  };

  int attempts_;
  net::Duration period_;
  std::map<std::string, Usage> usages_;
};

}  // namespace gemward::server
