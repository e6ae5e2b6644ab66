#pragma once

#include "net/time.h"

namespace gemward::server {

struct Rate {
  double perSecond = 0;
  double burst = 0;
};

// A token bucket: allows a burst, and a steady rate after it.
class RateLimit {
 public:
  RateLimit(Rate rate, net::Time now) : rate_(rate), available_(rate.burst), updatedAt_(now) {}

  // False, taking nothing, when that much is not available.
  bool Take(double amount, net::Time now);

 private:
  Rate rate_;
  double available_;
  net::Time updatedAt_;
};

}  // namespace gemward::server
