/*
 * Connects the buttons of a message dialog to its handlers once per opening. OnEnable binds them
 * through BindOnce and OnDisable clears `bound_` for the next round, while SetAction lets a caller
 * replace what a button does.
 */
#include "game/ui/popups/message_popup.h"

#include "engine/assets/binder.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"

namespace gemward {

REGISTER_TYPE(CommonBlockPopup);

void MessagePopup::Describe(Binder& binder) {
  PopUpMenu::Describe(binder);
  OPTIONAL_FIELDS(headerText, contentText, dialogueBgButton, dialogueCloseButton);
}

void MessagePopup::SetHeader(std::string text) {
  if (headerText) headerText->SetText(std::move(text));
}

void MessagePopup::SetContent(std::string text) {
  if (contentText) contentText->SetText(std::move(text));
}

void MessagePopup::BindOnce() {
  if (!std::exchange(bound_, true)) BindButtons();
}

void MessagePopup::BindButtons() {
  Bind(dialogueBgButton, [this] { OnBgButtonClicked(); });
  Bind(dialogueCloseButton, [this] { OnCloseButtonClicked(); });
}

void MessagePopup::Bind(const Ref<Button>& button, Action handler) {
  if (!button) return;
  // Handlers from an earlier opening may still be there, and without this removal one click would
  // run them twice.
  button->onClick.RemoveOwner(this);
  button->onClick.Add(this, std::move(handler));
}

void MessagePopup::SetAction(const Ref<Button>& button, Action action) {
  // Binding comes first even if the dialog is still switched off. OnEnable then finds `bound_` set
  // and does not put the default handler back beside the action.
  BindOnce();
  if (button) button->onClick.Clear();
  if (action) Bind(button, std::move(action));
}

void MessagePopup::RaiseOrClose(const Event<>& event) {
  if (event.empty()) return CloseMenu();
  event();
}

void MessagePopup::ClickForBack(const Ref<Button>& button) {
  if (!canBeClosedByBack || !button->IsUsable()) return;
  NormalBtnOnClick();
  button->onClick();
}

}  // namespace gemward
