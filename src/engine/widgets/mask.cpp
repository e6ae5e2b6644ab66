/*
 * Clips a node and what lies below it to a convex outline, handed to the Stage as the node is
 * entered. RoundedOutline() builds that outline for rectangles and also serves other widgets that
 * need corners in order.
 */
#include "engine/widgets/mask.h"

#include <cmath>
#include <numbers>

#include "engine/assets/binder.h"
#include "engine/widgets/stage.h"

namespace gemward {
namespace {

constexpr int kStepsPerCorner = 8;

}  // namespace

REGISTER_TYPE(Mask);

void Mask::Describe(Binder& binder) {
  FIELDS(points, radius);
  if (binder.context() && !points.empty() && points.size() < 3)
    binder.context()->Fail("a mask needs three points");
}

void Mask::Influence(Placement& placement, Stage& stage) {
  // Explicit points win, and `radius` then has no effect.
  stage.BeginClip(points.empty() ? RoundedOutline(node().rect(), radius) : points, placement);
}

std::vector<Vec2> RoundedOutline(const Rect& rect, float radius) {
  // A 100 by 40 rectangle asked for 30 gets 20, so opposite corners never overlap.
  radius = std::min({radius, rect.size().x / 2, rect.size().y / 2});
  if (radius <= 0) return {rect.max, {rect.min.x, rect.max.y}, rect.min, {rect.max.x, rect.min.y}};

  std::vector<Vec2> outline;
  int quarter = 0;
  // The call with radius 0 gives the four arc centres in the order of the quarters, from the top
  // right.
  for (const Vec2 center : RoundedOutline({rect.min + radius, rect.max - radius}, 0)) {
    for (int step = 0; step <= kStepsPerCorner; ++step) {
      const float angle = static_cast<float>(quarter * kStepsPerCorner + step) / kStepsPerCorner *
                          std::numbers::pi_v<float> / 2;
      const Vec2 point = center + radius * Vec2(std::cos(angle), std::sin(angle));
      // Where two corners meet, an edge of almost no length could point anywhere.
      const auto repeats = [&](Vec2 other) { return glm::distance(point, other) < radius / 100; };
      // A full circle has 4 * 9 points, of which 4 repeat, leaving 32.
      if (outline.empty() || !(repeats(outline.back()) || repeats(outline.front()))) outline.push_back(point);
    }
    ++quarter;
  }
  return outline;
}

}  // namespace gemward
