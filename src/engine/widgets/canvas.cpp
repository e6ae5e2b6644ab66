/*
 * Fits the outermost screen canvas to the window and converts points between the screen and a
 * node's space. The outermost canvas above a node decides whether it is flat. The fit is checked
 * on waking and in each Update, but redone only after the window or the parent has changed.
 */
#include "engine/widgets/canvas.h"

#include "engine/assets/binder.h"
#include "engine/core/device.h"
#include "engine/scene/camera.h"
#include "engine/widgets/pointer.h"
#include "engine/widgets/stage.h"

namespace gemward {
namespace {

Ref<Canvas> OutermostCanvas(const Node& node) {
  const Ref<Canvas> above = node.parent() ? OutermostCanvas(*node.parent()) : nullptr;
  return above ? above : node.Get<Canvas>();
}

Placement PlacementOf(const Node& node) {
  const Ref<Canvas> canvas = OutermostCanvas(node);
  return {.matrix = node.worldMatrix(), .flat = canvas && !canvas->world};
}

}  // namespace

REGISTER_TYPE(Canvas);

void Canvas::Describe(Binder& binder) {
  SortingGroup::Describe(binder);
  FIELDS(world);
}

Vec2 Canvas::ScreenToLocal(const Node& node, Vec2 screenPoint) {
  // If the point does not meet the plane, the result is the node's pivot.
  return PlacementOf(node).ToLocal(screenPoint).value_or(Vec2(0));
}

Vec2 Canvas::LocalToScreen(const Node& node, Vec2 localPoint) {
  return PlacementOf(node).ToScreen(localPoint);
}

void Canvas::Awake() {
  Pointer::Get();  // starts the routing of the pointer
  CoverWindow();
}

void Canvas::Influence(Placement& placement, Stage& stage) {
  // Only the first canvas to influence a placement sets flat; later ones find onCanvas set and
  // just sort.
  if (!std::exchange(placement.onCanvas, true)) placement.flat = !world;
  SortingGroup::Influence(placement, stage);
}

void Canvas::CoverWindow() {
  if (world) return;
  Node& own = node();
  if (coveredScreen_ == Screen::Get().size && coveredParent_ == own.parent()) return;
  coveredScreen_ = Screen::Get().size;
  coveredParent_ = own.parent();

  const bool covered = std::exchange(covers_, OutermostCanvas(own).get() == this);
  if (covers_) {
    // The pivot comes before the position, which depends on it through the anchor point.
    own.pivot = Vec2(0.5f);
    own.SetSize(Camera::VisibleSize() * kUnitsPerWorldUnit);
    // Cancels the parent's scale: below a scale of 2 this is 1/240, so a unit still measures 1/120
    // in the world.
    own.localScale = 1 / kUnitsPerWorldUnit / (own.parent() ? own.parent()->worldScale() : Vec3(1));
    own.SetPosition(Vec3(0));
  } else if (covered) {
    // It has been moved into another canvas.
    own.localScale = Vec3(1);
    own.Stretch();
  }
}

}  // namespace gemward
