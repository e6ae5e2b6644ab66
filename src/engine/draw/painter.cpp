/*
 * Turns rectangles and polygons into clipped triangles on the screen, joined into batches. Begin
 * must come before any shape, as it keeps a pointer to the placement that the other methods read;
 * Use then chooses the texture. Each shape is projected into shape_, cut by Fill against the clip
 * and its parents, and appended by Emit. Positions have y up until Emit turns them over.
 */
#include "engine/draw/painter.h"

#include <cmath>

#include "engine/core/device.h"
#include "engine/scene/camera.h"
#include "engine/widgets/stage.h"

namespace gemward {
namespace {

// Keeps the division by depth finite and positive for points beside or behind the eye.
constexpr float kNearestDepth = 0.1f;
// Textures are mapped without perspective, so a tilted picture is cut into pieces too small to show that.
constexpr float kPiecePixels = 40;
constexpr float kMostPieces = 8;
constexpr float kLeastTilt = 1e-3f;

// NOLINTNEXTLINE(bugprone-incorrect-roundings): never negative, where adding a half rounds well
uint8_t ToByte(float channel) { return static_cast<uint8_t>(Clamp01(channel) * 255 + 0.5f); }

// Strict, so rectangles that only touch, or have no width or height, do not overlap.
bool Overlap(const Rect& a, const Rect& b) {
  return std::max(a.min.x, b.min.x) < std::min(a.max.x, b.max.x) &&
         std::max(a.min.y, b.min.y) < std::min(a.max.y, b.max.y);
}

void Include(Rect& bounds, Vec2 point) {
  bounds = {glm::min(bounds.min, point), glm::max(bounds.max, point)};
}

}  // namespace

// screenSize_ must be declared before pixelsPerWorldUnit_, which is computed from it, since
// members are initialised in the order of their declaration.
Painter::Painter(DrawList& list, const Stage& stage)
    : list_(list),
      stage_(stage),
      screenSize_(Screen::Get().size),
      eye_(Camera::Eye()),
      pixelsPerWorldUnit_(screenSize_.x / Camera::VisibleSize().x) {}

void Painter::Begin(const Placement& placement, bool additive) {
  placement_ = &placement;
  batch_ = {.additive = additive};
  batchIsOpen_ = false;
  facesAway_ = placement.FacesAway(eye_);

  const Mat4& matrix = placement.matrix;
  const float scale = std::max(glm::length(matrix[0]), glm::length(matrix[1]));
  const float nearness =
      placement.flat ? 1 : Camera::kDistance / std::max(matrix[3].z - eye_.z, kNearestDepth);
  // For the placement's origin: a scale of 2 at half of kDistance makes one unit 4 times as large
  // as a world unit at kDistance.
  pixelsPerUnit_ = scale * nearness * pixelsPerWorldUnit_;
  tilted_ = !placement.flat && std::abs(matrix[0].z) + std::abs(matrix[1].z) > kLeastTilt * scale;
}

void Painter::Use(const Sprite& sprite) {
  batch_ = {.sprite = sprite, .additive = batch_.additive};
  batchIsOpen_ = false;
}

void Painter::Use(const std::shared_ptr<const Bitmap>& bitmap) {
  // Text may ask for the same page letter after letter; the open batch then simply goes on.
  if (!batch_.sprite && batch_.bitmap == bitmap) return;
  batch_ = {.bitmap = bitmap, .additive = batch_.additive};
  batchIsOpen_ = false;
}

const Mat4& Painter::matrix() const { return placement_->matrix; }

Vec2 Painter::Project(Vec3 world) const {
  if (placement_->flat) return screenSize_ * 0.5f + Vec2(world) * pixelsPerWorldUnit_;
  const Vec3 seen = world - eye_;
  return screenSize_ * 0.5f +
         Vec2(seen) * (pixelsPerWorldUnit_ * Camera::kDistance / std::max(seen.z, kNearestDepth));
}

Vec2 Painter::ProjectOwn(Vec3 point) const {
  const Mat4& axes = placement_->matrix;
  return Project(Vec3(axes[0]) * point.x + Vec3(axes[1]) * point.y + Vec3(axes[2]) * point.z + Vec3(axes[3]));
}

float Painter::SnapHeight(float y) const {
  // Moving along y reaches a whole row only when the x axis is level and the y axis points up.
  if (tilted_ || matrix()[0].y != 0 || matrix()[1].y <= 0) return y;
  const float row = ProjectOwn({0, y, 0}).y;
  // If y falls on row 100.3 at 2 pixels per unit, it moves by -0.3 / 2 = -0.15.
  return y + (std::round(row) - row) / pixelsPerUnit_;
}

bool Painter::MayShow(const Rect& area) const {
  if (facesAway_) return false;
  const Vec2 first = ProjectOwn({area.min, 0});
  Rect bounds{first, first};
  for (const Vec2 corner : {area.max, Vec2(area.min.x, area.max.y), Vec2(area.max.x, area.min.y)})
    Include(bounds, ProjectOwn({corner, 0}));
  // True is only a maybe: the bounds of a turned area can overlap the clip where the area itself
  // does not.
  return Overlap(bounds, stage_.BoundsOf(placement_->clip));
}

void Painter::Rectangle(const Rect& area, const Rect& uv, Color color) {
  if (facesAway_ || area.max.x <= area.min.x || area.max.y <= area.min.y) return;
  if (!tilted_) return FlatRectangle(area, uv, color);
  // An area of 100 by 30 pixels becomes 3 pieces by 1. One 500 pixels wide stops at 8, whose
  // pieces are then wider than kPiecePixels.
  const glm::ivec2 pieces =
      glm::clamp(glm::ceil(area.size() * pixelsPerUnit_ / kPiecePixels), 1.f, kMostPieces);
  for (int row = 0; row < pieces.y; ++row) {
    for (int column = 0; column < pieces.x; ++column) {
      const Rect share{Vec2(column, row) / Vec2(pieces), Vec2(column + 1, row + 1) / Vec2(pieces)};
      FlatRectangle(PartOf(area, share), PartOf(uv, share), color);
    }
  }
}

void Painter::FlatRectangle(const Rect& area, const Rect& uv, Color color) {
  // The corners go round the edge, as Clip and the fan in Emit need them to.
  shape_.resize(4);
  shape_[0] = {ProjectOwn({area.min, 0}), color, uv.min};
  shape_[1] = {ProjectOwn({area.min.x, area.max.y, 0}), color, {uv.min.x, uv.max.y}};
  shape_[2] = {ProjectOwn({area.max, 0}), color, uv.max};
  shape_[3] = {ProjectOwn({area.max.x, area.min.y, 0}), color, {uv.max.x, uv.min.y}};
  Fill();
}

void Painter::Polygon(std::span<const Vertex> convex) {
  if (facesAway_ || convex.empty()) return;
  shape_.clear();
  for (const Vertex& corner : convex)
    shape_.push_back({ProjectOwn(corner.position), corner.color, corner.uv});
  Fill();
}

void Painter::WorldQuad(const Corners& corners) {
  // These corners are in world coordinates and skip the matrix, but the placement's clip, tint and
  // flatness still apply.
  shape_.clear();
  for (const Vertex& corner : corners) shape_.push_back({Project(corner.position), corner.color, corner.uv});
  Fill();
}

void Painter::Fill() {
  Rect bounds{shape_[0].position, shape_[0].position};
  for (const Projected& corner : shape_) Include(bounds, corner.position);
  if (!Overlap(bounds, stage_.BoundsOf(placement_->clip))) return;
  // Cutting by each outline up the chain leaves what lies inside all of them.
  for (int clip = placement_->clip; clip != Placement::kNoClip; clip = stage_.clip(clip).parent)
    Clip(stage_.clip(clip).outline);
  if (shape_.size() >= 3) Emit();
}

// Cuts shape_ by one edge of the outline after another, keeping the side where SideOfLine is not
// negative. The outline must be convex and not empty; the first edge is the one that closes it.
void Painter::Clip(std::span<const Vec2> convex) {
  Vec2 previous = convex.back();
  for (const Vec2 end : convex) {
    const Vec2 start = std::exchange(previous, end);
    const auto side = [&](const Projected& corner) { return SideOfLine(start, end, corner.position); };
    // Also true for a shape already cut away to nothing, which keeps back() below from being
    // called on an empty vector.
    if (std::ranges::all_of(shape_, [&](const Projected& corner) { return side(corner) >= 0; })) continue;

    clipped_.clear();
    const Projected* from = &shape_.back();
    for (const Projected& to : shape_) {
      if ((side(*from) >= 0) != (side(to) >= 0)) {
        // Where the edge crosses the line: sides 3 and -1 give t = 3 / 4. The divisor is never
        // zero, as one side is negative and the other is not.
        const float t = side(*from) / (side(*from) - side(to));
        clipped_.push_back(
            {Lerp(from->position, to.position, t), Lerp(from->color, to.color, t), Lerp(from->uv, to.uv, t)});
      }
      if (side(to) >= 0) clipped_.push_back(to);
      from = &to;
    }
    // Swapped only now, since from points into shape_ during the loop. Both vectors keep their
    // memory for the next cut.
    shape_.swap(clipped_);
  }
}

void Painter::Emit() {
  std::vector<DrawList::Vertex>& vertices = list_.vertices;
  std::vector<DrawList::Batch>& batches = list_.batches;
  // Only the first shape after Begin or a change of texture is compared with the last batch, so
  // neighbouring graphics with equal settings share one.
  if (!std::exchange(batchIsOpen_, true) &&
      (batches.empty() || batches.back().sprite != batch_.sprite || batches.back().bitmap != batch_.bitmap ||
       batches.back().additive != batch_.additive)) {
    batches.emplace_back(batch_).firstVertex = static_cast<int>(vertices.size());
  }

  const Color tint = placement_->tint.WithAlpha(placement_->tint.a * placement_->alpha);
  const auto finish = [&](const Projected& corner) -> DrawList::Vertex {
    const Color color = corner.color * tint;
    return {{corner.position.x, screenSize_.y - corner.position.y},
            {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)},
            corner.uv};
  };
  const DrawList::Vertex hub = finish(shape_[0]);
  DrawList::Vertex last = finish(shape_[1]);
  // A fan around the first corner, which is right for convex shapes only: 5 corners give the
  // triangles 0-1-2, 0-2-3 and 0-3-4. Fill has made sure of at least three.
  for (size_t i = 2; i < shape_.size(); ++i) {
    vertices.push_back(hub);
    vertices.push_back(last);
    vertices.push_back(last = finish(shape_[i]));
  }
  // Only the last batch grows, so its run always reaches to the end of the vertices.
  batches.back().vertexCount = static_cast<int>(vertices.size()) - batches.back().firstVertex;
}

}  // namespace gemward
