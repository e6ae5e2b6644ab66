#include "engine/widgets/input_field.h"

#include <cmath>

#include "base/utf8.h"
#include "engine/assets/binder.h"
#include "engine/core/clock.h"
#include "engine/core/device.h"
#include "engine/widgets/text.h"

namespace gemward {
namespace {

constexpr char32_t kPasswordMark = U'•';
constexpr char32_t kDelete = 0x7f;
constexpr double kBlinkSeconds = 1;

const PerApp<Ref<InputField>> focusedField;

}  // namespace

REGISTER_TYPE(InputField);

void InputField::Describe(Binder& binder) {
  Control::Describe(binder);
  FIELDS(label_, text_, characterLimit, password, onValueChanged, onEndEdit);
  OPTIONAL_FIELDS(placeholder_, caret_);
}

void InputField::OnPointerDown(const PointerEvent& event) {
  if (IsUsable()) SetFocused(true);
}

void InputField::SetText(std::string text, bool notify) {
  if (text == text_) return;
  text_ = std::move(text);
  ShowText();
  if (notify) onValueChanged(std::string(text_));
}

void InputField::SetFocused(bool focused) {
  if (focused) focusFrame_ = Clock::Get().frame();
  if (focused == focused_) return;
  if (focused && *focusedField) (*focusedField)->SetFocused(false);
  *focusedField = focused ? this : nullptr;
  Screen::Get().wantsText = focused_ = focused;
  ShowText();
  if (!focused) onEndEdit(std::string(text_));
}

// Listeners are not told, since they may be on their way out as well.
void InputField::OnDisable() {
  if (!std::exchange(focused_, false)) return;
  *focusedField = nullptr;
  Screen::Get().wantsText = false;
}

void InputField::Update() {
  if (!focused_) return;
  const Input& input = Input::Get();
  for (const char32_t character : DecodeUtf8(input.typed())) {
    if (focused_) Type(character);
  }
  if (!IsUsable() || (input.pressed() && focusFrame_ != Clock::Get().frame())) return SetFocused(false);
  ShowText();
}

void InputField::Type(char32_t character) {
  if (character == '\n') return SetFocused(false);
  std::u32string characters = DecodeUtf8(text_);
  const bool full = characterLimit > 0 && std::ssize(characters) >= characterLimit;
  if (character == '\b' && !characters.empty()) characters.pop_back();
  if (character >= ' ' && character != kDelete && !full && (!accepts || accepts(character)))
    characters += character;
  SetText(EncodeUtf8(characters));
}

void InputField::ShowText() {
  label_->rich = label_->wrap = false;
  label_->shrink = 1;
  label_->SetText(password ? EncodeUtf8(std::u32string(DecodeUtf8(text_).size(), kPasswordMark)) : text_);
  // While a long text is being typed, its end stays in view.
  label_->align = focused_ && label_->PreferredWidth() > label_->node().size().x ? Align::Right : Align::Left;
  if (placeholder_) placeholder_->SetActive(ShowsPlaceholder());
  if (!caret_) return;
  caret_->SetActive(focused_ && std::fmod(Clock::Get().realTime(), kBlinkSeconds) < kBlinkSeconds / 2);
  if (focused_) caret_->SetLocalPosition({label_->EndPoint(), 0});
}

}  // namespace gemward
