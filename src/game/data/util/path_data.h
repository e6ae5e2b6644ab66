#pragma once

#include <vector>

#include "engine/core/math.h"

namespace gemward {

// Points along curves.
struct BezierCurve {
  // At 0, `step`, twice that and so on up to 1, so the end is there only if a step lands on it (give or take
  // a rounding).
  static std::vector<Vec3> GetQuadraticBezierCurvePoints(Vec3 start, Vec3 control, Vec3 end, float step);
};

// A path through points, travelled at an even pace.
class PathData {
 public:
  // Along a quadratic curve, all the way to its end.
  static PathData Arc(Vec3 start, Vec3 control, Vec3 end, int steps);

  PathData() = default;
  explicit PathData(std::vector<Vec3> points);

  // The point at that fraction of the length, clamped. The origin for a path without points.
  Vec3 Evaluate(float fraction) const;
  const std::vector<Vec3>& points() const { return points_; }

 private:
  std::vector<Vec3> points_;
  float totalDistance_ = 0;
};

}  // namespace gemward
