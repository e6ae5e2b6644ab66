/*
 * Adds up the value of repeated seals, sets the lifetime anew with each one, and exterminates the
 * carrier once the stack is full.
 */
#include "game/skills/statuses/light_seal.h"

#include "game/board/pawn.h"
#include "game/match/game_scene_mgr.h"

namespace gemward {
namespace {

// In turn ends.
constexpr int kRestOfThisTurn = 1;
// If the pawn can no longer act in its own turn, the count covers the end of this turn, the
// opponent's and its next.
constexpr int kPastOwnersNextTurn = 3;

}  // namespace

void LightSeal::ApplyEffect() { lifetime = GetLifeTime(); }

void LightSeal::UpdateEffect(const Status& newStatus) {
  value += newStatus.value;
  lifetime = GetLifeTime();
}

void LightSeal::StackFullfill() {
  isEffectOverTime = true;
  carrier().Exterminate(true);
}

int LightSeal::GetLifeTime() const {
  const Ref<Pawn> pawn = target->Get<Pawn>();
  if (!pawn) return kRestOfThisTurn;
  const bool couldStillAct = pawn->side() == GameSceneMgr::instance->turnOwner() && pawn->GetCanUseActive();
  return couldStillAct ? kRestOfThisTurn : kPastOwnersNextTurn;
}

}  // namespace gemward
