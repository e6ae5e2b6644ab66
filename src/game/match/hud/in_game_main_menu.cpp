/*
 * Opens the battle's menu and its concede question, and makes both go when the match ends.
 * OpenMenu and ConcealOnClick each arm CloseWhenMatchEnds before they show anything.
 */
#include "game/match/hud/in_game_main_menu.h"

#include "engine/assets/binder.h"
#include "game/match/game_scene_mgr.h"
#include "game/ui/popups/popup_manager.h"

namespace gemward {

REGISTER_TYPE(InGameMainMenu);

void InGameMainMenu::Describe(Binder& binder) {
  PopUpMenu::Describe(binder);
  METHOD(ConcealOnClick);
}

void InGameMainMenu::OpenMenu() {
  if (node().activeSelf() || GameSceneMgr::instance->HasEnded()) return;
  CloseWhenMatchEnds();
  PopUpMenu::OpenMenu();
}

void InGameMainMenu::ConcealOnClick() {
  // A second click while the question is up does not ask again.
  if (dialogue_ && dialogue_->live()) return;
  CloseWhenMatchEnds();
  dialogue_ =
      PopupManager::instance->Ask(Translate("GameScene/AreYouSure_Text"),
                                  WhileAlive(this, [] { GameSceneMgr::instance->ApplyConceal(true); }), {},
                                  Translate("GameScene/Conceal_Text"));
}

// At once, since a dialog that is still opening would ignore being closed.
void InGameMainMenu::CloseWhenMatchEnds() {
  Event<>& onGameEnded = GameSceneMgr::instance->onGameEnded;
  // Removing this owner first leaves one handler, however often the menu is opened.
  onGameEnded.RemoveOwner(this);
  onGameEnded.Add(this, [this] {
    if (dialogue_) dialogue_->node().Destroy();
    BackButtonManager::RemoveListenerToInstance(this);
    node().SetActive(false);
  });
}

}  // namespace gemward
