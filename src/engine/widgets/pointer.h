#pragma once

#include "engine/scene/component.h"

namespace gemward {

// In screen points.
struct PointerEvent {
  Vec2 position{0};
  Vec2 pressPosition{0};
  Vec2 delta{0};  // since the last drag event
};

// Each kind of event goes to the nearest node, from the graphic under the pointer upwards, that has enabled
// components with its interface.
class PressHandler {
 public:
  virtual ~PressHandler() = default;
  virtual void OnPointerDown(const PointerEvent& event) {}
  // Also when a drag takes the press away.
  virtual void OnPointerUp(const PointerEvent& event) {}
  // Let go over the node that was pressed, with no drag between.
  virtual void OnPointerClick(const PointerEvent& event) {}
  // Whether a click now would do anything; one that would not is logged apart from those taken.
  virtual bool TakesClick() const { return true; }
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  // Declining leaves the drag to a handler further up.
  virtual bool WantsDrag(const PointerEvent& event) const { return true; }
  virtual void OnBeginDrag(const PointerEvent& event) {}
  virtual void OnDrag(const PointerEvent& event) = 0;
  virtual void OnEndDrag(const PointerEvent& event) {}
};

class WheelHandler {
 public:
  virtual ~WheelHandler() = default;
  virtual void OnWheel(float notches) = 0;
};

// Hands the current client's pointer to the widgets on its canvases.
class Pointer : public Object {
 public:
  static Pointer& Get();
  Pointer();

  // The node of the frontmost graphic that takes the pointer at a screen point.
  static Ref<Node> NodeAt(Vec2 screenPoint);
  // The node that a press there would go to: the above, or its nearest ancestor with a PressHandler.
  static Ref<Node> PressTargetAt(Vec2 screenPoint);
  static bool IsOverUi();

  // The player may begin a press, and holds none.
  bool IsFree() const { return !blocked && !isHeld_; }
  // Runs the action at once when the pointer is free, else at the end of the first frame that finds it free,
  // after the release of a press has been told. What opens by itself waits so, and then takes no press that
  // was begun or let go on what lay below it.
  void WhenFree(Action action);

  // While it is set no press begins and the wheel does nothing.
  bool blocked = false;

 private:
  void Route();
  void Press();
  void Move();
  void Release();
  void EndPress();

  PointerEvent event_;
  bool isHeld_ = false;
  std::vector<Action> whenFree_;
  Ref<Node> touched_;
  std::vector<Ref<Component>> pressed_;
  std::vector<Ref<Component>> dragged_;
};

}  // namespace gemward
