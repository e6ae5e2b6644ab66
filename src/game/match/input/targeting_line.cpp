/*
 * Drives two scene nodes through one attack drag: LineSetup switches the arrow on at its start
 * point, OnDrag moves its tip and decides whether the marker shows, and OnEndDrag switches both
 * off.
 */
#include "game/match/input/targeting_line.h"

#include "engine/assets/binder.h"
#include "game/board/creature.h"
#include "game/board/look/drag_arrow.h"

namespace gemward {
namespace {

constexpr float kChampionMarkerScale = 1.5f;

}  // namespace

REGISTER_TYPE(TargetingLine);

void TargetingLine::Describe(Binder& binder) { FIELDS(arrow_, atkIndicator_); }

void TargetingLine::LineSetup(Vec3 start) {
  arrow_->node().SetActive(true);
  arrow_->StartAt(start);
}

void TargetingLine::OnDrag(Vec3 point, Ref<Creature> aimed, bool isRefused) {
  arrow_->PointAt(point);
  // An aimed creature outranks isRefused, so the arrow is not greyed while the marker shows.
  arrow_->SetRefused(isRefused && !aimed);
  atkIndicator_->SetActive(static_cast<bool>(aimed));
  if (!aimed) return;
  atkIndicator_->SetPosition(aimed->node().position());
  atkIndicator_->localScale =
      Vec3(aimed->creatureType == Creature::CreatureType::hero ? kChampionMarkerScale : 1);
}

void TargetingLine::OnEndDrag() {
  arrow_->node().SetActive(false);
  atkIndicator_->SetActive(false);
}

}  // namespace gemward
