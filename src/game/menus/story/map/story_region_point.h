#pragma once

#include "engine/scene/component.h"
#include "engine/widgets/pointer.h"

namespace gemward {

class Button;

// A region's button on the map. It lights up while it is held.
class StoryRegionPoint : public Component, public PressHandler {
 public:
  void Describe(Binder& binder) override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;

  void Setup(Action onClick, bool isNew);
  // Its key in the region data, and in terms.
  const std::string& regionName() const { return stagePointsButtons->name; }

  Vec2 zoomPos{0};
  Vec2 zoomScale{1};
  // Holds a button for each place that has a story, named after that place.
  Ref<Node> stagePointsButtons;

 private:
  Ref<Button> button_;
  bool isOpen_ = true;
  Ref<Node> newTextObj_;
  Ref<Node> highlightObj_;
  float highLightLongPressTime_ = 0.4f;
  RoutineHandle longPress_;
};

}  // namespace gemward
