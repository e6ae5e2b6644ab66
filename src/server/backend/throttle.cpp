/*
 * Gives each key its own RateLimit, made at the key's first attempt and dropped by Prune once
 * idle.
 */
#include "server/backend/throttle.h"

namespace gemward::server {

bool Throttle::Allow(const std::string& key, net::Time now) {
  // With 5 attempts over 60 seconds, one comes back every 12.
  const Rate rate{.perSecond = attempts_ / std::chrono::duration<double>(period_).count(),
                  .burst = attempts_};
  Usage& usage = usages_.try_emplace(key, Usage{RateLimit(rate, now)}).first->second;
  // Refused attempts count too, so they put off pruning.
  usage.lastAttempt = now;
  return usage.limit.Take(1, now);
}

void Throttle::Prune(net::Time now) {
  std::erase_if(usages_, [&](const auto& entry) { return now >= entry.second.lastAttempt + period_; });
}

}  // namespace gemward::server
