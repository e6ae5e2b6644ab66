/*
 * Passes events to the analytics service. Those meant for both go on to AppsFlyerManager, whose
 * debug flag can hold back its copy but not the analytics one.
 */
#include "game/online/platform/flurry_manager.h"

#include "engine/assets/binder.h"
#include "game/online/platform/apps_flyer_manager.h"
#include "services/services.h"

namespace gemward {

REGISTER_TYPE(FlurryManager);

void FlurryManager::LogEvent(std::string_view eventID, const AnalyticsParameters& parameters) {
  Services::Get().analytics.LogEvent(eventID, parameters);
}

void FlurryManager::LogEventToBoth(std::string_view eventID, const AnalyticsParameters& parameters) {
  LogEvent(eventID, parameters);
  AppsFlyerManager::LogEvent(eventID, parameters);
}

}  // namespace gemward
