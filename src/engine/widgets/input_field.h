#pragma once

#include "engine/widgets/control.h"

namespace gemward {

class Text;

// One line of text that the user types. A press gives it the focus; Enter or a press elsewhere takes it away.
// Ctrl+A selects the whole text, which what is typed next then replaces, and Backspace clears.
class InputField : public Control {
 public:
  void Describe(Binder& binder) override;
  void OnPointerDown(const PointerEvent& event) override;

  const std::string& text() const { return text_; }
  void SetText(std::string text, bool notify = true);

  bool focused() const { return focused_; }
  bool allSelected() const { return allSelected_; }
  void SetFocused(bool focused);

  int characterLimit = 0;  // 0 is none
  bool password = false;
  // When set, typed characters that it refuses are dropped.
  std::function<bool(char32_t)> accepts;
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

 protected:
  virtual bool ShowsPlaceholder() const { return text_.empty(); }

 private:
  void OnEnable() override { ShowText(); }
  void Update() override;
  void OnDisable() override;
  void Type(char32_t character);
  void ShowText();

  std::string text_;
  bool focused_ = false;
  bool allSelected_ = false;
  int64_t focusFrame_ = 0;
  Ref<Text> label_;  // left-aligned, in a masked parent
  Ref<Node> placeholder_;
  Ref<Node> caret_;      // a child of the label
  Ref<Node> selection_;  // a child of the label, sized to the text while it is selected
};

}  // namespace gemward
