#pragma once

#include "game/ai/bot/bot_action.h"

namespace gemward {
class Creature;
class Pawn;
}  // namespace gemward

namespace gemward::bot {

// One attack by one of the bot's pawns: at the champion when that wins or nothing better is on, else at the
// player's strongest pawn when the bot is in danger, else at a pawn that it can trade favourably with.
class PawnAttack : public Cloneable<PawnAttack, ActionBase> {
 public:
  enum class AttackDecisionType {
    None,
    AttackChamp,
    AttackPlayerHighestAtkPawn,
    ReducePlayerPawnCount,
    MinimizePlayerSumOfAtk
  };
  using Pawns = std::vector<Ref<Pawn>>;

  bool CanDoAction() override;
  // For a given target, the attacker that suits it best, or none.
  static Ref<Pawn> GetBestAttackers(const Ref<Creature>& target, const Pawns& attackers);

  AttackDecisionType attackDecision = AttackDecisionType::None;
  Ref<Pawn> _attacker;
  Ref<Creature> _target;

 protected:
  void OnTurnStart() override { ClearChoice(); }
  bool MakeMove() override;
  void ClearChoice() override;

 private:
  AttackDecisionType Decide(const Pawns& attackers) const;
};

}  // namespace gemward::bot
