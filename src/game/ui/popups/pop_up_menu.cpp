/*
 * Opens and closes a dialog through its MenuAnimation and keeps its place among the back key's
 * listeners in step. The animation decides whether a request is taken, and its allowToOpen and
 * allowToClose flags tell when the dialog is at rest.
 */
#include "game/ui/popups/pop_up_menu.h"

#include "engine/assets/binder.h"
#include "engine/widgets/pointer.h"
#include "game/ui/animation/menu_animation.h"
#include "game/ui/sound/ui_sound.h"

namespace gemward {

REGISTER_TYPE(PopUpMenu);

void PopUpMenu::Describe(Binder& binder) {
  OPTIONAL_FIELDS(menuAnim, titlePart, closeButton, canBeClosedByBack);
  METHOD(OpenMenu);
  METHOD(CloseMenu);
  METHOD(YesOnClick);
  METHOD(NoOnClick);
  METHOD(NormalBtnOnClick);
}

// The result is dereferenced unchecked, so a dialog needs either an assigned animation or one on
// its own node.
MenuAnimation& PopUpMenu::Animation() { return *(menuAnim ? menuAnim : GetComponent<MenuAnimation>()); }

void PopUpMenu::OpenMenu() {
  // A refused opening must not register the dialog with the back key again.
  if (Animation().Open()) BackButtonManager::AddListenerToInstance(this);
}

void PopUpMenu::OpenUnasked() {
  // The wait may outlast the dialog, hence WhileAlive.
  Pointer::Get().WhenFree(WhileAlive(this, [this] {
    Animation().passesPressesWhileOpening = true;
    OpenMenu();
  }));
}

void PopUpMenu::CloseMenu() {
  if (Animation().Close()) PlayUiSound("back");
  if (Animation().allowToOpen) BackButtonManager::RemoveListenerToInstance(this);
}

bool PopUpMenu::IsSettled() { return Animation().allowToOpen && Animation().allowToClose; }

void PopUpMenu::CloseMenuWhenSettled() {
  if (!node().activeSelf()) return;
  // At rest it closes at once; otherwise the routine waits until both flags are true.
  if (IsSettled()) return CloseMenu();
  StartRoutine(CloseOnceSettled());
}

Routine PopUpMenu::CloseOnceSettled() {
  co_await Until([this] { return IsSettled(); });
  CloseMenu();
}

void PopUpMenu::OnBackButtonClick() {
  if (!canBeClosedByBack) return;
  NormalBtnOnClick();
  CloseMenu();
}

void PopUpMenu::YesOnClick() { PlayUiSound("confirm"); }

void PopUpMenu::NoOnClick() { PlayUiSound("cancel"); }

void PopUpMenu::NormalBtnOnClick() { PlayUiSound("press"); }

}  // namespace gemward
