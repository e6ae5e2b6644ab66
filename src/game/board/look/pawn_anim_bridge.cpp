/*
 * Runs a pawn's summon and evolve clips and acts on the moments they report through the registered
 * methods. Begin takes a hold on the match, stores the callback and hides the status icons; a
 * later report runs the callback, and the last one shows the icons and lets the match go on. A
 * summon's override effect is created at the start but played before, during or after the landing,
 * as its type asks.
 */
#include "game/board/look/pawn_anim_bridge.h"

#include "engine/assets/binder.h"
#include "engine/motion/animator.h"
#include "engine/widgets/sorting_group.h"
#include "game/match/game_scene_mgr.h"
#include "game/ui/effects/override_summon_effect.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

using OverrideType = OverrideSummonEffect::OverrideType;
using PlaceType = OverrideSummonEffect::PlaceType;

constexpr char kHoldSummon[] = "HoldSummon";

}  // namespace

REGISTER_TYPE(PawnAnimBridge);

void PawnAnimBridge::Describe(Binder& binder) {
  FIELDS(animator_, sortingGroup_, statusIconGroup_, cardToTokenVFX_, evolveVFX_);
  METHOD(OnPawnSummon);
  METHOD(OnPawnInField);
  METHOD(OnEvolveAnimEnd);
  METHOD(OnEvolveAnimFinish);
}

void PawnAnimBridge::PlaySummonAnimation(const Template& overrideVfx, Action onLanded) {
  Begin("Hidden", std::move(onLanded));
  // Kept apart from overrideSummonVfx_, because a template may lack an OverrideSummonEffect. Such
  // an effect simply stays active from the start, and the usual one is still left out.
  hasOverride_ = overrideVfx != nullptr;
  if (!hasOverride_) return;
  Node& effect = Instantiate(overrideVfx, node());
  overrideSummonVfx_ = effect.Get<OverrideSummonEffect>();
  if (!overrideSummonVfx_) return;
  // Hidden until its moment comes; PlayOverrideSummonVfx turns it on.
  effect.SetActive(false);
  if (overrideSummonVfx_->overrideType != OverrideType::PreSummon) return;
  animator_->SetBool(kHoldSummon, true);
  PlayOverrideSummonVfx();
}

void PawnAnimBridge::PlayEvolveAnimation(Action onChange) {
  Begin("Evolve", std::move(onChange));
  sortingGroup_->layer = SortingLayer::VFX;
  Instantiate(evolveVFX_, node().position());
  SoundManager::instance->PlaySFX("evolve");
}

void PawnAnimBridge::Begin(std::string_view state, Action onMoment) {
  hold_.emplace();
  onMoment_ = std::move(onMoment);
  statusIconGroup_->SetActive(false);
  animator_->Play(state);
}

void PawnAnimBridge::ReachMoment() {
  // Emptied before the call, so a repeated report does nothing and a callback that begins another
  // animation does not have its own callback wiped.
  if (const Action callback = std::exchange(onMoment_, nullptr)) callback();
}

void PawnAnimBridge::PlayOverrideSummonVfx() {
  Node& effect = overrideSummonVfx_->node();
  // Anything but a Local effect leaves the pawn, so it no longer moves with it.
  if (overrideSummonVfx_->placeType != PlaceType::Local) effect.SetParent(nullptr, true);
  if (overrideSummonVfx_->placeType == PlaceType::WorldCenter) effect.SetPosition(Vec3(0));
  effect.SetActive(true);
  // The routine runs on the effect, which may be detached and outlast this bridge, hence the
  // WhileAlive around the use of animator_.
  const Action release = WhileAlive(this, [this] { animator_->SetBool(kHoldSummon, false); });
  overrideSummonVfx_->StartRoutine(overrideSummonVfx_->PlayEffect(release));
}

void PawnAnimBridge::OnPawnSummon() {
  if (!hasOverride_) Instantiate(cardToTokenVFX_, node());
  if (overrideSummonVfx_ && overrideSummonVfx_->overrideType == OverrideType::OnSummon)
    PlayOverrideSummonVfx();
}

void PawnAnimBridge::OnPawnInField() {
  // Moved into a local so that the match is released only after the callback has run. If the
  // callback begins a new animation, the hold that Begin puts into hold_ is left alone.
  const auto hold = std::exchange(hold_, std::nullopt);
  if (overrideSummonVfx_ && overrideSummonVfx_->overrideType == OverrideType::PostSummon)
    PlayOverrideSummonVfx();
  statusIconGroup_->SetActive(true);
  SoundManager::instance->PlaySFX("summonPawn");
  GameSceneMgr::instance->ShakeCamera();
  ReachMoment();
}

void PawnAnimBridge::OnEvolveAnimFinish() {
  statusIconGroup_->SetActive(true);
  sortingGroup_->layer = SortingLayer::Pawn;
  hold_.reset();
}

}  // namespace gemward
