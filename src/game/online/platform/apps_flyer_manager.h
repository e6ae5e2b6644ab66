#pragma once

#include "engine/scene/component.h"
#include "services/platform/analytics.h"

namespace gemward {

// Reports some of the analytics events to the attribution service.
class AppsFlyerManager : public Component {
 public:
  static inline Instance<AppsFlyerManager> instance;

  static void LogEvent(std::string_view key, const AnalyticsParameters& values = {});

  void Describe(Binder& binder) override;

  // While set, no event is sent.
  bool isDebug = false;

 private:
  void Awake() override { instance.ClaimPersistent(this); }
};

}  // namespace gemward
