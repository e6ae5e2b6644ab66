/*
 * Cuts a picture into wedges around an off-centre crack and sends each one flying. Break chooses
 * the angles, and ThrowWedge gives each wedge its own full copy of the picture behind a triangular
 * mask, then starts its fade and its flight. The randomness is drawn from Random::Cosmetic.
 */
#include "game/board/look/picture_shatter.h"

#include <numbers>

#include "engine/assets/binder.h"
#include "engine/core/random.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/mask.h"

namespace gemward {
namespace {

// How unlike each other the wedges are, as a share of their width, their flight and the radius.
constexpr float kUnevenness = 0.3f;

Vec2 Heading(float angle) { return {std::cos(angle), std::sin(angle)}; }

float Unevenness() { return Random::Cosmetic().Between(-kUnevenness, kUnevenness); }

}  // namespace

REGISTER_TYPE(PictureShatter);

void PictureShatter::Describe(Binder& binder) {
  FIELDS(whole_, wedges_, radius_, distance_, fall_, spin_, seconds_);
}

void PictureShatter::Break(const Sprite& picture) {
  const float step = 2 * std::numbers::pi_v<float> / static_cast<float>(wedges_);
  const Vec2 crack = Vec2(Unevenness(), Unevenness()) * radius_ * 0.5f;
  float from = 0;
  for (int i = 1; i <= wedges_; ++i) {
    // Each inner cut strays by at most 0.3 of a step, so neighbours stay at least 0.4 of a step
    // apart and never swap. The last one is exact, which closes the circle.
    const float to = step * (static_cast<float>(i) + (i < wedges_ ? Unevenness() : 0));
    ThrowWedge(picture, crack, std::exchange(from, to), to);
  }
}

void PictureShatter::ThrowWedge(const Sprite& picture, Vec2 crack, float fromAngle, float toAngle) {
  Node& wedge = Node::Create("Wedge", node());
  // The outer edge of the triangle is a straight chord and lies nearer than its corners. With 8
  // wedges the widest spans 72 degrees, and its chord is still about 1.6 radii from the crack.
  const float reach = 2 * radius_;
  wedge.Add<Mask>().points = {crack, crack + Heading(fromAngle) * reach, crack + Heading(toAngle) * reach};
  Instantiate(whole_, wedge).GetInChildren<Image>()->sprite = picture;
  wedge.Add<CanvasGroup>().FadeTo(0, seconds_).Ease(Ease::InCubic);

  const Vec2 flight = Heading((fromAngle + toAngle) / 2) * distance_ * (1 + Unevenness());
  const float turn = Random::Cosmetic().Between(-spin_, spin_);
  const auto fly = [&wedge, flight, turn, fall = fall_](float t) {
    wedge.anchoredPosition = Vec3(flight * ApplyEase(Ease::OutCubic, t) - Vec2(0, fall * t * t), 0);
    wedge.localEulerAngles.z = turn * t;
  };
  // Linear, because fly shapes the time itself: outward it slows down, while the drop grows with t
  // squared, a quarter of fall_ at half time.
  Tween::Run(wedge, seconds_, fly).Ease(Ease::Linear);
}

}  // namespace gemward
