#pragma once

#include "engine/scene/component.h"
#include "game/match/side.h"
#include "game/skills/skill_parameters.h"

namespace gemward {

class Pawn;

// A skill condition that the comparisons cannot express. A card names one of the subclasses, which keep no
// state, and hands it the condition's `customInfo`.
class CustomCondition : public Bindable {
 public:
  // `source` is absent for a spell and for a card in a hand. A question about it is then answered no.
  virtual bool ConditionCheck(Ref<Pawn> source, const SkillParameters& info, Side owner) const {
    return true;
  }

  virtual bool CanRead(const SkillParameters& info) const { return true; }
  virtual bool NeedsSourcePawn() const { return false; }
};

}  // namespace gemward
