#include "support/placement.h"

#include "engine/widgets/canvas.h"

namespace gemward {

Against PlaceAgainst(const Node& cell, const Node& window) {
  const auto screenY = [](const Node& node, float y) { return Canvas::LocalToScreen(node, {0, y}).y; };
  const float windowFoot = screenY(window, window.rect().min.y);
  const float top = screenY(cell, cell.rect().max.y);
  const float foot = screenY(cell, cell.rect().min.y);
  if (top <= windowFoot + 1) return Against::Below;
  return foot <= windowFoot + 1 ? Against::AcrossTheFoot : Against::Above;
}

}  // namespace gemward
