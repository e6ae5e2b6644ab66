#pragma once

#include <span>

#include "engine/draw/draw_list.h"

namespace gemward {

class Stage;
struct Placement;

// The point, and the part, at fractions of a rectangle.
inline Vec2 PointOf(const Rect& whole, Vec2 share) { return whole.min + whole.size() * share; }
inline Rect PartOf(const Rect& whole, const Rect& share) {
  return {PointOf(whole, share.min), PointOf(whole, share.max)};
}

// What a graphic draws with. It projects, tints, fades and clips shapes, and adds them to the draw list.
// Shapes are in the graphic's own space, and plain white until a texture is chosen.
class Painter {
 public:
  struct Vertex {
    Vec3 position;
    Color color;
    Vec2 uv;  // from the top left corner of the texture
  };
  // Bottom left, top left, top right, bottom right.
  using Corners = Vertex[4];

  // The texture coordinates of a whole picture, for a rectangle's `min` and `max`.
  static constexpr Rect kWholeTexture{{0, 1}, {1, 0}};

  Painter(DrawList& list, const Stage& stage);

  // Gets ready for the next graphic. The placement must last until the one after.
  void Begin(const Placement& placement, bool additive);

  void Use(const Sprite& sprite);
  void Use(const std::shared_ptr<const Bitmap>& bitmap);

  // In the graphic's own space, and so hidden when it faces away.
  void Rectangle(const Rect& area, const Rect& uv, Color color);
  void Polygon(std::span<const Vertex> convex);
  // At world positions, and seen from both sides.
  void WorldQuad(const Corners& corners);

  // From the graphic's own space to the world.
  const Mat4& matrix() const;
  // How many pixels one of the graphic's own units covers.
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // The nearest height that lies between two rows of pixels, unless the graphic is turned.
  float SnapHeight(float y) const;
  // False when nothing of that area can show, which spares the work of drawing it.
  bool MayShow(const Rect& area) const;

 private:
  // A corner at a screen point.
  struct Projected {
    Vec2 position;
    Color color;
    Vec2 uv;
  };

  Vec2 Project(Vec3 world) const;
  Vec2 ProjectOwn(Vec3 point) const;
  void FlatRectangle(const Rect& area, const Rect& uv, Color color);
  void Fill();
  void Clip(std::span<const Vec2> convex);
  void Emit();

  DrawList& list_;
  const Stage& stage_;
  const Vec2 screenSize_;
  const Vec3 eye_;
  const float pixelsPerWorldUnit_;

  const Placement* placement_ = nullptr;
  DrawList::Batch batch_;
  bool batchIsOpen_ = false;
  bool facesAway_ = false;
  bool tilted_ = false;
  float pixelsPerUnit_ = 1;
  std::vector<Projected> shape_;
  std::vector<Projected> clipped_;
};

}  // namespace gemward
