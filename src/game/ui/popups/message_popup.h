#pragma once

#include "game/ui/popups/pop_up_menu.h"

namespace gemward {

class Button;
class Text;

// What the dialogs that show a message have in common. Their buttons raise events, whose listeners close the
// dialog; a button that nobody listens to closes it by itself.
class MessagePopup : public PopUpMenu {
 public:
  void Describe(Binder& binder) override;

  virtual void SetHeader(std::string text);
  void SetContent(std::string text);

  Ref<Text> headerText;
  Ref<Text> contentText;
  Ref<Button> dialogueBgButton;
  Ref<Button> dialogueCloseButton;
  // The background is inert while nobody listens.
  Event<> bgButtonClicked;
  Event<> closeButtonClicked;

 protected:
  void OnEnable() override { BindOnce(); }
  void OnDisable() override { bound_ = false; }
  // Gives the buttons the dialog's own handlers, for one opening.
  virtual void BindButtons();
  virtual void OnBgButtonClicked() { bgButtonClicked(); }
  virtual void OnCloseButtonClicked() { RaiseOrClose(closeButtonClicked); }

  // Makes the action all that the button does, besides its own press feedback.
  void SetAction(const Ref<Button>& button, Action action);
  void Bind(const Ref<Button>& button, Action handler);
  void RaiseOrClose(const Event<>& event);
  // Clicks the button for the back key, unless the dialog is opening or closing.
  void ClickForBack(const Ref<Button>& button);

 private:
  void BindOnce();

  bool bound_ = false;
};

// A notice without buttons.
class CommonBlockPopup : public MessagePopup {};

}  // namespace gemward
