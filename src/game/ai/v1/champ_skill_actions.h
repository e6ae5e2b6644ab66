#pragma once

#include "game/ai/v1/bot_action_base.h"

namespace gemward {
class ChampSkill;
class PlagueDoctorSkill;
}  // namespace gemward

namespace gemward::v1 {

// A creature that the bot's champion skill can reach, from a list, by side, filters and an order.
struct ChooseBoardSingleTargetOption {
  enum class Side { All, MySide, OpponentSide };
  enum class ChooseOperation { None, Random, MaxHpMinion, MinHpMinion, MaxAtkMinion, MinAtkMinion };

  void Describe(Binder& binder);
  Ref<Node> GetTargetFromList(const Objects& list, bool isPlayer) const;
  bool CheckSideOperation(const Creature& creature, bool isPlayer) const;
  static bool CheckIntValueOperation(int value, int min, int max) { return min <= value && value <= max; }

  Side side = Side::All;
  bool choosePawn = false;
  bool chooseChampion = false;
  bool filterByCost = false;
  int minCost = 0;
  int maxCost = 0;
  bool filterByAtk = false;
  int minAtk = 0;
  int maxAtk = 0;
  bool filterByHp = false;
  int minHp = 0;
  int maxHP = 0;
  ChooseOperation chooseOperation = ChooseOperation::None;
};

// Uses the bot's champion skill, when it is of the action's class, affordable and unused.
class UseChampSkill : public BotActionBase {
 public:
  bool InitAction(OpponentController& controller) override;
  ChampSkill* champSkill() const;

 protected:
  // The exact class of skill that the action serves.
  virtual bool Serves(const ChampSkill& skill) const = 0;
  // Queues the use, while the bot can still act; false when it is not queued.
  static bool QueueUse(ChampSkill& skill, std::vector<Ref<Node>> objects, std::string cardId = {});
  // Until the use has played out, been turned down, or the turn has ended.
  static Routine WaitForUse();
};

// The Commander's strike: at a creature of the player that has 1 health, else at the player's champion.
class UseCommanderSkill : public Cloneable<UseCommanderSkill, UseChampSkill> {
 public:
  bool InitAction(OpponentController& controller) override;
  Routine Steps() override;

  Ref<Creature> selectedTarget;
  bool isUsingSkill = false;

 protected:
  bool Serves(const ChampSkill& skill) const override;
};

// The Mecha's strike, by the stack of power that it has.
class UseMechaSkill : public Cloneable<UseMechaSkill, UseChampSkill> {
 public:
  enum class Stack3Options {
    JustUseTheSkill,
    CheckMyChampCanKill,
    KillMorePlayerPawn,
    KillMoreBotPawn,
    DealMorePlayerDmg,
    BotReceiveMoreDmg
  };

  void Describe(Binder& binder) override;
  bool InitAction(OpponentController& controller) override;
  Routine Steps() override;

  std::optional<std::vector<Ref<Creature>>> GetTargetsForStack1() const;
  std::optional<std::vector<Ref<Creature>>> GetTargetsForStack2() const;
  std::optional<std::vector<Ref<Creature>>> GetTargetsForStack3() const;
  static bool IsStack3OptionRequire(Stack3Options option);

  bool enableStack1 = false;
  std::vector<ChooseBoardSingleTargetOption> stack1Options;
  bool enableStack2 = false;
  std::vector<ChooseBoardSingleTargetOption> stack2Options;
  bool enableStack3 = false;
  std::vector<Stack3Options> stack3Options;
  std::vector<Ref<Creature>> selectedTargets;
  bool isUsingSkill = false;

 protected:
  bool Serves(const ChampSkill& skill) const override;
};

// The Plague Doctor's skills: a pool card of the nature of a pawn on the board.
class UsePlagueSkillBase : public UseChampSkill {
 public:
  Routine Steps() override;

  std::string _selectedCardId;
  // The pawn whose nature chose the card, which the skill is shown; none when there was no pawn to choose.
  Ref<Pawn> selectedPawn;

 protected:
  // The pool card of the pawn's nature, for it; false when the pool has none.
  bool ChooseFor(const PlagueDoctorSkill& skill, Ref<Pawn> pawn);
};

class UsePlagueSkill : public Cloneable<UsePlagueSkill, UsePlagueSkillBase> {
 public:
  bool InitAction(OpponentController& controller) override;

 protected:
  bool Serves(const ChampSkill& skill) const override;
};

// Its skill summons the card onto the bot's row.
class UsePlagueSkill_v2 : public Cloneable<UsePlagueSkill_v2, UsePlagueSkillBase> {
 public:
  bool InitAction(OpponentController& controller) override;

 protected:
  bool Serves(const ChampSkill& skill) const override;
};

}  // namespace gemward::v1
