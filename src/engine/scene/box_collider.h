#pragma once

#include "engine/scene/component.h"

namespace gemward {

struct RaycastHit {
  Ref<Node> node;
  Vec3 point;
  float distance;
};

// A box that rays hit while it is enabled. Without a size of its own it is its node's rectangle.
class BoxCollider : public Component {
 public:
  void Describe(Binder& binder) override;

  std::optional<RaycastHit> Intersect(const Ray& ray) const;

  Vec3 center{0};
  Vec3 size{0};

 private:
  void OnEnable() override;
  void OnDisable() override;
};

// Nearest first. With layers named, only nodes on one of them are hit.
std::vector<RaycastHit> RaycastAll(const Ray& ray, const std::vector<std::string_view>& layers = {});
std::optional<RaycastHit> Raycast(const Ray& ray, const std::vector<std::string_view>& layers = {});

}  // namespace gemward
