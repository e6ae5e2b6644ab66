/*
 * Converts between window pixels and world points, by perspective from the eye or flat on z = 0,
 * with one scale taken from the window size.
 */
#include "engine/scene/camera.h"

#include "engine/assets/binder.h"
#include "engine/core/device.h"

namespace gemward {
namespace {

constexpr float kNearestDepth = 0.1f;

float PixelsPerUnit() {
  const Vec2 fit = Screen::Get().size / Camera::kStage;
  // The smaller fit keeps the whole stage in view: 1920 by 1200 pixels give 120 and 133.3, so 120
  // is used and 16 by 10 units are seen.
  return std::min(fit.x, fit.y);
}

}  // namespace

REGISTER_TYPE(Camera);

Vec3 Camera::Eye() { return main ? main->node().position() : Vec3(0, 0, -kDistance); }

Vec2 Camera::VisibleSize() { return Screen::Get().size / PixelsPerUnit(); }

Vec2 Camera::FlatToScreen(Vec2 point) { return Screen::Get().size * 0.5f + point * PixelsPerUnit(); }

Vec2 Camera::ScreenToFlat(Vec2 point) { return (point - Screen::Get().size * 0.5f) / PixelsPerUnit(); }

Vec2 Camera::WorldToScreen(Vec3 point) {
  const Vec3 seen = point - Eye();
  // The floor on depth stops a point level with or behind the eye from dividing by zero or
  // flipping over.
  return FlatToScreen(Vec2(seen) * kDistance / std::max(seen.z, kNearestDepth));
}

Ray Camera::ScreenPointToRay(Vec2 point) {
  return {Eye(), glm::normalize(Vec3(ScreenToFlat(point), kDistance))};
}

Vec3 Camera::ScreenToWorld(Vec2 point, float z) {
  const Ray ray = ScreenPointToRay(point);
  return ray.At((z - ray.origin.z) / ray.direction.z);
}

}  // namespace gemward
