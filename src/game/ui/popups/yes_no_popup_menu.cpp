/*
 * Extends the message dialog with Yes and No buttons, each playing its sound before raising its
 * event. Handlers are bound when the dialog is enabled; OnDisable undoes them and empties the
 * events, so one dialog can be reused for different questions.
 */
#include "game/ui/popups/yes_no_popup_menu.h"

#include "engine/assets/binder.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"

namespace gemward {

REGISTER_TYPE(YesNoPopupMenu);

void YesNoPopupMenu::Describe(Binder& binder) {
  MessagePopup::Describe(binder);
  OPTIONAL_FIELDS(dialogueYesButton, dialogueNoButton, yesButtonText, noButtonText);
}

void YesNoPopupMenu::SetHeader(std::string text) {
  if (headerText && titlePart) titlePart->SetActive(!text.empty());
  MessagePopup::SetHeader(std::move(text));
}

void YesNoPopupMenu::OnBackButtonClick() {
  if (backBtnIsNo) return ClickForBack(dialogueNoButton);
  MessagePopup::OnBackButtonClick();
}

void YesNoPopupMenu::BindButtons() {
  MessagePopup::BindButtons();
  Bind(dialogueYesButton, [this] { OnYesButtonClicked(); });
  Bind(dialogueNoButton, [this] { OnNoButtonClicked(); });
}

void YesNoPopupMenu::OnDisable() {
  // Clears `bound_`, without which the next opening would not bind again the handlers removed
  // below.
  MessagePopup::OnDisable();
  for (Event<>* event : {&bgButtonClicked, &closeButtonClicked, &yesButtonClicked, &noButtonClicked})
    event->Clear();
  // What the scene's content binds to the buttons stays for the next opening.
  for (const Ref<Button>& button :
       {dialogueBgButton, dialogueCloseButton, dialogueYesButton, dialogueNoButton}) {
    // Bind registers the default handlers and the SetAction replacements under this same owner, so
    // one removal takes both.
    if (button) button->onClick.RemoveOwner(this);
  }
}

void YesNoPopupMenu::OnBgButtonClicked() {
  // Without a listener a tap on the background does nothing, so it makes no sound either.
  if (!bgButtonClicked.empty()) NoOnClick();
  MessagePopup::OnBgButtonClicked();
}

void YesNoPopupMenu::OnCloseButtonClicked() {
  NoOnClick();
  MessagePopup::OnCloseButtonClicked();
}

void YesNoPopupMenu::OnYesButtonClicked() {
  YesOnClick();
  RaiseOrClose(yesButtonClicked);
}

void YesNoPopupMenu::OnNoButtonClicked() {
  NoOnClick();
  RaiseOrClose(noButtonClicked);
}

}  // namespace gemward
