#pragma once

#include <string>

#include "engine/scene/component.h"

namespace gemward {

// Hands each token of the push message service to the backend, so that it can address this device.
class CloudMessageManager : public Component {
 public:
  static inline Instance<CloudMessageManager> instance;

 private:
  void Awake() override;
  void Update() override;

  void OnTokenReceived(const std::string& token) { unsentToken_ = token; }

  // The backend files a token under an account, so one that comes before the login waits for it.
  std::string unsentToken_;
};

}  // namespace gemward
