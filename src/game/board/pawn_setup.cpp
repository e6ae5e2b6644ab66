/*
 * Builds a pawn's starting values from a card definition, from given stats or from a card in its
 * present state. Fields that are not named keep their defaults, such as one action point.
 */
#include "game/board/pawn_setup.h"

#include "game/cards/card.h"

namespace gemward {

PawnSetup PawnSetup::Of(CardDataPtr data) { return Of(data, data->power, data->health); }

PawnSetup PawnSetup::Of(CardDataPtr data, int attack, int health, int deathCount) {
  return {.data = std::move(data),
          .attack = attack,
          .health = health,
          .originalAtk = attack,
          .originalMaxHp = health,
          .deathCount = deathCount};
}

// Current stats are floored at 0 while the base ones are taken as they are: a 2/3 card buffed to
// 5/3 gives attack 5 with originalAtk 2.
PawnSetup PawnSetup::Of(const Card& card) {
  return {.data = card.myCardData,
          .attack = card.GetCardAtkBoundedVal(),
          .health = card.GetCardHPBoundedVal(),
          .originalAtk = card.origCardAtkVal,
          .originalMaxHp = card.origCardHPVal,
          .insightVal = card.GetInsightVal()};
}

}  // namespace gemward
