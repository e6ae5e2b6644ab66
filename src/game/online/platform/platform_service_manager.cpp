/*
 * Splits the single optional answer of the games service in two: an identity runs onSuccess and
 * none runs onFail, so each answer runs one of them.
 */
#include "game/online/platform/platform_service_manager.h"

#include "services/services.h"

namespace gemward {

void PlatformServiceManager::LoginGooglePlay(Completion<const SocialIdentity&> onSuccess,
                                             Completion<> onFail) {
  Services::Get().playGames.SignIn([onSuccess, onFail](const std::optional<SocialIdentity>& identity) {
    if (identity)
      onSuccess(*identity);
    else
      onFail();
  });
}

}  // namespace gemward
