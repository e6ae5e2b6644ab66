#pragma once

#include "game/ui/controls/tag_button.h"

namespace gemward {

// A row of tabs of which one is on. A tab's action may be told more than once that it is off.
class TagListController : public Component {
 public:
  struct TagContent {
    std::string tagText;
    TagButton::SwitchAction OnSwitch;
  };

  void Describe(Binder& binder) override;

  void Setup(const std::vector<TagContent>& contents, bool ignoreNames = false);
  void SwitchOn(int index, bool updateLookOnly = false);
  void SwitchOffOtherTag(int index);

  // The tabs slide home, or away by the dismiss direction, one after another.
  void Show(Action onComplete = {}, bool skipAnimation = false);
  void Hide(Action onComplete = {}, bool skipAnimation = false);
  void RecordButtonOriginPos();

  std::vector<Ref<TagButton>> buttonList;
  Vec3 buttonDismissLocalDirection{0};

 private:
  void Slide(bool shown, Action onComplete, bool skipAnimation);

  std::vector<Vec3> buttonOriginLocalPos;
  Tween slide_;
};

}  // namespace gemward
