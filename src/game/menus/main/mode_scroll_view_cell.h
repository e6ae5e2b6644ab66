#pragma once

#include "engine/scene/component.h"
#include "engine/widgets/pointer.h"
#include "game/menus/main/mode_scroll_view.h"

namespace gemward {

class Button;
class Image;
class Text;

// One mode in the carousel: its picture and name, a highlight while it is pressed, a veil while it cannot
// be chosen, a badge for something new, and perhaps a countdown.
class ModeScrollViewCell : public Component, public PressHandler {
 public:
  void Describe(Binder& binder) override;

  void UpdateContent(const ModeScrollCellDto& cell, Action onClick);

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;

 private:
  void Update() override;

  Ref<Image> image;
  Ref<Button> button;
  Ref<Text> buttonName;
  Ref<Text> timeLabel;
  Ref<Image> buttonOnImage;
  Ref<Image> buttonDisableImage;
  Ref<Node> newIcon;

  int64_t time_ = 0;
  Action timesUpCallback_;
  bool runTimer_ = true;
  float updateTime_ = 1;
};

}  // namespace gemward
