#pragma once

#include "engine/assets/asset_types.h"
#include "game/ui/popups/back_button_manager.h"

namespace gemward {

class CanvasGroup;
class Image;

// The panel that slides in with the rows of settings and account actions. A toggle while it moves is
// ignored.
class SettingMenu : public Component, public IBackButtonFunction {
 public:
  static constexpr float kBoxShownX = 395;
  static constexpr float kBoxHiddenX = 2100;
  static constexpr float kBoxLeftX = -590;
  static constexpr float kButtonHiddenX = 1000;
  static constexpr float kButtonLeftX = -800;
  static constexpr float kButtonGap = 0.1f;

  void Describe(Binder& binder) override;

  void SetAsset(Sprite picture);
  // The binding row shows whatever is bound.
  void SetupPlatformBindingButton(const std::vector<std::string>& boundKinds);
  void SetMenuStatus();
  void OnBackButtonClick() override { SetMenuStatus(); }

  bool isOpen() const { return isOpen_; }
  bool animating() const { return animating_; }
  // The rows that move, rebuilt before each movement.
  const std::vector<Ref<CanvasGroup>>& buttons() const { return buttonList_; }

 private:
  void GetButtonTList();
  void Show();
  void Dismiss();

  Ref<Image> settingMenuBoxImage;
  Ref<Node> contentRoot;
  Ref<Node> logoutButtonRoot;
  Ref<Node> bindAcButtonRoot;
  bool animating_ = false;
  bool isOpen_ = false;
  std::vector<Ref<CanvasGroup>> buttonList_;
};

}  // namespace gemward
