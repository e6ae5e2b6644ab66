#pragma once

#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/core/event.h"
#include "game/ui/popups/back_button_manager.h"

namespace gemward {

class Button;
class CanvasGroup;
class Image;
class Text;

// Lets the player choose how to sign in on a new device, or bind a guest account to a lasting login.
class TitleLoginPanel : public Component, public IBackButtonFunction {
 public:
  enum class LoginPanelMode { Login, Bind };
  using Choice = std::function<void()>;

  struct Choices {
    Choice onFacebookLogin;
    Choice onPlatformLogin;
    Choice onAppleSignInLogin;
    Choice onSteamSignInLogin;
    Choice onPasswordLogin;
    Choice onGuestLogin;
  };

  void Describe(Binder& binder) override;

  // An empty choice makes its button do nothing. A second call replaces what the first gave the buttons.
  // `bindedList` holds the codes of the providers that the account is bound to.
  void Setup(LoginPanelMode mode, Choices choices, const std::vector<std::string>& bindedList = {});
  void Show();
  void Close();
  void OnBackButtonClick() override;

  bool isOpened() const { return isOpened_; }

  // Callers show it while a sign-in is under way.
  Ref<Node> blocker;

 private:
  void Wire(const Ref<Button>& button, Choice choice);

  Ref<Node> box;
  Ref<CanvasGroup> boxCanvas;
  Ref<Text> titleText;
  Ref<Button> facebookButton;
  Ref<Button> platformButton;
  Ref<Button> appleSignInButton;
  Ref<Button> steamSignInButton;
  Ref<Button> passwordButton;
  Ref<Button> guestButton;
  Ref<Text> platformLabel;
  Ref<Text> passwordLabel;
  Ref<Node> fbDisableLayer;
  Ref<Node> platformDisableLayer;
  Ref<Node> appleSignInDisableLayer;
  Ref<Node> steamSignInDisableLayer;
  Ref<Node> passwordSetLayer;
  Ref<Image> platformBtnSprite;
  Sprite googleGameSprite;
  Ref<Node> cancelBtn;

  LoginPanelMode panelMode_ = LoginPanelMode::Login;
  bool isOpened_ = false;
};

}  // namespace gemward
