#pragma once

#include "game/ui/popups/message_popup.h"

namespace gemward {

// A question. It forgets its listeners when it is switched off, so callers add them before each opening.
class YesNoPopupMenu : public MessagePopup {
 public:
  void Describe(Binder& binder) override;
  void OnBackButtonClick() override;

  // An empty one hides the title part.
  void SetHeader(std::string text) override;

  // Each takes the place of the button's sound and event until the dialog is switched off.
  void SetYesButtonAction(Action action) { SetAction(dialogueYesButton, std::move(action)); }
  void SetNoButtonAction(Action action) { SetAction(dialogueNoButton, std::move(action)); }
  void SetClosedButtonAction(Action action) { SetAction(dialogueCloseButton, std::move(action)); }
  void SetBgAction(Action action) { SetAction(dialogueBgButton, std::move(action)); }

  Ref<Button> dialogueYesButton;
  Ref<Button> dialogueNoButton;
  Ref<Text> yesButtonText;
  Ref<Text> noButtonText;
  Event<> yesButtonClicked;
  Event<> noButtonClicked;
  bool backBtnIsNo = false;

 protected:
  void BindButtons() override;
  void OnDisable() override;

 private:
  void OnBgButtonClicked() override;
  void OnCloseButtonClicked() override;
  void OnYesButtonClicked();
  void OnNoButtonClicked();
};

}  // namespace gemward
