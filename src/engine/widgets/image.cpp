/*
 * Draws a sprite whole, cut off, sliced or as a sector, and tests the pointer against it. area()
 * decides where the sprite lies in the node's space, and TextureArea() which part of the texture
 * belongs there. Paint and Covers both start from this pair, so a change to either affects the
 * picture and its pointer test. A flip is a texture rectangle with its ends swapped, which the
 * later steps carry along.
 */
#include "engine/widgets/image.h"

#include <cmath>
#include <numbers>

#include "engine/assets/binder.h"
#include "engine/assets/bundle.h"
#include "engine/assets/picture.h"
#include "engine/draw/painter.h"

namespace gemward {
namespace {

constexpr Rect kWhole{Vec2(0), Vec2(1)};

bool IsSliced(const SpriteInfo& sprite) {
  return sprite.border.left + sprite.border.right + sprite.border.bottom + sprite.border.top > 0;
}

// The share of a rectangle that a straight fill shows.
Rect FilledShare(Image::Fill fill, float amount) {
  switch (fill) {
    case Image::Fill::Left: return {{0, 0}, {amount, 1}};
    case Image::Fill::Right: return {{1 - amount, 0}, {1, 1}};
    case Image::Fill::Bottom: return {{0, 0}, {1, amount}};
    case Image::Fill::Top: return {{0, 1 - amount}, {1, 1}};
    // A radial fill gets here only when it is full, since Paint sends the partial ones to
    // PaintSector.
    default: return kWhole;
  }
}

// A fan from the centre, with a triangle for each eighth of the turn.
void PaintSector(Painter& painter, const Rect& area, const Rect& uv, Color color, float turns) {
  constexpr float kEighth = 0.125f;
  const auto vertex = [&](Vec2 share) -> Painter::Vertex {
    return {{PointOf(area, share), 0}, color, PointOf(uv, share)};
  };
  // Dividing by the larger component pushes the direction out to the edge of the square. An eighth
  // of a turn gives (0.71, 0.71), then (1, 1), which is the top right corner. Every corner thus
  // falls on a whole eighth, and no triangle cuts one off.
  const auto rim = [&](float turn) {
    const float angle = std::copysign(turn, turns) * 2 * std::numbers::pi_v<float>;
    const Vec2 direction{std::sin(angle), std::cos(angle)};
    return vertex(0.5f + 0.5f * direction / std::max(std::abs(direction.x), std::abs(direction.y)));
  };
  // Counted in whole eighths: a sum of floats is exact only while the step is a power of two.
  for (int eighth = 0; static_cast<float>(eighth) * kEighth < std::abs(turns); ++eighth) {
    const float from = static_cast<float>(eighth) * kEighth;
    // The last triangle stops at the exact amount: 0.3 of a turn takes two full eighths and one
    // from 0.25 to 0.3.
    painter.Polygon({{vertex(Vec2(0.5f)), rim(from), rim(std::min(from + kEighth, std::abs(turns)))}});
  }
}

}  // namespace

REGISTER_TYPE(Image);

void Image::Describe(Binder& binder) {
  Graphic::Describe(binder);
  OPTIONAL_FIELDS(sprite, fit, fill, fillAmount, flipX, flipY, hitAlpha);
}

Animatable::Setter Image::AnimatedProperty(std::string_view name) {
  if (name == "fill") return [this](const glm::vec4& value) { fillAmount = value.x; };
  return Graphic::AnimatedProperty(name);
}

Tween Image::FillTo(float amount, float seconds) {
  return Tween::To(
      this, [this] { return fillAmount; }, [this](float value) { fillAmount = value; }, amount, seconds);
}

Rect Image::area() const {
  const Rect rect = node().rect();
  if (!sprite) return rect;
  // The pivot stays at the node's origin: a 100 by 60 sprite with a pivot of 0.5 spans -50 to 50
  // and -30 to 30.
  if (rect.min == rect.max) return {-node().pivot * sprite->size, (1.f - node().pivot) * sprite->size};
  if (fit != Fit::Contain) return rect;
  // The smaller ratio lets the whole sprite fit. One of 100 by 50 in a 200 by 200 node has ratios
  // 2 and 4, so it shows at 200 by 100 in the middle.
  const Vec2 ratio = rect.size() / sprite->size;
  const Vec2 half = sprite->size * std::min(ratio.x, ratio.y) * 0.5f;
  return {rect.center() - half, rect.center() + half};
}

Rect Image::TextureArea(Vec2 size) const {
  Rect uv = Painter::kWholeTexture;
  if (flipX) std::swap(uv.min.x, uv.max.x);
  if (flipY) std::swap(uv.min.y, uv.max.y);
  if (fit != Fit::Cover) return uv;
  // The larger ratio fills the area, and the other axis is cropped. For a 100 by 50 sprite over
  // 200 by 200, (2, 4) / 4 gives (0.5, 1), so x runs from 0.25 to 0.75. Callers must have checked
  // that there is a sprite.
  const Vec2 ratio = size / sprite->size;
  const Vec2 half = ratio / std::max(ratio.x, ratio.y) * 0.5f;
  return PartOf(uv, {0.5f - half, 0.5f + half});
}

// The fill plays no part here, so the emptied end of a bar still takes the pointer.
bool Image::Covers(Vec2 point) const {
  const Rect covered = area();
  if (!covered.Contains(point)) return false;
  if (hitAlpha <= 0 || !sprite) return true;
  return PictureAlphaAt(*sprite, PointOf(TextureArea(covered.size()),
                                         (point - covered.min) / covered.size())) >= hitAlpha;
}

void Image::Paint(Painter& painter) {
  if (!sprite || !(fillAmount > 0)) return;
  const Rect whole = area();
  if (whole.size().x <= 0 || whole.size().y <= 0) return;
  const float amount = Clamp01(fillAmount);
  const Rect uv = TextureArea(whole.size());
  painter.Use(sprite);
  if (amount < 1 && (fill == Fill::Clockwise || fill == Fill::Anticlockwise))
    return PaintSector(painter, whole, uv, color, fill == Fill::Clockwise ? amount : -amount);

  // A sliced bar gets shorter and keeps its ends; a plain one is cut off.
  const Rect share = FilledShare(fill, amount);
  if (fit == Fit::Stretch && IsSliced(*sprite)) return PaintSliced(painter, PartOf(whole, share));
  painter.Rectangle(PartOf(whole, share), PartOf(uv, share), color);
}

void Image::PaintSliced(Painter& painter, const Rect& area) const {
  Vec2 low{sprite->border.left, sprite->border.bottom};
  Vec2 high{sprite->border.right, sprite->border.top};
  if (flipX) std::swap(low.x, high.x);
  if (flipY) std::swap(low.y, high.y);

  // The ends of a sprite that is sliced one way only keep their proportions. Borders shrink where they must.
  const Vec2 borders = low + high;
  // A sprite with only left and right borders scales them by its height, and one with only top and
  // bottom by its width. With both kinds the borders keep their size. The second limit shrinks
  // them in a small area: borders of 20 and 20 in a width of 30 get 30 / 40 = 0.75, so 15 each and
  // no middle.
  const Vec2 stretch = area.size() / sprite->size;
  const float endScale = borders.y == 0 ? stretch.y : borders.x == 0 ? stretch.x : 1;
  const Vec2 scale = glm::min(Vec2(endScale), area.size() / glm::max(borders, 1.f));

  const Rect uv = TextureArea(area.size());
  const Vec2 cuts[] = {area.min, area.min + low * scale, area.max - high * scale, area.max};
  // `low` was swapped along with the texture, so it measures from the flipped end: a right border
  // of 30 in 100 is cut at 1 - 0.3 = 0.7.
  const Vec2 uvCuts[] = {uv.min, PointOf(uv, low / sprite->size), PointOf(uv, 1.f - high / sprite->size),
                         uv.max};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const auto cell = [&](const Vec2* grid) -> Rect {
        return {{grid[column].x, grid[row].y}, {grid[column + 1].x, grid[row + 1].y}};
      };
      painter.Rectangle(cell(cuts), cell(uvCuts), color);
    }
  }
}

}  // namespace gemward
