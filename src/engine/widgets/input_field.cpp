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
  OPTIONAL_FIELDS(placeholder_, caret_, selection_);
}

// A press in the field that has the focus puts the caret back at the end of the text.
void InputField::OnPointerDown(const PointerEvent& event) {
  if (!IsUsable()) return;
  allSelected_ = false;
  SetFocused(true);
  ShowText();
}

void InputField::SetText(std::string text, bool notify) {
  if (text == text_) return;
  allSelected_ = false;
  text_ = std::move(text);
  ShowText();
  if (notify) onValueChanged(std::string(text_));
}

void InputField::SetFocused(bool focused) {
  if (focused) focusFrame_ = Clock::Get().frame();
  if (focused == focused_) return;
  allSelected_ = false;
  if (focused && *focusedField) (*focusedField)->SetFocused(false);
  *focusedField = focused ? this : nullptr;
  Screen::Get().wantsText = focused_ = focused;
  ShowText();
  if (!focused) onEndEdit(std::string(text_));
}

// Listeners are not told, since they may be on their way out as well.
void InputField::OnDisable() {
  allSelected_ = false;
  if (!std::exchange(focused_, false)) return;
  *focusedField = nullptr;
  Screen::Get().wantsText = false;
}

void InputField::Update() {
  if (!focused_) return;
  const Input& input = Input::Get();
  if (input.arrowPressed(Input::Arrow::Left) || input.arrowPressed(Input::Arrow::Right)) allSelected_ = false;
  if (input.selectAllPressed()) allSelected_ = !text_.empty();
  for (const char32_t character : DecodeUtf8(input.typed())) {
    if (focused_) Type(character);
  }
  if (!IsUsable() || (input.pressed() && focusFrame_ != Clock::Get().frame())) return SetFocused(false);
  ShowText();
}

void InputField::Type(char32_t character) {
  if (character == '\n') return SetFocused(false);
  const bool typable = character >= ' ' && character != kDelete && (!accepts || accepts(character));
  std::u32string characters = DecodeUtf8(text_);
  // The selected text gives way to Backspace and to a character that the field takes.
  if (allSelected_ && (character == '\b' || typable)) {
    characters.clear();
    if (character == '\b') character = 0;
  }
  const bool full = characterLimit > 0 && std::ssize(characters) >= characterLimit;
  if (character == '\b' && !characters.empty()) characters.pop_back();
  if (typable && character != 0 && !full) characters += character;
  // A character that it refuses leaves the selection as it was.
  if (std::string typed = EncodeUtf8(characters); typed != text_) SetText(std::move(typed));
}

void InputField::ShowText() {
  label_->rich = label_->wrap = false;
  label_->shrink = 1;
  label_->SetText(password ? EncodeUtf8(std::u32string(DecodeUtf8(text_).size(), kPasswordMark)) : text_);
  // While a long text is being typed, its end stays in view.
  label_->align = focused_ && label_->PreferredWidth() > label_->node().size().x ? Align::Right : Align::Left;
  if (placeholder_) placeholder_->SetActive(ShowsPlaceholder());
  if (selection_) {
    selection_->SetActive(allSelected_);
    if (allSelected_) {
      const float width = label_->PreferredWidth();
      const Vec2 end = label_->EndPoint();
      selection_->SetLocalPosition({end.x - width, end.y, 0});
      selection_->SetSize({width, selection_->size().y});
    }
  }
  if (!caret_) return;
  caret_->SetActive(focused_ && !allSelected_ &&
                    std::fmod(Clock::Get().realTime(), kBlinkSeconds) < kBlinkSeconds / 2);
  if (focused_) caret_->SetLocalPosition({label_->EndPoint(), 0});
}

}  // namespace gemward
