/*
 * Gives drawn widgets their colour animation and their entry into the Stage. Setters and tweens
 * write straight to `color`, which Enter reads, so a fade to 0 ends the drawing without disabling
 * the component.
 */
#include "engine/widgets/graphic.h"

#include "engine/assets/binder.h"
#include "engine/widgets/stage.h"

namespace gemward {

void Graphic::Describe(Binder& binder) { FIELDS(color, raycastTarget, additive); }

Animatable::Setter Graphic::AnimatedProperty(std::string_view name) {
  if (name == "alpha") return [this](const glm::vec4& value) { color.a = value.x; };
  if (name == "color")
    return [this](const glm::vec4& value) { color = {value.x, value.y, value.z, value.w}; };
  return {};
}

Tween Graphic::FadeTo(float alpha, float seconds) {
  return Tween::To(
      this, [this] { return color.a; }, [this](float value) { color.a = value; }, alpha, seconds);
}

Tween Graphic::ColorTo(Color target, float seconds) {
  return Tween::To(
      this, [this] { return color; }, [this](Color value) { color = value; }, target, seconds);
}

void Graphic::Enter(const Placement& placement, Stage& stage) {
  // Comes before the alpha test, so that a fully clear graphic can still catch the pointer.
  if (raycastTarget) stage.AddPointerTarget(*this, placement);
  if (stage.purpose() == Stage::Purpose::Drawing && color.a > 0 && placement.alpha > 0)
    stage.Add(*this, placement);
}

}  // namespace gemward
