/*
 * Orders the layers once on waking, then shifts and scales each one every frame by its depth and
 * the camera's offset.
 */
#include "game/cards/face/card_layer_controller.h"

#include "engine/assets/binder.h"
#include "engine/scene/camera.h"

namespace gemward {
namespace {

constexpr float kLeastDistance = 0.00001f;

}  // namespace

REGISTER_TYPE(CardLayerController);

void CardLayerController::LayerData::Describe(Binder& binder) { FIELDS(target, depth); }

void CardLayerController::Describe(Binder& binder) { FIELDS(layers_); }

// The shallowest layer is drawn last, and of two at one depth the earlier.
void CardLayerController::ReadyContent() {
  std::ranges::stable_sort(layers_, {}, &LayerData::depth);
  // Each call pushes the earlier ones up, so the deepest layer ends up first.
  for (const LayerData& layer : layers_) layer.target->SetAsFirstSibling();
}

void CardLayerController::LateUpdate() {
  const Vec3 offset = node().position() - Camera::Eye();
  // Keeps the divisions below from dividing by zero.
  const float distance = offset.z == 0 ? kLeastDistance : offset.z;
  const float scale = node().worldScale().x;
  for (const auto& [target, depth] : layers_) {
    // Depth 2 at scale 1 and distance 10 gives 1.2.
    target->localScale = Vec3(1 + depth * scale / distance);
    target->anchoredPosition = Vec3(Vec2(offset) / distance * depth, depth);
  }
}

}  // namespace gemward
