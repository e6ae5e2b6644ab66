/*
 * Holds the latest push token until the backend is available and has an auth token, then sends it
 * once from Update. A token that arrives before that replaces the one still waiting.
 */
#include "game/online/platform/cloud_message_manager.h"

#include "engine/assets/binder.h"
#include "game/online/backend/game_sparks_manager.h"
#include "services/services.h"

namespace gemward {

REGISTER_TYPE(CloudMessageManager);

void CloudMessageManager::Awake() {
  if (!instance.ClaimPersistent(this)) return;
  Services::Get().push.onToken =
      WhileAlive(this, [this](const std::string& token) { OnTokenReceived(token); });
}

void CloudMessageManager::Update() {
  if (unsentToken_.empty()) return;
  GameSparksManager& backend = *GameSparksManager::instance;
  if (backend.GetAvaliable() && !backend.authToken().empty())
    backend.PushRegistrationRequest(std::exchange(unsentToken_, {}));
}

}  // namespace gemward
