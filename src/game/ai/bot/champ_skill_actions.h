#pragma once

#include "game/ai/bot/bot_action.h"
#include "game/ai/bot/bot_types.h"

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

// Each of these serves one champion's skill, with which the profile pairs it, and adds a rule of its own to
// the common ones.

// A skill that works at the bot's own champion.
class UseSkillOnOwnChampionAction : public UseChampSkillAction {
 protected:
  void StartUse(ChampSkill& skill) override;
};

// Draws: whenever it can.
class UseDrawCardSkillAction : public Cloneable<UseDrawCardSkillAction, UseSkillOnOwnChampionAction> {};

// Splits damage over the player's side, which the skill chooses.
class UseSplitDmgSkillAction : public Cloneable<UseSplitDmgSkillAction, UseDefaultHeroSkillAction> {};

// Destroys: only when the player has a pawn.
class UsePriestDestroyPawnSkillAction
    : public Cloneable<UsePriestDestroyPawnSkillAction, UseSkillOnOwnChampionAction> {
 public:
  bool CanDoAction() override;
};

// Summons: while the bot has at least `inBoardPawnCount` pawns and room for another.
class UsePriestSummonSkillAction : public Cloneable<UsePriestSummonSkillAction, UseSkillOnOwnChampionAction> {
 public:
  void Describe(Binder& binder) override;
  bool CanDoAction() override;

  int inBoardPawnCount = 0;
};

// Copies the bot's strongest pawn, unless a card in hand that it can afford is stronger still.
class UseCopyPawnSkillAction : public Cloneable<UseCopyPawnSkillAction, UseChampSkillAction> {
 public:
  bool CanDoAction() override;

  Ref<Creature> target;

 protected:
  void StartUse(ChampSkill& skill) override;
};

// Spawns a random pawn, unless a bigger card that it can afford comes first.
class UseSpawnRandomPawnSkillAction
    : public Cloneable<UseSpawnRandomPawnSkillAction, UseSkillOnOwnChampionAction> {
 public:
  void Describe(Binder& binder) override;
  bool CanDoAction() override;

  bool byPassChecking = false;
};

// Buffs the minion cards of a hand: once that hand holds `cardCount` of them.
class UseBuffAllCardValueSkillAction
    : public Cloneable<UseBuffAllCardValueSkillAction, UseDefaultHeroSkillAction> {
 public:
  void Describe(Binder& binder) override;
  bool CanDoAction() override;

  int cardCount = 2;
  SideOption side = SideOption::Bot;
};

// Hits the player's side: when a blow can finish the champion, or when there is more than the champion to
// hit.
class UseDealDamgeSkillAction : public Cloneable<UseDealDamgeSkillAction, UseDefaultHeroSkillAction> {
 public:
  bool CanDoAction() override;
};

// Destroys the strongest pawn that the skill may take, if it has `minHP` health or more.
class UseDestroyPawnSkillAction : public Cloneable<UseDestroyPawnSkillAction, UseDefaultHeroSkillAction> {
 public:
  void Describe(Binder& binder) override;
  bool CanDoAction() override;

  int minHP = 1;
};

// Makes cards of the hand cheaper: when it holds one of them.
class UseReduceHandCostSkillAction
    : public Cloneable<UseReduceHandCostSkillAction, UseDefaultHeroSkillAction> {
 public:
  bool CanDoAction() override;
};

// Seals pawns: when there are enough of them, or when there is nothing better to spend the mana on.
class UseAddLightSealSkillAction : public Cloneable<UseAddLightSealSkillAction, UseDefaultHeroSkillAction> {
 public:
  bool CanDoAction() override;
};

// Spawns the skill's own pawn, unless a bigger card of another kind that it can afford comes first.
class UseSpawnPawnSkillAction : public Cloneable<UseSpawnPawnSkillAction, UseSkillOnOwnChampionAction> {
 public:
  void Describe(Binder& binder) override;
  bool CanDoAction() override;

  bool byPassChecking = false;
};

// Buffs a pawn or a minion card of the hand, unless an affordable card in hand already has the buff's worth.
class UseBuffPawnValueSkillAction : public Cloneable<UseBuffPawnValueSkillAction, UseDefaultHeroSkillAction> {
 public:
  bool CanDoAction() override;
};

}  // namespace gemward::bot
