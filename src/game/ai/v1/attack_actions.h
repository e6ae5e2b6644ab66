#pragma once

#include "engine/core/math.h"
#include "game/ai/v1/bot_action_base.h"

namespace gemward::v1 {

// A way to pick an attacker's target among those that it may attack.
struct AttackTokenOptionData {
  enum class AttackStyle { Random, Champion, TradeOff_Absolute, ChampionHpLowerAttackerAtk };

  void Describe(Binder& binder);
  Ref<Creature> GetAttackTarget(const Ref<Pawn>& attacker) const;

  AttackStyle attackStyle = AttackStyle::Random;
  // For Champion: the opposing champion's health must lie in it.
  Vec2 championHpRange{0, 20};
  // For TradeOff_Absolute: how far the target's health may be from the attacker's attack.
  int tradeOffAbsoluteValue = 0;
};

// One attack: an attacker by its chooser, its target by the first style that finds one.
class TokenAttack : public Cloneable<TokenAttack> {
 public:
  void Describe(Binder& binder) override;
  bool InitAction(OpponentController& controller) override;

  ChooseBaordTargetOption attacker;
  std::vector<AttackTokenOptionData> attackTokenPriority;
  Ref<Pawn> selectedAttacker;
  Ref<Creature> selectedTarget;

 protected:
  void MakeMove() override;
};

// Every pawn that may attack does, in board order, each at the first target that the styles find.
class AllTokenAttack : public Cloneable<AllTokenAttack> {
 public:
  void Describe(Binder& binder) override;
  bool InitAction(OpponentController& controller) override;
  Routine Steps() override;

  // Kept in the format; the attackers go in board order.
  SinglePlayUtility::ListOperationType attackerSequence =
      SinglePlayUtility::ListOperationType::AscendingOrder;
  bool excludeActiveSkill = false;
  std::vector<AttackTokenOptionData> attackTokenPriority;
  std::vector<Ref<Pawn>> attackList;
};

// Sizes up the board before each attack: the champion when it is in reach, else the player's pawns, and the
// attacker that suits the target best; until an attack is not made.
class AllTokenAttack_v2 : public Cloneable<AllTokenAttack_v2> {
 public:
  enum class AttackDecisionType { Champion, HighestAtkPawn, LowestHealthPawn };
  using Pawns = std::vector<Ref<Pawn>>;

  bool InitAction(OpponentController& controller) override;
  Routine Steps() override;

  static AttackDecisionType AnalyzeSituation(const Pawns& playerPawns, const Creature& champion);
  // The attacker, and in `target` what it attacks: always one that it may attack.
  static Ref<Pawn> GetNextAttacker(AttackDecisionType decision, const Pawns& playerPawns,
                                   const Ref<Creature>& champion, Ref<Creature>& target);
  static Ref<Pawn> GetBestAttackerFromList(const Pawns& attackers, const Creature& target);
};

}  // namespace gemward::v1
