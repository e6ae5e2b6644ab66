/*
 * Runs a text box from its opening to its destruction. Show registers the back key and the typing
 * listener, then scales the box up and gives it input. While the player types, OnValueChanged
 * holds the text to the limit; OnEndEdit stores the finished text in `input`, which is what
 * ConfirmOnClick trims, checks and hands to the caller.
 */
#include "game/ui/popups/input_dialogue_box.h"

#include "base/utf8.h"
#include "engine/assets/binder.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/text.h"
#include "game/ui/sound/ui_sound.h"

namespace gemward {
namespace {

constexpr float kOpenSeconds = 0.3f;
constexpr float kCloseSeconds = 0.2f;
constexpr size_t kLongestName = 15;  // in 16-bit units
constexpr std::u32string_view kWhiteSpace = U" \t\r\n\u00a0\u3000";

std::u32string Trimmed(std::u32string text) {
  // For text of nothing but white space the search gives npos, and npos + 1 wraps to 0, so
  // everything is erased. The line below then erases from an empty string, which is allowed.
  text.erase(text.find_last_not_of(kWhiteSpace) + 1);
  return text.erase(0, text.find_first_not_of(kWhiteSpace));
}

bool IsTooLong(const std::u32string& name) {
  // A character beyond the basic plane takes two 16-bit units, so it is counted twice: 14 letters
  // and one emoji make 15 + 1 = 16, one too many.
  return name.size() + std::ranges::count_if(name, IsBeyondBasicPlane) > kLongestName;
}

}  // namespace

REGISTER_TYPE(InputDialogueBox);

void InputDialogueBox::Describe(Binder& binder) {
  FIELDS(contentBox, contentBoxCanvas, warningText);
  METHOD(OnEndEdit);
  METHOD(ConfirmOnClick);
  METHOD(OnBackButtonClick);
}

void InputDialogueBox::Show(bool closableByBack) {
  // A repeated call stops here, before it could add the listeners a second time.
  if (std::exchange(isOpened, true)) return;
  canBeClosedByBack = closableByBack;
  BackButtonManager::AddListenerToInstance(this);
  node().SetActive(true);
  if (const auto field = contentBox->GetInChildren<InputField>())
    field->onValueChanged.Add(this, &InputDialogueBox::OnValueChanged);
  contentBox->ScaleTo(1, kOpenSeconds).OnComplete(this, [this] {
    contentBoxCanvas->SetTakesInput(true);
    if (const auto field = contentBox->GetInChildren<InputField>()) field->SetFocused(true);
  });
}

void InputDialogueBox::Close() {
  if (!std::exchange(isOpened, false)) return;
  PlayUiSound("back");
  contentBoxCanvas->SetTakesInput(false);
  BackButtonManager::RemoveListenerToInstance(this);
  contentBox->KillTweens();
  // The node must last until the box has folded up, so it is destroyed on completion.
  contentBox->ScaleTo({1, 0, 1}, kCloseSeconds).OnComplete(this, [this] { node().Destroy(); });
}

void InputDialogueBox::OnBackButtonClick() {
  if (canBeClosedByBack) Close();
}

void InputDialogueBox::ConfirmOnClick() {
  PlayUiSound("confirm");
  warningText->node().SetActive(false);
  const std::u32string name = Trimmed(DecodeUtf8(input));
  if (name.empty()) return Warn("Menu/EnterNameEmpty_text");
  if (IsTooLong(name)) return Warn("Menu/EnterNameLimitChars_text");
  if (onConfirmClicked) onConfirmClicked(EncodeUtf8(name));
}

void InputDialogueBox::OnValueChanged(const std::string& text) {
  if (IsTooLong(Trimmed(DecodeUtf8(text)))) {
    if (const auto field = contentBox->GetInChildren<InputField>()) field->SetText(accepted_, false);
    return Warn("Menu/EnterNameLimitChars_text");
  }
  // Kept untrimmed, so that putting it back also restores a space typed between two words.
  accepted_ = text;
  warningText->node().SetActive(false);
}

void InputDialogueBox::Warn(std::string term) {
  warningText->SetTerm(std::move(term));
  warningText->node().SetActive(true);
}

}  // namespace gemward
