/*
 * Refills a bucket by the time since the last call, then takes from it.
 */
#include "server/rate_limit.h"

#include <algorithm>
#include <utility>

namespace gemward::server {

bool RateLimit::Take(double amount, net::Time now) {
  const std::chrono::duration<double> elapsed = now - std::exchange(updatedAt_, now);
  // With 2 per second and a burst of 5, 3 left over after 4 seconds gives 5, not 11.
  available_ = std::min(rate_.burst, available_ + elapsed.count() * rate_.perSecond);
  if (available_ < amount) return false;
  available_ -= amount;
  return true;
}

}  // namespace gemward::server
