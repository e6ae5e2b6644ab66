#pragma once

#include "engine/assets/asset_types.h"
#include "engine/widgets/graphic.h"

namespace gemward {

// A sprite over its node's rectangle, or at its own size on a node that has none. One with a border is
// sliced. Without a sprite it draws nothing, but can still take the pointer.
class Image : public Graphic {
 public:
  enum class Fit { Stretch, Contain, Cover };
  // Where the part that `fillAmount` shows begins. The radial ones start at the top.
  enum class Fill { Left, Right, Bottom, Top, Clockwise, Anticlockwise };

  void Describe(Binder& binder) override;
  // Also "fill".
  Setter AnimatedProperty(std::string_view name) override;
  void Paint(Painter& painter) override;
  bool Covers(Vec2 point) const override;

  Tween FillTo(float amount, float seconds);
  // What it covers of its node's space.
  Rect area() const;

  Sprite sprite;
  Fit fit = Fit::Stretch;
  Fill fill = Fill::Left;
  float fillAmount = 1;
  bool flipX = false;
  bool flipY = false;
  // Above 0, the pointer passes through the pixels that are less opaque than this.
  float hitAlpha = 0;

 private:
  // The part of the sprite that shows in the area.
  Rect TextureArea(Vec2 size) const;
  void PaintSliced(Painter& painter, const Rect& area) const;
};

}  // namespace gemward
