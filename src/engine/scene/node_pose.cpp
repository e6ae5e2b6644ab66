/*
 * Works out a node's pose and rectangle and makes the tweens that change them. World values and
 * stretched sizes are found by recursion through the parents on each call and none is stored, so
 * writing a field of a node affects everything below it at once. Position is derived too:
 * localPosition() adds the anchor point, which depends on the parent's size and pivot, to
 * anchoredPosition. The tweens go through the same getters and setters or write the fields
 * directly.
 */
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <numbers>

#include "engine/core/random.h"
#include "engine/scene/node.h"

namespace gemward {
namespace {

// The product Y * X * Z turns a column vector about z first. AnglesOf has to take angles out in
// the same order, or the two would not undo each other.
Mat4 Rotation(Vec3 degrees) {
  if (degrees == Vec3(0)) return Mat4(1);
  const Vec3 radians = glm::radians(degrees);
  return glm::eulerAngleYXZ(radians.y, radians.x, radians.z);
}

Vec3 AnglesOf(const Mat4& rotation) {
  Vec3 radians;
  glm::extractEulerAngleYXZ(rotation, radians.y, radians.x, radians.z);
  return glm::degrees(radians);
}

Vec3 ParentAngles(const Node& node) { return node.parent() ? node.parent()->eulerAngles() : Vec3(0); }

// The angles that equal `from` and lie within half a turn of `to`.
Vec3 NearestTurn(Vec3 from, Vec3 to) { return from + 360.f * glm::round((to - from) / 360.f); }

// Adds a changing offset to a value and takes it away again, leaving other changes to the value alone.
Tween Disturb(Node& node, Vec3& value, float seconds, std::function<Vec3(float)> offsetAt) {
  // The offset now contained in the value. It is shared, so copies of the callback keep one
  // record.
  const auto applied = std::make_shared<Vec3>(0);
  return Tween::Run(node, seconds,
                    [&value, applied, offsetAt = std::move(offsetAt)](float t) {
                      // Only the difference from the last offset is added: going from 4 to 6 adds
                      // 2, and a move made by other code in between survives. The swing fades with
                      // 1 - t, and the offset of zero at the end takes the rest back.
                      const Vec3 offset = t < 1 ? offsetAt(t) * (1 - t) : Vec3(0);
                      value += offset - std::exchange(*applied, offset);
                    })
      .Ease(Ease::Linear);
}

// One swing is half a sine wave, so a whole number of swings starts and ends at zero.
float Swing(float t, int swings) {
  return std::sin(t * static_cast<float>(swings) * std::numbers::pi_v<float>);
}

}  // namespace

Vec2 Node::size() const {
  if (!parent_ || anchorMin == anchorMax) return sizeDelta;
  return parent_->size() * (anchorMax - anchorMin) + sizeDelta;
}

Rect Node::rect() const {
  const Vec2 extent = size();
  return {-pivot * extent, (1.f - pivot) * extent};
}

// The origin of the parent's space is its pivot, hence the subtraction. In a parent 200 wide with
// pivot 0.5, anchors 0 and 1 and an own pivot of 0 give (0 - 0.5) * 200 = -100, the left edge.
Vec2 Node::AnchorPoint() const {
  if (!parent_) return Vec2(0);
  const Vec2 fraction = anchorMin + (anchorMax - anchorMin) * pivot - parent_->pivot;
  return fraction == Vec2(0) ? fraction : fraction * parent_->size();
}

// Margins of 10 left and 30 right give a sizeDelta of -40 and, with pivot 0.5, an x of 10 - 20 =
// -10. The depth in z is kept.
void Node::Stretch(Insets margin) {
  anchorMin = Vec2(0);
  anchorMax = Vec2(1);
  sizeDelta = -Vec2(margin.left + margin.right, margin.bottom + margin.top);
  anchoredPosition = Vec3(Vec2(margin.left, margin.bottom) + sizeDelta * pivot, anchoredPosition.z);
}

Mat4 Node::localMatrix() const {
  Mat4 matrix = Rotation(localEulerAngles);
  // Scaling the columns applies the scale before the rotation, along the node's own axes.
  for (int axis = 0; axis < 3; ++axis) matrix[axis] *= localScale[axis];
  matrix[3] = glm::vec4(localPosition(), 1);
  return matrix;
}

Mat4 Node::worldMatrix() const { return parent_ ? parent_->worldMatrix() * localMatrix() : localMatrix(); }

Vec3 Node::ToWorld(Vec3 localPoint) const { return worldMatrix() * glm::vec4(localPoint, 1); }

Vec3 Node::ToLocal(Vec3 worldPoint) const {
  const Mat4 matrix = worldMatrix();
  // A scale of zero here or in a parent leaves no inverse. The answer is then the origin, so
  // SetPosition below such a parent puts the node on the parent's pivot.
  if (glm::determinant(matrix) == 0) return Vec3(0);
  return glm::inverse(matrix) * glm::vec4(worldPoint, 1);
}

Vec3 Node::position() const { return parent_ ? parent_->ToWorld(localPosition()) : localPosition(); }

void Node::SetPosition(Vec3 position) { SetLocalPosition(parent_ ? parent_->ToLocal(position) : position); }

Vec3 Node::eulerAngles() const {
  const Vec3 above = ParentAngles(*this);
  // Only rotations are combined, so scale cannot distort the angles. Below an unturned parent the
  // stored angles come back as they are, even beyond a full turn.
  return above == Vec3(0) ? localEulerAngles : AnglesOf(Rotation(above) * Rotation(localEulerAngles));
}

void Node::SetEulerAngles(Vec3 angles) {
  const Vec3 above = ParentAngles(*this);
  // The transpose of a pure rotation is its inverse, so this removes the parent's turn.
  localEulerAngles = above == Vec3(0) ? angles : AnglesOf(glm::transpose(Rotation(above)) * Rotation(angles));
}

Vec3 Node::worldScale() const { return parent_ ? parent_->worldScale() * localScale : localScale; }

Tween Node::MoveTo(Vec3 position, float seconds) {
  // The parameter hides the method of the same name, hence this->. Each step converts through the
  // parent's current pose, so the goal stays fixed in the world while the parent moves.
  return Tween::To(
      this, [this] { return this->position(); }, [this](Vec3 p) { SetPosition(p); }, position, seconds);
}

Tween Node::LocalMoveTo(Vec3 position, float seconds) {
  return Tween::To(
      this, [this] { return localPosition(); }, [this](Vec3 p) { SetLocalPosition(p); }, position, seconds);
}

Tween Node::AnchoredMoveTo(Vec2 position, float seconds) {
  return Tween::To(
      this, [this] { return Vec2(anchoredPosition); },
      [this](Vec2 p) { anchoredPosition = Vec3(p, anchoredPosition.z); }, position, seconds);
}

// Needs at least one point. For points 30 and then 10 apart the keys are (0, 0), (30, 1) and (40,
// 2), so t = 0.75 is distance 30, the second point.
Tween Node::MoveAlong(std::vector<Vec3> points, float seconds) {
  // A curve from the distance travelled to the index of the point reached.
  Curve reach{{{0, 0}}};
  for (size_t i = 1; i < points.size(); ++i) {
    reach.keys.push_back(
        {reach.keys.back().time + glm::distance(points[i - 1], points[i]), static_cast<float>(i)});
  }
  return Tween::Run(this, seconds, [this, reach, points = std::move(points)](float t) {
    const float at = reach.Evaluate(t * reach.keys.back().time);
    const auto index = static_cast<size_t>(at);
    // At the last point there is no next one; the min makes it its own neighbour.
    SetPosition(Lerp(points.at(index), points[std::min(index + 1, points.size() - 1)], at - std::floor(at)));
  });
}

Tween Node::ScaleTo(Vec3 scale, float seconds) {
  return Tween::To(
      this, [this] { return localScale; }, [this](Vec3 s) { localScale = s; }, scale, seconds);
}

Tween Node::RotateTo(Vec3 angles, float seconds) {
  // The start is shifted by whole turns, not the goal: from 350 to 10 it begins at -10 and turns
  // 20 degrees, ending on exactly the angles asked for.
  return Tween::To(
      this, [this, angles] { return NearestTurn(eulerAngles(), angles); },
      [this](Vec3 a) { SetEulerAngles(a); }, angles, seconds);
}

Tween Node::LocalRotateTo(Vec3 angles, float seconds) {
  return Tween::To(
      this, [this, angles] { return NearestTurn(localEulerAngles, angles); },
      [this](Vec3 a) { localEulerAngles = a; }, angles, seconds);
}

Tween Node::Shake(Vec3 strength, float seconds, int swings) {
  const auto pace = [] { return Random::Cosmetic().Between(0.7f, 1.3f); };
  // Drawn once per shake, so each axis keeps its own rhythm and the three do not move in step.
  const Vec3 paces{pace(), pace(), pace()};
  return Disturb(*this, anchoredPosition, seconds, [=](float t) {
    return strength *
           Vec3(Swing(t * paces.x, swings), Swing(t * paces.y, swings), Swing(t * paces.z, swings));
  });
}

Tween Node::PunchScale(Vec3 punch, float seconds, int swings) {
  // With two swings the scale goes out by 0.75 of the punch at t = 0.25 and the other way by 0.25
  // of it at t = 0.75.
  return Disturb(*this, localScale, seconds, [=](float t) { return punch * Swing(t, swings); });
}

Tween Node::PunchPosition(Vec3 punch, float seconds, int swings) {
  return Disturb(*this, anchoredPosition, seconds, [=](float t) { return punch * Swing(t, swings); });
}

}  // namespace gemward
