#pragma once

#include "services/completion.h"
#include "services/platform/social_sign_in.h"

namespace gemward {

// Signs the player in to the platform's games service.
class PlatformServiceManager {
 public:
  // The identity's credential is a one-time code for the backend.
  static void LoginGooglePlay(Completion<const SocialIdentity&> onSuccess, Completion<> onFail);
};

}  // namespace gemward
