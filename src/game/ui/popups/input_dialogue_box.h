#pragma once

#include "game/ui/popups/back_button_manager.h"

namespace gemward {

class CanvasGroup;
class Text;

// Asks for a name. It stays open after a confirmation, until its caller closes it, which destroys it.
class InputDialogueBox : public Component, public IBackButtonFunction {
 public:
  void Describe(Binder& binder) override;

  void Show(bool closableByBack);
  void Close();
  void OnEndEdit(const std::string& text) { input = text; }
  void ConfirmOnClick();
  void OnBackButtonClick() override;

  // Gets the name, trimmed and of an allowed length.
  std::function<void(const std::string&)> onConfirmClicked;
  Ref<Text> warningText;
  bool isOpened = false;

 private:
  void Warn(std::string term);

  Ref<Node> contentBox;
  Ref<CanvasGroup> contentBoxCanvas;
  std::string input;
  bool canBeClosedByBack = false;
};

}  // namespace gemward
