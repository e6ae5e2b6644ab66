/*
 * Defines the vector aliases and the small value types for rectangles, rays and colours, with the
 * interpolation that works on floats, vectors and colours alike.
 */
#pragma once

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string_view>

namespace gemward {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Mat4 = glm::mat4;

// Nothing puts the corners in order: if min exceeds max on an axis, size() is negative there and
// Contains is false for every point.
struct Rect {
  Vec2 min{0};
  Vec2 max{0};

  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  // All four edges count as inside, so a point on the shared edge of two adjoining rectangles is
  // in both.
  bool Contains(Vec2 point) const {
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
  }
};

// Distances inwards from the edges of a rectangle.
struct Insets {
  float left = 0, bottom = 0, right = 0, top = 0;
};

struct Ray {
  Vec3 origin;
  Vec3 direction;

  // The distance is in multiples of direction's length, so it is a true length only for a unit
  // vector.
  Vec3 At(float distance) const { return origin + direction * distance; }
};

// Straight alpha, each channel from 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  // From "#rrggbb" or "#rrggbbaa".
  static std::optional<Color> FromHex(std::string_view text);
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  bool operator==(const Color&) const = default;
  friend Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
  friend Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  // Alpha is scaled too, and nothing is clamped: kWhite * 0.5f is a half-transparent grey.
  friend Color operator*(Color x, float k) { return {x.r * k, x.g * k, x.b * k, x.a * k}; }
};

inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color kClear{0, 0, 0, 0};

// NaN fails both tests and comes back unchanged.
inline float Clamp01(float value) { return value < 0 ? 0 : value > 1 ? 1 : value; }

// Both are exact at 0 and at 1.
template <class T>
T LerpUnclamped(const T& from, const T& to, float t) {
  // A t outside 0 to 1 extrapolates. The cast serves types such as int, where 1 to 4 at 0.5
  // computes 2.5 and returns 2.
  return static_cast<T>(from * (1 - t) + to * t);
}
template <class T>
T Lerp(const T& from, const T& to, float t) {
  return LerpUnclamped(from, to, Clamp01(t));
}

}  // namespace gemward
