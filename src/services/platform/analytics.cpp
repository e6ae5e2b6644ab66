/*
 * Writes each event to the debug log under the service's name, then passes it to onEvent if set.
 */
#include "services/platform/analytics.h"

#include <fmt/ranges.h>

#include "base/log.h"

namespace gemward {

void Analytics::LogEvent(std::string_view event, const AnalyticsParameters& parameters) const {
  LogDebug("[{}] {} {}", name_, event, parameters);
  if (onEvent) onEvent(event, parameters);
}

}  // namespace gemward
