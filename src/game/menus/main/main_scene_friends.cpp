// The main menu's friends badge.

#include "game/data/profile/game_save_manager.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/online/backend/game_sparks_manager.h"

namespace gemward {

void MainSceneMgr::ShowFriendBadge(bool shown) {
  if (fdPendingIcon) fdPendingIcon->SetActive(shown);
}

// A failed reply hides the badge just as an empty one does. Between checks, a friend match
// invitation raises it through the listener added in Start.
void MainSceneMgr::CheckPendingFriendRequestAndMatch() {
  GameSparksManager::instance->CheckFrinedRequestAndMatch(
      {this, [this](bool success, JsonView data) { ShowFriendBadge(success && data["hasPending"].Bool()); }});
}

}  // namespace gemward
