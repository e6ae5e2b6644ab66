#include "game/ui/screen/screen_fitting.h"

#include "engine/assets/binder.h"
#include "engine/core/device.h"

namespace gemward {
namespace {

// A ratio of sides, cut to one decimal.
int Tenths(Vec2 sides) { return static_cast<int>(sides.x * 10 / sides.y); }

}  // namespace

REGISTER_TYPE(SafeAreaPanel);
REGISTER_TYPE(ObjectPositionAdjustByScreenRatio);
REGISTER_TYPE(GUIExpander);

void SafeAreaPanel::Describe(Binder& binder) { FIELDS(horizontal, vertical); }

void SafeAreaPanel::UpdateSafeArea() {
  const Screen& screen = Screen::Get();
  const Vec2 keptInside(horizontal, vertical);
  node().anchorMin = glm::mix(Vec2(0), screen.safeArea().min / screen.size, keptInside);
  node().anchorMax = glm::mix(Vec2(1), screen.safeArea().max / screen.size, keptInside);
}

void ObjectPositionAdjustByScreenRatio::Describe(Binder& binder) { FIELDS(safeRatio, safePos, unsafePos); }

void ObjectPositionAdjustByScreenRatio::Update() {
  if (screenSize_ != Screen::Get().size) Refresh();
}

void ObjectPositionAdjustByScreenRatio::Refresh() {
  screenSize_ = Screen::Get().size;
  node().anchoredPosition = Tenths(screenSize_) < Tenths(safeRatio) ? unsafePos : safePos;
}

void GUIExpander::Describe(Binder& binder) { OPTIONAL_FIELDS(reference); }

void GUIExpander::SetReference(Ref<Node> other) {
  reference = std::move(other);
  if (reference) node().SetSize(glm::max(node().size(), reference->size()));
}

}  // namespace gemward
