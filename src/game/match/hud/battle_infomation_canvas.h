#pragma once

#include "engine/scene/component.h"
#include "game/data/cards/card_data.h"
#include "game/match/side.h"

namespace gemward {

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
  void UpdateGraveyard(Side side);
};

}  // namespace gemward
