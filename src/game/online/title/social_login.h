#pragma once

#include <string>

#include "game/online/backend/game_sparks_manager.h"

namespace gemward {

// Chains a sign-in with a provider to the backend's login or binding. Input is blocked while the provider is
// asked, and released when it answers, whoever is still there to hear it.
class SocialLogin {
 public:
  // With `doNotCreateNewAccount` the provider's account is bound to the player who is signed in.
  static void LoginOrBindFacebook(bool doNotCreateNewAccount, GameSparksManager::AuthDone onGameSparkResponse,
                                  Completion<const std::string&> onFBFail);
  static void LoginOrBindPlatform(bool doNotCreateNewAccount, GameSparksManager::AuthDone onGameSparkResponse,
                                  Completion<> onPlatformFail);

  // What a sign-in that the provider did not complete says: that signing in with it is not available here
  // when nothing stands behind it, else that the sign-in did not succeed.
  static std::string FailedText(const std::string& provider);
  // Whether the backend refused a sign-in as not available, having no way to check the provider's word.
  static bool IsRefusedAsUnavailable(const AuthenticationResponse& reply);
};

}  // namespace gemward
