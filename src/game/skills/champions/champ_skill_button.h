#pragma once

#include "game/match/input/battle_button.h"

namespace gemward {

class Animator;
class ChampSkill;
class Image;
class ParticleSystem;
class Text;

// Shows a champion's skill with its cost and whether it is spent, and passes taps on to it.
class ChampSkillButton : public BattleButton {
 public:
  enum class ButtonState { Normal, Disabled };
  enum class Highlight { None, Pressed, Usable };

  void Describe(Binder& binder) override;

  // Follows the skill's picture, its cost and whether it has been used.
  void UpdateSkillBtnContent();
  // A passive skill never shows as usable.
  void UpdateHighlight(Highlight highlight);
  // The charge of a skill that has one; none at 0.
  void ShowStack(int stack);
  // While its owner chooses.
  void ShowCharging(bool isCharging);

  void SetPressed(bool isPressed) override;
  void OnClick() override;
  void OnLongPress() override;

  Ref<ChampSkill> champSkill;
  ButtonState currState = ButtonState::Normal;
  Highlight currHighlight = Highlight::None;
  // The skill has no cost.
  bool isPassive = false;

 private:
  void UpdateButtonState(ButtonState state);
  void ShowHighlight(Highlight highlight);
  void PlayUsedParticle();

  Ref<Image> skillIcon_;
  Ref<Text> manaCost_;
  Ref<Node> manaObj_;
  Ref<Animator> animator_;
  Ref<ParticleSystem> usedVfx_;
  Ref<Text> stack_;
  Ref<ParticleSystem> charge_;
};

}  // namespace gemward
