/*
 * Adds a confirming button to the message dialog and can route the back key through that button,
 * so that both run the same click listeners.
 */
#include "game/ui/popups/confirm_popup_menu.h"

#include "engine/assets/binder.h"
#include "engine/widgets/button.h"

namespace gemward {

REGISTER_TYPE(ConfirmPopupMenu);

void ConfirmPopupMenu::Describe(Binder& binder) {
  MessagePopup::Describe(binder);
  OPTIONAL_FIELDS(dialogueConfirmButton, backBtnIsConfirm);
}

void ConfirmPopupMenu::OnBackButtonClick() {
  // ClickForBack does its own check of canBeClosedByBack, so the flag holds on this path too.
  if (backBtnIsConfirm) return ClickForBack(dialogueConfirmButton);
  MessagePopup::OnBackButtonClick();
}

void ConfirmPopupMenu::BindButtons() {
  MessagePopup::BindButtons();
  Bind(dialogueConfirmButton, [this] { OnConfirmButtonClicked(); });
}

}  // namespace gemward
