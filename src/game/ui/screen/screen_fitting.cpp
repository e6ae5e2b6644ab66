/*
 * Fits nodes and the camera to the current screen. The safe area components turn a pixel rectangle
 * into anchors, and the position switch compares side ratios; these look at the screen again on
 * each update. The camera distance is worked out at the start or on a call to UpdateCavas, while
 * GUIExpander repeats its growth every late update.
 */
#include "game/ui/screen/screen_fitting.h"

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/core/device.h"
#include "engine/scene/camera.h"
#include "engine/widgets/canvas.h"

namespace gemward {
namespace {

// A ratio of sides, cut to one decimal.
int Tenths(Vec2 sides) { return static_cast<int>(sides.x * 10 / sides.y); }

// Along the kept axes the node covers the same share of its full-screen parent as `area` does of the screen;
// along the others, all of it.
void AnchorTo(Node& node, Rect area, glm::bvec2 kept) {
  // On a screen 2000 wide with a safe area from 100 to 1900, a kept x axis gets the anchors 0.05
  // and 0.95, and an axis not kept gets 0 and 1.
  const Vec2 screen = Screen::Get().size;
  node.anchorMin = glm::mix(Vec2(0), area.min / screen, kept);
  node.anchorMax = glm::mix(Vec2(1), area.max / screen, kept);
}

}  // namespace

REGISTER_TYPE(SafeArea_AnchorMinMax);
REGISTER_TYPE(SafeAreaPanel);
REGISTER_TYPE(ObjectPositionAdjustByScreenRatio);
REGISTER_TYPE(CamDistScaleWithScreen);
REGISTER_TYPE(GUIExpander);

void SafeArea_AnchorMinMax::Refresh() {
  const Rect area = Screen::Get().safeArea();
  if (area.min != lastSafeArea.min || area.max != lastSafeArea.max) ApplySafeArea(area);
}

void SafeArea_AnchorMinMax::ApplySafeArea(Rect area) {
  lastSafeArea = area;
  AnchorTo(node(), area, glm::bvec2(true));
}

void SafeAreaPanel::Describe(Binder& binder) { FIELDS(horizontal, vertical); }

void SafeAreaPanel::UpdateSafeArea() {
  AnchorTo(node(), Screen::Get().safeArea(), glm::bvec2(horizontal, vertical));
}

void ObjectPositionAdjustByScreenRatio::Describe(Binder& binder) { FIELDS(safeRatio, safePos, unsafePos); }

void ObjectPositionAdjustByScreenRatio::Update() {
  // The stored size starts at zero, so the first update places the node.
  if (screenSize_ != Screen::Get().size) Refresh();
}

void ObjectPositionAdjustByScreenRatio::Refresh() {
  screenSize_ = Screen::Get().size;
  // Cut to tenths, 16:9 gives 17 and 4:3 gives 13, which takes unsafePos. A screen of 1700 by 1000
  // also gives 17 and still counts as wide enough.
  node().anchoredPosition = Tenths(screenSize_) < Tenths(safeRatio) ? unsafePos : safePos;
}

void CamDistScaleWithScreen::Describe(Binder& binder) {
  FIELDS(cam, referenceCanvas, referenceOriginalPlaneDist, referenceOriginalCanvasScale, scaleCoefficient);
  OPTIONAL_FIELDS(listOfCanvas);
}

void CamDistScaleWithScreen::UpdateCavas() {
  for (const Ref<Canvas>& canvas : listOfCanvas) {
    if (canvas && canvas->world)
      LogWarning("[CamDistScaleWithScreen] {} is a world canvas", canvas->node().name);
  }
  const Node& reference = referenceCanvas->node();
  if (reference.size().y <= kReferenceHeight) return;
  if (scaleCoefficient == 0) return LogWarning("[CamDistScaleWithScreen] No scale coefficient is set");
  // With an original distance of 100, an original scale of 1, a present scale of 0.8 and a
  // coefficient of 0.01, the result is 100 + 0.2 / 0.01 = 120, and the eye goes to z = -120.
  finalPlaneDist = referenceOriginalPlaneDist +
                   (referenceOriginalCanvasScale - reference.worldScale().x) / scaleCoefficient;
  Node& eye = cam->node();
  eye.SetPosition(Vec3(Vec2(eye.position()), -finalPlaneDist));
}

void GUIExpander::Describe(Binder& binder) { OPTIONAL_FIELDS(reference); }

void GUIExpander::SetReference(Ref<Node> other) {
  reference = std::move(other);
  // The larger side wins on each axis: 300 by 100 against 200 by 400 gives 300 by 400. The node
  // does not shrink again when the reference does.
  if (reference) node().SetSize(glm::max(node().size(), reference->size()));
}

}  // namespace gemward
