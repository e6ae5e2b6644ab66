/*
 * The edit events store the id and the password, and confirming passes them to the backend's login
 * with the callback that was set beforehand. The callback is kept, so confirming again makes
 * another attempt.
 */
#include "game/online/title/enter_idpw_popup.h"

#include "engine/assets/binder.h"
#include "game/ui/popups/popup_manager.h"

namespace gemward {

REGISTER_TYPE(EnterIDPWPopup);

// "00012030" becomes "12030"; an id of zeros alone becomes empty.
std::string EnterIDPWPopup::StrippedId(std::string_view id) {
  const size_t first = id.find_first_not_of('0');
  return first == std::string_view::npos ? std::string() : std::string(id.substr(first));
}

void EnterIDPWPopup::Describe(Binder& binder) {
  ConfirmPopupMenu::Describe(binder);
  METHOD(OnIDEndEdit);
  METHOD(OnPasswordEndEdit);
  METHOD(OnConfirmClicked);
}

void EnterIDPWPopup::Awake() { confirmButtonClicked.Add(this, &EnterIDPWPopup::OnConfirmClicked); }

void EnterIDPWPopup::OnConfirmClicked() {
  PopupManager::instance->ShowLoading();
  if (!loginCallback) return;
  PopupManager::instance->DismissLoading();
  GameSparksManager::instance->LoginByIDPassword(StrippedId(idInput), passwordInput, *loginCallback);
}

}  // namespace gemward
