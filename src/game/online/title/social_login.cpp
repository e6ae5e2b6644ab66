/*
 * A sign-in takes two steps: the provider is asked with input blocked, then its identity goes to
 * the backend, whose reply reaches the caller's onGameSparkResponse. If the provider fails, the
 * backend is not asked and the caller's failure completion runs instead. Each block needs exactly
 * one unblock, made first thing in the provider's answer. The remaining functions help the caller
 * explain a failure.
 */
#include "game/online/title/social_login.h"

#include "engine/assets/localization.h"
#include "game/data/common.h"
#include "game/online/platform/facebook_manager.h"
#include "game/online/platform/platform_service_manager.h"
#include "services/services.h"

namespace gemward {

void SocialLogin::LoginOrBindFacebook(bool doNotCreateNewAccount,
                                      GameSparksManager::AuthDone onGameSparkResponse,
                                      Completion<const std::string&> onFBFail) {
  // Checked before input is blocked, since after that only the provider's answer releases it.
  // Without the manager neither completion runs.
  if (!GameSparksManager::instance) return;
  Common::BlockInput();
  // The backend's manager outlives every screen, so the block always ends.
  const Ref<GameSparksManager> owner = GameSparksManager::instance;
  // The captures are copies, because the answer can come after this function has returned and its
  // parameters are gone.
  FacebookManager::Login({owner, [=](bool success, const SocialIdentity& identity) {
                            Common::UnblockInput();
                            if (!success) return onFBFail("User Cancel");
                            GameSparksManager::instance->LoginOrBindFacebook(
                                identity.userId, identity.credential, doNotCreateNewAccount,
                                onGameSparkResponse);
                          }});
}

void SocialLogin::LoginOrBindPlatform(bool doNotCreateNewAccount,
                                      GameSparksManager::AuthDone onGameSparkResponse,
                                      Completion<> onPlatformFail) {
  if (!GameSparksManager::instance) return;
  Common::BlockInput();
  const Ref<GameSparksManager> owner = GameSparksManager::instance;
  // Success and failure are separate completions here, so each carries its own unblock, and the
  // one that runs releases the block above.
  PlatformServiceManager::LoginGooglePlay({owner,
                                           [=](const SocialIdentity& identity) {
                                             Common::UnblockInput();
                                             // The credential goes before the user id, the other
                                             // way round from the Facebook call.
                                             GameSparksManager::instance->LoginOrBindGooglePlay(
                                                 identity.credential, identity.userId, doNotCreateNewAccount,
                                                 onGameSparkResponse, identity.userName);
                                           }},
                                          {owner, [=] {
                                             Common::UnblockInput();
                                             onPlatformFail();
                                           }});
}

std::string SocialLogin::FailedText(const std::string& provider) {
  Services& services = Services::Get();
  const bool isFacebook = provider == "Facebook";
  // Only these two provider names are known; another name counts as unavailable and gets that
  // text.
  const bool isAvailable = isFacebook                                ? services.facebook.available()
                           : provider == Common::LOGIN_PLATFORM_NAME ? services.playGames.available()
                                                                     : false;
  if (!isAvailable) return Translate("Menu/SignInUnavailable_text");
  return isFacebook ? Translate("Menu/BindFB_loginFailed_text")
                    : Translate("Menu/Bind_loginFailed_text", provider);
}

bool SocialLogin::IsRefusedAsUnavailable(const AuthenticationResponse& reply) {
  // Only this exact text counts, capitals included, so other errors are left for the caller to
  // treat as ordinary failures.
  return JsonView(reply.errors)["error"].String() == "not available";
}

}  // namespace gemward
