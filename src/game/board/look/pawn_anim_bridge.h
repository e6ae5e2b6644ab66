#pragma once

#include <optional>

#include "engine/assets/asset_types.h"
#include "game/match/match_hold.h"

namespace gemward {

class Animator;
class OverrideSummonEffect;
class SortingGroup;

// Plays a pawn's summon and its evolve, holding the match meanwhile, and passes on the moments that their
// clips report.
class PawnAnimBridge : public Component {
 public:
  void Describe(Binder& binder) override;

  // The effect, if there is one, takes the place of the usual one.
  void PlaySummonAnimation(const Template& overrideVfx, Action onLanded);
  // The callback is for the moment at which the card is to change.
  void PlayEvolveAnimation(Action onChange);

 private:
  void Begin(std::string_view state, Action onMoment);
  void ReachMoment();
  void PlayOverrideSummonVfx();

  void OnPawnSummon();
  void OnPawnInField();
  void OnEvolveAnimEnd() { ReachMoment(); }
  void OnEvolveAnimFinish();

  std::optional<MatchHold> hold_;
  Action onMoment_;
  bool hasOverride_ = false;
  Ref<OverrideSummonEffect> overrideSummonVfx_;

  Ref<Animator> animator_;
  Ref<SortingGroup> sortingGroup_;
  Ref<Node> statusIconGroup_;
  Template cardToTokenVFX_;
  Template evolveVFX_;
};

}  // namespace gemward
