/*
 * Forwards events to the attribution service unless an instance has its debug flag set; with no
 * instance at all they are still sent.
 */
#include "game/online/platform/apps_flyer_manager.h"

#include "engine/assets/binder.h"
#include "services/services.h"

namespace gemward {

REGISTER_TYPE(AppsFlyerManager);

void AppsFlyerManager::Describe(Binder& binder) { FIELDS(isDebug); }

void AppsFlyerManager::LogEvent(std::string_view key, const AnalyticsParameters& values) {
  if (!instance || !instance->isDebug) Services::Get().attribution.LogEvent(key, values);
}

}  // namespace gemward
