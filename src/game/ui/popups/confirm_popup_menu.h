#pragma once

#include "game/ui/popups/message_popup.h"

namespace gemward {

// A message with one button. Its events keep their listeners from one opening to the next.
class ConfirmPopupMenu : public MessagePopup {
 public:
  void Describe(Binder& binder) override;
  void OnBackButtonClick() override;

  // Takes the place of `confirmButtonClicked` until the dialog is switched off.
  void SetOKButtonAction(Action action) { SetAction(dialogueConfirmButton, std::move(action)); }

  Ref<Button> dialogueConfirmButton;
  Event<> confirmButtonClicked;
  bool backBtnIsConfirm = false;

 protected:
  void BindButtons() override;

 private:
  void OnConfirmButtonClicked() { RaiseOrClose(confirmButtonClicked); }
};

}  // namespace gemward
