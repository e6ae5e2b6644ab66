/*
 * Feeds the pointer's world position to the arrow on each Update: a press starts it anew there,
 * while holding or releasing points it. It stays as drawn after the release.
 */
#include "game/board/look/drag_line.h"

#include "engine/assets/binder.h"
#include "engine/core/device.h"
#include "engine/scene/camera.h"
#include "game/board/look/drag_arrow.h"

namespace gemward {

REGISTER_TYPE(DragLine);

void DragLine::Describe(Binder& binder) { FIELDS(arrow_); }

void DragLine::Update() {
  const Input& input = Input::Get();
  const Vec3 point = Camera::ScreenToWorld(input.pointer());
  if (input.pressed()) {
    arrow_->StartAt(point);
  } else if (input.held() || input.released()) {
    arrow_->PointAt(point);
  }
}

}  // namespace gemward
