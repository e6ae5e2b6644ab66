#pragma once

#include "game/skills/champions/champ_skill.h"

namespace gemward {

// Looks at the top card of its owner's deck: a minion is taken into the hand, anything else goes under the
// deck.
class ScoutSkill : public ChampSkill {
 public:
  Routine MoveCards(Use use) override;
};

}  // namespace gemward
