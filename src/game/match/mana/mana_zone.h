#pragma once

#include <map>

#include "game/data/cards/card_data.h"
#include "game/match/arc_flight.h"
#include "game/match/side.h"

namespace gemward {

class Animator;
class BoxCollider;

// The vortex that takes one card a turn as mana, and the effects that bring new crystals into the bars.
class ManaZone : public Component {
 public:
  void Describe(Binder& binder) override;

  // The crystal counts at once and stays hidden until one of the three calls below shows it. One that
  // `isCharging` can be spent this turn. False when the side has all the crystals it can have.
  bool AddManaByCard(const CardData& card, bool isCharging, Side side, bool isMainAction);

  // Shows the side's oldest hidden crystal, with a burst.
  void GenerateManaEffect(Side side);
  // The same after a flight from a world point. It holds the match until it ends.
  Routine GenerateManaEffectFromPosCoroutine(Side side, Vec3 start, float delay = 0, Action onBegin = {});
  // The turn owner's card has gone in: the zone closes for this turn and then shows the crystal. It holds the
  // match until then.
  void CloseBlackHoleAfterAddMana();

  // Makes it ready for a card.
  void OpenBlackHoleFromClose();
  // Widens it while a card is dragged over it.
  void PlayBlackHoleAnimation(bool toOn);
  // Ready or closed at once.
  void SetManaZoneState(bool canAddMana);

  Ref<BoxCollider> collider;

 private:
  Routine Swallow(Side side);

  Ref<Animator> anim_;
  Template addCardParticle_;
  std::map<CardData::Nature, Template> bursts_;
  std::map<CardData::Nature, Template> projectiles_;
  ArcFlight flight_;
};

}  // namespace gemward
