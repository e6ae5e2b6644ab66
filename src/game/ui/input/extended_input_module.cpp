/*
 * Turns pointer input into gesture events, one step each frame. Update picks Begin, Hold or End;
 * each of them samples the pointer and the collider under it into inputData_, updates the
 * gesture's flags and then raises the events. The phase left by the last sample tells Update
 * whether a gesture is being followed.
 */
#include "game/ui/input/extended_input_module.h"

#include "engine/assets/binder.h"
#include "engine/core/clock.h"
#include "engine/core/device.h"
#include "engine/scene/camera.h"

namespace gemward {

using Phase = InputEventData::Phase;

REGISTER_TYPE(ExtendedInputModule);

void ExtendedInputModule::Describe(Binder& binder) { FIELDS(dragThreshold, longPressTime); }

void ExtendedInputModule::Update() {
  if (*blockInput) return;
  const Input& input = Input::Get();
  if (input.pressed()) return Begin(input.pointer());
  // A press that began while input was blocked is no gesture.
  const bool isFollowed = inputData_.inputPhase == Phase::Began || inputData_.inputPhase == Phase::Moved;
  if (isFollowed && input.held()) return Hold(input.pointer());
  if (isFollowed && input.released()) return End(input.pointer());
  // Between gestures the phase falls back to Canceled. The position is kept because
  // ForceUpdateBeganTargetToRayCastTarget starts from it.
  inputData_ = {.lastUpdateTime = inputData_.lastUpdateTime, .currPos = inputData_.currPos};
}

void ExtendedInputModule::Sample(Phase phase, Vec2 position) {
  inputData_.inputPhase = phase;
  inputData_.lastUpdateTime = Clock::Get().time();
  inputData_.currPos = position;
  inputData_.ray = Camera::ScreenPointToRay(position);
  const std::optional<RaycastHit> hit = Raycast(inputData_.ray);
  inputData_.isRaycastHit = hit.has_value();
  // A miss overwrites the last hit, so that no old object stays under the pointer.
  inputData_.rayHit = hit.value_or(RaycastHit());
  inputData_.rayHitObj = inputData_.rayHit.node;
}

void ExtendedInputModule::Begin(Vec2 position) {
  Sample(Phase::Began, position);
  inputData_.isDragging = inputData_.hasTriggerLongPress = false;
  inputData_.onPressObj = inputData_.rayHitObj;
  inputData_.onPressPos = position;
  // Taken from the sample and not from the clock again, so pressedTime starts at exactly 0.
  inputData_.onPressTime = inputData_.lastUpdateTime;
  Raise(onPress);
}

void ExtendedInputModule::Hold(Vec2 position) {
  Sample(Phase::Moved, position);
  InputEventData& data = inputData_;
  // The drag is tested first, so it wins if both limits are reached in one frame. With a threshold
  // of 12, a move of (9, 9) is 12.7 long and starts one; (8, 8) is 11.3 and does not. A drag may
  // still follow a long press, but not the other way round.
  if (!data.isDragging && glm::length(data.deltaPosFromBegin()) >= dragThreshold) {
    data.isDragging = true;
    data.onDragObj = data.onPressObj;
    Raise(onDragBegin);
  } else if (!data.isDragging && !data.hasTriggerLongPress && data.pressedTime() >= longPressTime) {
    data.hasTriggerLongPress = true;
    Raise(onLongPress);
  }
  if (data.isDragging) Raise(onDrag);
  Raise(onPressing);
}

void ExtendedInputModule::End(Vec2 position) {
  Sample(Phase::Ended, position);
  const InputEventData& data = inputData_;
  if (data.isDragging) Raise(onDragEnd);
  // A drag that comes back to its object still counts as a click, though not as a tap. Two empty
  // handles match as well, so pressing and releasing over nothing clicks too.
  if (data.rayHitObj == data.onPressObj) {
    if (!data.isDragging && !data.hasTriggerLongPress) Raise(onTap);
    Raise(onClick);
  }
  Raise(onRelease);
}

}  // namespace gemward
