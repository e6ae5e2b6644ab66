#pragma once

#include "engine/scene/box_collider.h"

namespace gemward {

// The state of one gesture. Positions are screen points.
struct InputEventData {
  enum class Phase { Began, Moved, Stationary, Ended, Canceled };

  Vec2 deltaPosFromBegin() const { return currPos - onPressPos; }
  float pressedTime() const { return static_cast<float>(lastUpdateTime - onPressTime); }

  Phase inputPhase = Phase::Canceled;
  double lastUpdateTime = 0;
  double onPressTime = 0;
  Vec2 currPos{0};
  Vec2 onPressPos{0};
  bool isDragging = false;
  bool hasTriggerLongPress = false;
  Ray ray{};
  RaycastHit rayHit{};
  bool isRaycastHit = false;
  Ref<Node> rayHitObj;   // under the pointer now
  Ref<Node> onPressObj;  // under it at the press
  Ref<Node> onDragObj;   // what was pressed, once a drag has begun
};

// Follows the pointer over the colliders of the battle and turns it into gestures.
class ExtendedInputModule : public Component {
 public:
  using Gesture = Event<const InputEventData&>;

  static inline Instance<ExtendedInputModule> instance;
  // While it is set nothing is sampled or raised.
  static inline PerApp<bool> blockInput;

  void Describe(Binder& binder) override;

  // Starts the gesture again on whatever is under the pointer now.
  void ForceUpdateBeganTargetToRayCastTarget() { Begin(inputData_.currPos); }

  Gesture onPress;
  // Each held frame: one of the first two perhaps, then onDrag if dragging, then onPressing.
  Gesture onDragBegin, onLongPress, onDrag, onPressing;
  // On letting go, in this order. A click ends on what was pressed; a tap also neither dragged nor was long.
  Gesture onDragEnd, onTap, onClick, onRelease;

  float dragThreshold = 12;  // in screen points
  float longPressTime = 0.4f;

 private:
  void Awake() override { instance = this; }
  void Update() override;
  void Sample(InputEventData::Phase phase, Vec2 position);
  void Begin(Vec2 position);
  void Hold(Vec2 position);
  void End(Vec2 position);
  void Raise(const Gesture& gesture) const { gesture(InputEventData(inputData_)); }

  InputEventData inputData_;
};

}  // namespace gemward
