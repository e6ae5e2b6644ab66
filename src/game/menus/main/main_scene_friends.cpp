// The main menu's ways to the friends screen and the own profile, and its friends badge.

#include "engine/widgets/button.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/ui/views/view_controller.h"

namespace gemward {

void MainSceneMgr::FriendsOnClick() {
  if (isOpenedGate || !ViewController::instance) return;
  ViewController::ShowPopupView(ViewIdentifier::Friends_View);
}

void MainSceneMgr::ProfileOnClick() {
  if (isOpenedGate || !ViewController::instance) return;
  ViewController::ShowPopupView(ViewIdentifier::PlayerProfile_View);
}

void MainSceneMgr::ShowFriendBadge(bool shown) {
  if (fdPendingIcon) fdPendingIcon->SetActive(shown);
}

void MainSceneMgr::CheckFriendRequests() {
  GameSparksManager::instance->CheckFrinedRequestAndMatch(
      {this, [this](bool success, JsonView data) { ShowFriendBadge(success && data["hasPending"].Bool()); }});
}

}  // namespace gemward
