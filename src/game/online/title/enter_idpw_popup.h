#pragma once

#include "game/online/backend/game_sparks_manager.h"
#include "game/ui/popups/confirm_popup_menu.h"

namespace gemward {

// Signs in with an in-game id and a password. It stays open after an attempt: its caller closes it.
class EnterIDPWPopup : public ConfirmPopupMenu {
 public:
  // The id is shown padded with zeros, which the backend's user names do not have.
  static std::string StrippedId(std::string_view id);

  void Describe(Binder& binder) override;

  void SetLoginCallback(GameSparksManager::AuthDone callback) { loginCallback = std::move(callback); }
  void OnIDEndEdit(const std::string& text) { idInput = text; }
  void OnPasswordEndEdit(const std::string& text) { passwordInput = text; }
  void OnConfirmClicked();

 private:
  void Awake() override;

  std::string idInput;
  std::string passwordInput;
  std::optional<GameSparksManager::AuthDone> loginCallback;
};

}  // namespace gemward
