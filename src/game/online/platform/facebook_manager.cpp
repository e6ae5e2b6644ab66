/*
 * Keeps the caller's completion in one shared slot while the sign-in runs, and empties the slot
 * before calling it, so that the completion can itself start another login.
 */
#include "game/online/platform/facebook_manager.h"

#include "base/log.h"
#include "services/services.h"

namespace gemward {

void FacebookManager::Login(LoginDone onComplete) {
  *OnLoginComplete = std::move(onComplete);
  Services::Get().facebook.SignIn(AuthCallback);
}

void FacebookManager::AuthCallback(const std::optional<SocialIdentity>& identity) {
  if (!identity) LogDebug("User cancelled login");
  std::exchange(*OnLoginComplete, {})(identity.has_value(), identity.value_or(SocialIdentity()));
}

}  // namespace gemward
