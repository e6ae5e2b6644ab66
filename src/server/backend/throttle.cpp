#include "server/backend/throttle.h"

namespace gemward::server {

bool Throttle::Allow(const std::string& key, net::Time now) {
  Usage& usage = usages_[key];
  if (now >= usage.end) usage = {.end = now + period_};
  return ++usage.attempts <= attempts_;
}

void Throttle::Prune(net::Time now) {
  std::erase_if(usages_, [now](const auto& entry) { return now >= entry.second.end; });
}

}  // namespace gemward::server
