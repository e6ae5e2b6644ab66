#pragma once

#include "engine/core/per_app.h"
#include "services/completion.h"
#include "services/platform/social_sign_in.h"

namespace gemward {

// Signs the player in to Facebook.
class FacebookManager {
 public:
  // The identity's credential is the access token; it is empty after a failure.
  using LoginDone = Completion<bool, const SocialIdentity&>;

  // A login that is still pending is never answered: this one takes its place.
  static void Login(LoginDone onComplete);

 private:
  static void AuthCallback(const std::optional<SocialIdentity>& identity);

  static inline PerApp<LoginDone> OnLoginComplete;
};

}  // namespace gemward
