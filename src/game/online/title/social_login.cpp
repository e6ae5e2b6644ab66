#include "game/online/title/social_login.h"

#include "game/data/common.h"
#include "game/online/platform/facebook_manager.h"
#include "game/online/platform/platform_service_manager.h"

namespace gemward {

void SocialLogin::LoginOrBindFacebook(bool doNotCreateNewAccount,
                                      GameSparksManager::AuthDone onGameSparkResponse,
                                      Completion<const std::string&> onFBFail) {
  if (!GameSparksManager::instance) return;
  Common::BlockInput();
  // The backend's manager outlives every screen, so the block always ends.
  const Ref<GameSparksManager> owner = GameSparksManager::instance;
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
  PlatformServiceManager::LoginGooglePlay({owner,
                                           [=](const SocialIdentity& identity) {
                                             Common::UnblockInput();
                                             GameSparksManager::instance->LoginOrBindGooglePlay(
                                                 identity.credential, identity.userId, doNotCreateNewAccount,
                                                 onGameSparkResponse, identity.userName);
                                           }},
                                          {owner, [=] {
                                             Common::UnblockInput();
                                             onPlatformFail();
                                           }});
}

}  // namespace gemward
