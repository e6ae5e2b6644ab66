/*
 * Keeps a creature's statuses in statusList_ and lets the rest of the class know when that list
 * changes. A new status goes through Accept, which either lists it or folds it into one already
 * there, and removal by id, type or turn end runs through RemoveStatuses. Both ways finish with
 * UpdateStatusUI, after OnStatusChanged has been told the type of each status that was listed or
 * taken out. The recover methods use the same list but run neither ApplyEffect nor EndEffect.
 */
#include "game/board/board.h"
#include "game/board/pawn.h"
#include "game/match/match_hold.h"
#include "game/skills/statuses/buff_health_atk.h"
#include "game/ui/effects/vfx_manager.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

constexpr float kStackFulfilSeconds = 1;

}  // namespace

void Creature::AddStatus(StatusPtr status, const Template& overrideVfx) {
  const StatusPtr kept = Accept(status);
  // Accept hands back the same pointer only when the status was newly listed. One that was folded
  // into an older status has had its say through UpdateEffect, so applying it here as well would
  // count it twice.
  if (kept == status) {
    status->ApplyEffect();
    OnStatusChanged(status->statusType());
    status->vfxObject = AttachEffect(overrideVfx);
    if (!overrideVfx) Announce(*status);
  }
  UpdateStatusUI();
  // Checked on the kept status, since a stack fills up by merging and the one passed in may never
  // have been listed.
  if (kept->IsStackFull()) StartRoutine(HandleStatusStackFullfill(kept));
}

void Creature::AddStatusForRecover(StatusPtr status) {
  Accept(status);
  OnStatusChanged(status->statusType());
  UpdateStatusUI();
}

void Creature::RemoveAllStatusesForRecover() {
  RemoveStatuses([](const Status&) { return true; }, false);
}

// Looks only at the first status of the type. If that one is stackable it absorbs the newcomer and
// is returned; otherwise the newcomer gets its target and is appended, so a type that does not
// stack can be listed several times.
StatusPtr Creature::Accept(const StatusPtr& status) {
  const auto first = std::ranges::find(statusList_, status->statusType(), &Status::statusType);
  if (first != statusList_.end() && (*first)->isStackable()) {
    (*first)->UpdateEffect(*status);
    return *first;
  }
  status->target = node();
  return statusList_.emplace_back(status);
}

void Creature::Announce(const Status& status) {
  const auto* buff = dynamic_cast<const BuffHealthAtk*>(&status);
  // A BuffHealthAtk that is neither buff nor debuff stays silent, whatever isAnnounced says; for
  // other statuses isAnnounced decides.
  if (buff ? !buff->IsBuff() && !buff->IsDebuff() : !status.isAnnounced()) return;
  VFXManager& effects = *VFXManager::instance;
  if (buff) {
    AttachEffect(effects.GetStatusVFX(status.statusType(), buff->buffHealthVal, buff->buffAtkVal));
    SoundManager::instance->PlaySFX(buff->IsBuff() ? "pawn_buff" : "pawn_debuff");
  } else {
    AttachEffect(effects.GetStatusVFXTemplate(status.statusType()));
    SoundManager::instance->PlaySFX("pawn_addStatus");
  }
}

// The board settles in the same step, so that both clients see the pawn go at the same point of the match.
Routine Creature::HandleStatusStackFullfill(StatusPtr stack) {
  // Lives in the coroutine's frame, so the match stays held through the wait and until the board
  // has been updated.
  const MatchHold hold;
  co_await Seconds(kStackFulfilSeconds);
  // The status may have been removed during the wait, in which case its stack no longer takes
  // effect.
  if (std::ranges::count(statusList_, stack) == 0) co_return;
  stack->StackFullfill();
  board().UpdateBoardContent();
}

void Creature::RemoveStatusById(int sourceId) {
  RemoveStatuses([sourceId](const Status& status) { return status.sourceId == sourceId; }, true);
}

void Creature::RemoveStatusByType(StatusType type, bool removeSustain, bool endEffect) {
  // A status with a source is one that another pawn sustains. With removeSustain false these stay,
  // and only those without a source go.
  RemoveStatuses(
      [=](const Status& status) { return status.statusType() == type && (removeSustain || !status.source); },
      endEffect);
}

void Creature::RemoveStatuses(const std::function<bool(const Status&)>& matches, bool endEffect) {
  // Walks a copy, because the loop erases from statusList_ itself.
  for (const StatusPtr& status : std::vector(statusList_)) {
    if (!matches(*status)) continue;
    // Erased before the calls below, so that whoever reads the list from them no longer finds it.
    // Pawn::OnStatusChanged depends on this: it works out the blocks again from what is still
    // listed.
    std::erase(statusList_, status);
    LeaveAuraOf(*status);
    if (endEffect) status->EndEffect();
    OnStatusChanged(status->statusType());
  }
  UpdateStatusUI();
}

void Creature::LeaveAuraOf(const Status& status) {
  // Without a source, or with one that has no Pawn, there is no giver to tell.
  if (const Ref<Pawn> giver = status.source ? status.source->Get<Pawn>() : nullptr) {
    std::erase(giver->buffTargetList, Ref<Node>(node()));
  }
}

bool Creature::ContainStatus(StatusType type) const {
  return std::ranges::count(statusList_, type, &Status::statusType) > 0;
}

std::vector<StatusPtr> Creature::GetSpecificStatusFromList(StatusType type) const {
  std::vector<StatusPtr> found = statusList_;
  std::erase_if(found, [type](const StatusPtr& status) { return status->statusType() != type; });
  return found;
}

// The lowest value wins: with Gut statuses of 3 and 2 the result is 2, and with none it is 1.
int Creature::GetGutValue() const {
  const std::vector<StatusPtr> guts = GetSpecificStatusFromList(StatusType::Gut);
  return guts.empty() ? 1 : std::ranges::min(guts, {}, &Status::value)->value;
}

void Creature::PrepareEndTurn() {
  for (const StatusPtr& status : statusList_) status->OnPrepareTurnEnd();
}

void Creature::OnTurnEnded() {
  for (const StatusPtr& status : std::vector(statusList_)) {
    // Goes by sourceId, so other statuses from the same source leave too. A later entry of the
    // copy may then be gone already, and removing it again matches nothing.
    if (status->isEffectOverTime) RemoveStatusById(status->sourceId);
  }
}

}  // namespace gemward
