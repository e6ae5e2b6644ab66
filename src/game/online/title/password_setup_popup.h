#pragma once

#include "engine/core/math.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/ui/popups/yes_no_popup_menu.h"

namespace gemward {

// Sets the account's password, so that it can be signed in to on another device with its in-game id. It
// closes itself when the backend has answered.
class PasswordSetupPopup : public YesNoPopupMenu {
 public:
  // Of 8 to 16 Latin letters and digits.
  static bool IsValidPassword(std::string_view password);

  void Describe(Binder& binder) override;
  void OpenMenu() override;

  void SetOnResult(std::function<void(bool success)> callback) { onResult = std::move(callback); }
  void OnPasswordEndEdit(const std::string& text) { passwordInput = text; }
  void OnPasswordConfirmEndEdit(const std::string& text) { passwordConfirmInput = text; }
  void OnConfirmClicked();

 private:
  Ref<Text> warningText;
  Ref<Text> confirmWarningText;
  Color warningColor{1, 0.9f, 0.6f, 1};
  Color invalidColor{1, 0, 0, 1};
  std::string passwordInput;
  std::string passwordConfirmInput;
  std::function<void(bool success)> onResult;
  bool isSending_ = false;
};

}  // namespace gemward
