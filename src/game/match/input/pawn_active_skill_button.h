#pragma once

#include "game/match/input/battle_button.h"

namespace gemward {

class Animator;
class BoxCollider;
class Pawn;

// The button that a long press brings up on one of the player's pawns, to use its active skill.
class PawnActiveSkillButton : public BattleButton {
 public:
  void Describe(Binder& binder) override;

  // Does nothing unless the player may use that pawn's skill now.
  void ShowButton(Pawn& pawn);
  void HideButton(bool playAnimation);
  bool isShowingButton() const;

  void SetPressed(bool isPressed) override;
  void OnClick() override;

 private:
  Ref<Animator> animator_;
  Ref<BoxCollider> collider_;
  Ref<Pawn> target_;
};

}  // namespace gemward
