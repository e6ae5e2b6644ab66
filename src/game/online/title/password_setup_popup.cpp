/*
 * Confirming checks the password's form first, then that both entries match, and only then sends
 * it. The rule text stays in place and changes colour, while the mismatch warning is shown and
 * hidden. The backend's answer, good or bad, closes the popup before onResult hears of it.
 */
#include "game/online/title/password_setup_popup.h"

#include <algorithm>

#include "engine/assets/binder.h"
#include "engine/widgets/text.h"
#include "game/ui/popups/popup_manager.h"

namespace gemward {
namespace {

constexpr size_t kShortest = 8;
constexpr size_t kLongest = 16;

// Plain comparisons keep the result independent of the locale, unlike the standard character
// tests.
bool IsLatinLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

REGISTER_TYPE(PasswordSetupPopup);

bool PasswordSetupPopup::IsValidPassword(std::string_view password) {
  // The size counts bytes, which equals characters here because only single-byte ones pass.
  // Lengths 8 and 16 are accepted, 7 and 17 are not.
  return password.size() >= kShortest && password.size() <= kLongest &&
         std::ranges::all_of(password, IsLatinLetterOrDigit);
}

void PasswordSetupPopup::Describe(Binder& binder) {
  YesNoPopupMenu::Describe(binder);
  FIELDS(warningText, confirmWarningText);
  OPTIONAL_FIELDS(warningColor, invalidColor);
  METHOD(OnPasswordEndEdit);
  METHOD(OnPasswordConfirmEndEdit);
  METHOD(OnConfirmClicked);
}

void PasswordSetupPopup::OpenMenu() {
  // Its listeners last one opening.
  yesButtonClicked.Add(this, &PasswordSetupPopup::OnConfirmClicked);
  // Clears what a failed attempt in an earlier opening left on the screen.
  warningText->color = warningColor;
  confirmWarningText->node().SetActive(false);
  YesNoPopupMenu::OpenMenu();
}

void PasswordSetupPopup::OnConfirmClicked() {
  // Set just before the request and cleared only by its answer, so one request is out at a time.
  if (isSending_) return;
  if (!IsValidPassword(passwordInput)) {
    warningText->color = invalidColor;
    // The entries are not compared while the password breaks the rules, so an earlier mismatch
    // warning must not linger.
    confirmWarningText->node().SetActive(false);
    return;
  }
  warningText->color = warningColor;
  const bool differs = passwordConfirmInput != passwordInput;
  confirmWarningText->node().SetActive(differs);
  if (differs) return;
  isSending_ = true;
  PopupManager::instance->ShowLoading();
  GameSparksManager::instance->SetupPassword(passwordInput, {this, [this](bool success) {
                                                               isSending_ = false;
                                                               PopupManager::instance->DismissLoading();
                                                               CloseMenu();
                                                               if (onResult) onResult(success);
                                                             }});
}

}  // namespace gemward
