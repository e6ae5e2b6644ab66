/*
 * Samples quadratic curves into points and walks such points by distance. PathData adds up the
 * length once, when it is built, and Evaluate spends a fraction of it segment by segment.
 */
#include "game/data/util/path_data.h"

#include <algorithm>
#include <stdexcept>

namespace gemward {

std::vector<Vec3> BezierCurve::GetQuadraticBezierCurvePoints(Vec3 start, Vec3 control, Vec3 end, float step) {
  // Written this way round, the test also rejects NaN.
  if (!(step > 0)) throw std::invalid_argument("a curve needs a positive step");
  // Counted in whole steps: a sum of steps drifts, and would pass the end or miss it by a hair.
  constexpr float kSlack = 1e-4f;
  std::vector<Vec3> points;
  for (int i = 0; static_cast<float>(i) * step <= 1 + kSlack; ++i) {
    const float t = std::min(static_cast<float>(i) * step, 1.0f);
    points.push_back(Lerp(Lerp(start, control, t), Lerp(control, end, t), t));
  }
  return points;
}

PathData PathData::Arc(Vec3 start, Vec3 control, Vec3 end, int steps) {
  std::vector<Vec3> points =
      BezierCurve::GetQuadraticBezierCurvePoints(start, control, end, 1 / static_cast<float>(steps));
  // A step that does not divide 1 evenly stops short: 0.3 gives 0, 0.3, 0.6 and 0.9.
  if (points.back() != end) points.push_back(end);
  return PathData(std::move(points));
}

PathData::PathData(std::vector<Vec3> points) : points_(std::move(points)) {
  for (size_t i = 1; i < points_.size(); ++i) totalDistance_ += glm::distance(points_[i - 1], points_[i]);
}

Vec3 PathData::Evaluate(float fraction) const {
  if (points_.empty()) return Vec3(0);
  if (fraction <= 0) return points_.front();
  // With points at 0, 1 and 4 on a line, half of the length is 2: the first segment takes 1, and a
  // third of the second leads to 2.
  float left = totalDistance_ * fraction;
  for (size_t i = 1; fraction < 1 && i < points_.size(); ++i) {
    const float length = glm::distance(points_[i - 1], points_[i]);
    if (left < length) return Lerp(points_[i - 1], points_[i], left / length);
    left -= length;
  }
  return points_.back();
}

}  // namespace gemward
