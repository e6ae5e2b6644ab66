#pragma once

#include <string>

#include "engine/scene/component.h"

namespace gemward {

class CanvasGroup;
class Text;

// A small note over the battle: about a player's connection (that the opponent is silent, or how often the
// local player has dropped), or why the player's move came to nothing.
class PlayerStatusPopup : public Component {
 public:
  void Describe(Binder& binder) override;

  void Show();
  // It counts as showing until it has faded out.
  void Hide();
  void SetText(const std::string& text);
  // Shows the text, and hides it again once it has stood that long since it was last shown.
  void ShowFor(const std::string& text, float seconds);
  bool GetIsShowing() const { return isShowing_; }

 private:
  static constexpr float kShowSeconds = .4F;
  static constexpr float kHideSeconds = .2F;

  Ref<Text> descText_;
  Ref<CanvasGroup> canvasGroup_;
  bool isShowing_ = false;
  bool isHiding_ = false;
  RoutineHandle hiding_;
};

}  // namespace gemward
