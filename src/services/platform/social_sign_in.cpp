/*
 * Answers the waiting sign-ins in the order they were made, with nothing when there is no source.
 */
#include "services/platform/social_sign_in.h"

#include <utility>

#include "base/log.h"

namespace gemward {

void SocialSignIn::Poll() {
  // Emptied first, so a SignIn made by a callback waits for the next Poll.
  for (const Callback& callback : std::exchange(waiting_, {})) {
    if (!available()) LogInfo("Signing in through this provider is not available");
    callback(available() ? source() : std::nullopt);
  }
}

}  // namespace gemward
