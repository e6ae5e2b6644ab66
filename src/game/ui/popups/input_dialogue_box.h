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
  // Refuses what would make the name too long, and takes the warning away once the name is mended.
  void OnValueChanged(const std::string& text);

  Ref<Node> contentBox;
  Ref<CanvasGroup> contentBoxCanvas;
  std::string input;
  // The last text that was short enough.
  std::string accepted_;
  bool canBeClosedByBack = false;
};

}  // namespace gemward
