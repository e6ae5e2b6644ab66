#pragma once

#include "game/ui/popups/back_button_manager.h"

namespace gemward {

class MenuAnimation;

// A modal dialog. Closing switches it off; opening and closing are ignored while it is doing either.
class PopUpMenu : public Component, public IBackButtonFunction {
 public:
  void Describe(Binder& binder) override;

  virtual void OpenMenu();
  // For a dialog that opens by itself, such as on a reply: once the player may tap and holds no press, and
  // letting presses through until it has opened, so that it takes no tap that was on its way to what lay
  // below.
  void OpenUnasked();
  virtual void CloseMenu();
  // Closes the dialog once it has finished opening or closing, which a close would otherwise be lost to.
  void CloseMenuWhenSettled();
  void SetToTop() { node().SetAsLastSibling(); }
  void OnBackButtonClick() override;

  // The sounds of the three kinds of button.
  virtual void YesOnClick();
  virtual void NoOnClick();
  virtual void NormalBtnOnClick();

  Ref<MenuAnimation> menuAnim;  // else the node's own
  Ref<Node> titlePart;
  Ref<Node> closeButton;
  bool canBeClosedByBack = true;

 private:
  MenuAnimation& Animation();
  bool IsSettled();
  Routine CloseOnceSettled();
};

}  // namespace gemward
