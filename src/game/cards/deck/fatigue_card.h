#pragma once

#include <optional>

#include "engine/scene/component.h"
#include "game/match/match_hold.h"
#include "game/match/side.h"

namespace gemward {

class Animator;
class Text;

// The card that a side draws from an empty deck. It hurts that side's champion.
class FatigueCard : public Component {
 public:
  void Describe(Binder& binder) override;

  // It holds the match until it has dealt the damage and gone.
  void Show(Side side, int damage);
  bool isShowing() const { return node().activeSelf(); }

 private:
  void OnDisable() override { hold_.reset(); }
  void GetFatigueDamage();
  void DisappearAnimationEnded() { node().SetActive(false); }

  Ref<Text> damageText_;
  Ref<Animator> anim_;
  Side side_ = Side::Mine;
  int damage_ = 0;
  std::optional<MatchHold> hold_;
};

}  // namespace gemward
