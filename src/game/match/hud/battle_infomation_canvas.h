#pragma once

#include "engine/scene/component.h"
#include "game/data/cards/card_data.h"
#include "game/match/side.h"

namespace gemward {

class Champion;
class Pawn;

// The history of the match, turn by turn, and the two graveyards.
class BattleInfomationCanvas : public Component {
 public:
  static inline Instance<BattleInfomationCanvas> instance;

  void RecordStartTurn(int turnNumber, Side side);
  void RecordAddMana(Side side, CardDataPtr card, bool isMainAction);
  void RecordUseMagicCard(Side side, CardDataPtr card, int insightVal);
  void RecordSummonPawn(Side side, const Pawn& pawn, bool isMainAction);
  void RecordSkillTrigger(Side side, CardDataPtr card, const SkillData& skill);
  void RecordSpecialSummonPawn(Side side, const Pawn& pawn);
  // The pawn is still the one that is being evolved from.
  void RecordEvolvePawn(CardDataPtr card, const Pawn& pawn);
  void RecordPawnAttacker(const Pawn& attacker, bool isMainAction);
  void RecordPawnDeath(const Pawn& pawn);
  void RecordPawnReceivedDamage(const Pawn& pawn, int damage);
  void RecordChampReceivedDamage(const Champion& champion, int damage);
  void RecordUseChampSkill(Side side);
  void RecordDrawFatigue(Side side);
  void RecordShieldBreak(Side side);
  void UpdateGraveyard(Side side);
};

}  // namespace gemward
