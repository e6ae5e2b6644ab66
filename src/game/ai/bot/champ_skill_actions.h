#pragma once

#include "game/ai/bot/bot_action.h"

namespace gemward {
class ChampSkill;
class Creature;
}  // namespace gemward

namespace gemward::bot {

// Uses the bot's champion skill when it is affordable and unused. A use that the skill or the manager turns
// down is not tried again in that turn.
class UseChampSkillAction : public ActionBase {
 public:
  bool CanDoAction() override;
  ChampSkill* botChampSkill() const;

 protected:
  void OnTurnStart() override { isTriedThisTurn_ = false; }
  bool MakeMove() override;
  // Begins the use in the skill's own way.
  virtual void StartUse(ChampSkill& skill) = 0;

 private:
  bool isTriedThisTurn_ = false;
};

// Lets the skill choose its own targets for the computer.
class UseDefaultHeroSkillAction : public Cloneable<UseDefaultHeroSkillAction, UseChampSkillAction> {
 protected:
  void StartUse(ChampSkill& skill) override;
};

// For the Commander's skill: at the champion when it is nearly dead or there is nothing else, else at a pawn
// that the blow kills, preferring the strongest, else at the player's strongest pawn. After a use it waits
// `cooldown` turns.
class UseCommanderSkillAction : public Cloneable<UseCommanderSkillAction, UseChampSkillAction> {
 public:
  void Describe(Binder& binder) override;
  bool CanDoAction() override;
  // The rule's target on the present board.
  Ref<Creature> ChooseTarget() const;

  int cooldown = 3;
  int _currCooldown = 0;
  Ref<Creature> _selectedTarget;

 protected:
  void OnTurnStart() override;
  void StartUse(ChampSkill& skill) override;
};

}  // namespace gemward::bot
