/*
 * Finds which boxes a ray meets, and how far along. Components list themselves while enabled;
 * RaycastAll runs Intersect on the listed boxes that its layers allow and sorts the hits, and
 * Raycast takes the first.
 */
#include "engine/scene/box_collider.h"

#include <glm/matrix.hpp>
#include <limits>

#include "engine/assets/binder.h"

namespace gemward {
namespace {

const PerApp<std::vector<Ref<BoxCollider>>> colliders;

}  // namespace

REGISTER_TYPE(BoxCollider);

void BoxCollider::Describe(Binder& binder) { FIELDS(center, size); }

void BoxCollider::OnEnable() { colliders->emplace_back(this); }

void BoxCollider::OnDisable() { std::erase(*colliders, this); }

std::optional<RaycastHit> BoxCollider::Intersect(const Ray& ray) const {
  const Mat4 toWorld = node().worldMatrix();
  // A node scaled to zero along an axis has no inverse to bring the ray into its space.
  if (glm::determinant(toWorld) == 0) return std::nullopt;
  const Mat4 toLocal = glm::inverse(toWorld);
  const bool sized = size != Vec3(0);
  const Vec3 middle = sized ? center : center + Vec3(node().rect().center(), 0);
  const Vec3 half = (sized ? size : Vec3(node().size(), 0)) * 0.5f;
  const Vec3 origin = Vec3(toLocal * glm::vec4(ray.origin, 1)) - middle;
  // Left unnormalised, so enter and leave measure along the world ray too, whatever the node's
  // scale.
  const Vec3 direction = toLocal * glm::vec4(ray.direction, 0);

  // Starting at 0 leaves out what lies behind the origin; a ray from inside the box hits at 0.
  float enter = 0, leave = std::numeric_limits<float>::max();
  for (int axis = 0; axis < 3; ++axis) {
    if (direction[axis] == 0) {
      if (std::abs(origin[axis]) > half[axis]) return std::nullopt;
      continue;
    }
    // With half 1, origin -3 and direction 1 the ray is between the two faces from 2 to 4; it is
    // in the box where the spans of all axes overlap.
    const float a = (-half[axis] - origin[axis]) / direction[axis];
    const float b = (half[axis] - origin[axis]) / direction[axis];
    enter = std::max(enter, std::min(a, b));
    leave = std::min(leave, std::max(a, b));
  }
  if (enter > leave) return std::nullopt;
  return RaycastHit{node(), ray.At(enter), enter};
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, const std::vector<std::string_view>& layers) {
  std::vector<RaycastHit> hits;
  for (const Ref<BoxCollider>& collider : *colliders) {
    if (!layers.empty() && std::ranges::find(layers, collider->node().layer) == layers.end()) continue;
    if (const auto hit = collider->Intersect(ray)) hits.push_back(*hit);
  }
  std::ranges::stable_sort(hits, {}, &RaycastHit::distance);
  return hits;
}

std::optional<RaycastHit> Raycast(const Ray& ray, const std::vector<std::string_view>& layers) {
  const std::vector<RaycastHit> hits = RaycastAll(ray, layers);
  return hits.empty() ? std::nullopt : std::optional(hits.front());
}

}  // namespace gemward
