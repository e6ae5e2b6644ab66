/*
 * Lays out an arrow by turning its node towards a point and stretching the line child along x,
 * with the head placed just past its end. The line's width is the only record of the length, so
 * length() reads it back from there.
 */
#include "game/board/look/drag_arrow.h"

#include <glm/trigonometric.hpp>

#include "engine/assets/binder.h"
#include "engine/widgets/image.h"

namespace gemward {
namespace {

constexpr float kShortestLength = 0.1f;
// Laid over the arrow's own red.
constexpr Color kRefusedTint{0.35f, 0.35f, 0.4f, 0.75f};

}  // namespace

REGISTER_TYPE(DragArrow);

void DragArrow::Describe(Binder& binder) { FIELDS(lineObj_, arrowHeadObj_, arrowHeadSpriteOffset_); }

void DragArrow::StartAt(Vec3 point) {
  node().SetPosition(point);
  SetLength(0);
  SetRefused(false);
}

void DragArrow::PointAt(Vec3 point) {
  const Vec2 way = point - node().position();
  // atan2 gives no useful angle for a vector near zero, so the arrow keeps its last angle and
  // length.
  if (glm::length(way) <= kShortestLength) return;
  // A way of (3, 4) gives about 53 degrees and a length of 5.
  node().localEulerAngles.z = glm::degrees(std::atan2(way.y, way.x));
  SetLength(glm::length(way));
}

float DragArrow::length() const { return lineObj_->sizeDelta.x; }

void DragArrow::SetRefused(bool refused) {
  if (refused == refused_) return;
  refused_ = refused;
  for (const Ref<Image>& image : node().GetAllInChildren<Image>())
    image->color = refused ? kRefusedTint : kWhite;
}

void DragArrow::SetLength(float length) {
  lineObj_->sizeDelta.x = length;
  arrowHeadObj_->anchoredPosition.x = length + arrowHeadSpriteOffset_;
  // At length 0 the head would otherwise still show at the start point.
  arrowHeadObj_->SetActive(length > 0);
}

}  // namespace gemward
