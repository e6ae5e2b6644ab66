/*
 * Paints a sheet with a gap over another node and lets the pointer through the gap. Paint and
 * Covers both ask Hole() afresh, so the gap follows its target with no state kept between calls.
 */
#include "engine/widgets/hole_overlay.h"

#include "engine/assets/binder.h"
#include "engine/draw/painter.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/mask.h"

namespace gemward {

REGISTER_TYPE(HoleOverlay);

void HoleOverlay::Describe(Binder& binder) {
  Graphic::Describe(binder);
  OPTIONAL_FIELDS(target, padding, radius);
}

std::optional<Rect> HoleOverlay::Hole() const {
  if (!target || !target->activeInHierarchy()) return std::nullopt;
  const Rect sheet = node().rect();
  // Starts inside out, so that the corners below can only widen it.
  Rect hole{sheet.max, sheet.min};
  for (const Vec2 corner : RoundedOutline(target->rect(), 0)) {
    const Vec2 point = Canvas::ScreenToLocal(node(), Canvas::LocalToScreen(*target, corner));
    hole = {glm::min(hole.min, point - padding), glm::max(hole.max, point + padding)};
  }
  // On a sheet from 0 to 100, a target at 120 to 140 gives 100 to 100: an empty hole, and no band
  // of negative size.
  return Rect{glm::clamp(hole.min, sheet.min, sheet.max), glm::clamp(hole.max, sheet.min, sheet.max)};
}

bool HoleOverlay::Covers(Vec2 point) const {
  const auto hole = Hole();
  return Graphic::Covers(point) && !(hole && hole->Contains(point));
}

void HoleOverlay::Paint(Painter& painter) {
  const Rect sheet = node().rect();
  // Without a hole, this empty one at the low corner makes the second band cover the whole sheet.
  const Rect hole = Hole().value_or(Rect{sheet.min, sheet.min});
  painter.Rectangle({sheet.min, {sheet.max.x, hole.min.y}}, {}, color);
  painter.Rectangle({{sheet.min.x, hole.max.y}, sheet.max}, {}, color);
  painter.Rectangle({{sheet.min.x, hole.min.y}, {hole.min.x, hole.max.y}}, {}, color);
  painter.Rectangle({{hole.max.x, hole.min.y}, {sheet.max.x, hole.max.y}}, {}, color);

  // Each edge of the rounding is joined to the nearest corner. Along the straight sides that adds nothing.
  const std::vector<Vec2> outline = RoundedOutline(hole, radius);
  Vec2 previous = outline.back();
  for (const Vec2 point : outline) {
    const Vec2 corner = PointOf(hole, glm::step(hole.center(), (previous + point) * 0.5f));
    painter.Polygon({{{{corner, 0}, color}, {{previous, 0}, color}, {{point, 0}, color}}});
    previous = point;
  }
}

}  // namespace gemward
