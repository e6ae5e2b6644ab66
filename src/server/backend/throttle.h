#pragma once

#include <map>
#include <string>

#include "server/rate_limit.h"

namespace gemward::server {

// A rate limit for each key: so many attempts at once, which come back over the period.
class Throttle {
 public:
  Throttle(int attempts, net::Duration period) : attempts_(attempts), period_(period) {}

  // Counts an attempt, and says whether it may go ahead.
  bool Allow(const std::string& key, net::Time now);
  // Frees the keys that have all their attempts back.
  void Prune(net::Time now);

 private:
  struct Usage {
    RateLimit limit;
    net::Time lastAttempt;
  };

  double attempts_;
  net::Duration period_;
  std::map<std::string, Usage> usages_;
};

}  // namespace gemward::server
