#pragma once

#include "engine/scene/component.h"

namespace gemward {

class Button;
class ButtonEx;
class CanvasGroup;
class InputField;
class Text;

// Asks for another player's in-game id, and shows the own one to copy.
class SearchFriendPopup : public Component {
 public:
  static constexpr char kTemplate[] = "SubmenuPrefab/SearchFriendPopup";

  void Describe(Binder& binder) override;

  static Ref<SearchFriendPopup> Create(Node& parent);

  // Once, right after it is made. The callback gets the id typed, 0 for text that is no number.
  void Setup(std::function<void(int)> onSearch);
  void Show();
  void FadeOut(bool shouldDestroy);
  void ClearInput();

  bool isShow() const { return isShow_; }

 private:
  void UpdateSearchButton(const std::string& text);
  void OnSearchClicked();
  void OnCloseClicked();

  Ref<CanvasGroup> mainGroup;
  // The shade around the box, and the box's close button: a pointer leaves as the back key does.
  Ref<Button> bg;
  Ref<ButtonEx> closeButton;
  Ref<ButtonEx> button;
  Ref<ButtonEx> copyButton;
  Ref<CanvasGroup> buttonGroup;
  Ref<Text> myIdLabel;
  Ref<InputField> idInputField;

  bool isShow_ = false;
  std::function<void(int)> onClick_SearchButton;
  Tween fade_;
};

}  // namespace gemward
