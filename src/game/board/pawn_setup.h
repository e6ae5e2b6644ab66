#pragma once

#include "game/data/cards/card_data.h"

namespace gemward {

class Card;

// The values that a pawn starts with. It is a copy, so it outlasts the hand card that it may come from.
struct PawnSetup {
  // With the printed stats.
  static PawnSetup Of(CardDataPtr data);
  // With these in place of the printed ones.
  static PawnSetup Of(CardDataPtr data, int attack, int health, int deathCount = 0);
  // With the stats and the insight that the card has now.
  static PawnSetup Of(const Card& card);

  CardDataPtr data;
  int attack = 0;
  int health = 0;
  int originalAtk = 0;
  int originalMaxHp = 0;
  int evolveCounter = 0;
  int actionPoint = 1;
  int insightVal = 0;
  int deathCount = 0;
};

}  // namespace gemward
