/*
 * Animates the zone and reveals crystals that already count but are still hidden. AddManaByCard
 * passes the card to PlayerInfo, and GenerateManaEffect later does the revealing, either on its
 * own, after a projectile's flight or after the swallow animation. The two routines hold the match
 * from their first step, so play does not move on before the crystal has appeared.
 */
#include "game/match/mana/mana_zone.h"

#include "engine/assets/binder.h"
#include "engine/motion/animator.h"
#include "engine/scene/box_collider.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/mana/mana_bar.h"
#include "game/match/player_info.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

constexpr char kReadyState[] = "ManaZoneReady";
constexpr char kOpeningState[] = "ManaZoneCloseToReady";
constexpr char kClosedState[] = "ManaZoneClose";
constexpr char kAddManaState[] = "AddMana";
constexpr char kIsOpenParameter[] = "isOpen";

ManaBar& BarOf(Side side) { return *GameSceneMgr::instance->info(side).manaBar; }

}  // namespace

REGISTER_TYPE(ManaZone);

void ManaZone::Describe(Binder& binder) {
  FIELDS(collider, anim_, addCardParticle_, bursts_, projectiles_, flight_);
}

bool ManaZone::AddManaByCard(const CardData& card, bool isCharging, Side side, bool isMainAction) {
  PlayerInfo& player = GameSceneMgr::instance->info(side);
  return isCharging ? player.AddMaxAndUsableManaCount(card, false, isMainAction)
                    : player.AddMaxManaCount(card, isMainAction);
}

void ManaZone::GenerateManaEffect(Side side) {
  ManaBar& bar = BarOf(side);
  // Crystals are revealed in list order, whichever effect arrives: with two hidden, the first
  // arrival shows the left one. If none is hidden, nothing happens.
  const auto hidden = std::ranges::find(bar.crystals(), false, &ManaBar::Crystal::isVisible);
  if (hidden == bar.crystals().end()) return;
  const int index = static_cast<int>(hidden - bar.crystals().begin());
  // This flips a flag without resizing the list, so the iterator stays valid.
  bar.SetManaVisible(index, true);
  GameSceneMgr::instance->info(side).ShowMana();
  Instantiate(bursts_.at(hidden->nature), bar.GetManaObjectByIndex(index).position());
}

Routine ManaZone::GenerateManaEffectFromPosCoroutine(Side side, Vec3 start, float delay, Action onBegin) {
  const MatchHold hold;
  // Four crystals give slot 3; an empty bar would give -1, which is raised to 0. The end point and
  // the nature are read before the delay, so later changes to the bar do not redirect the flight.
  const int newest = std::max(static_cast<int>(BarOf(side).crystals().size()) - 1, 0);
  const Vec3 end = BarOf(side).GetManaObjectByIndex(newest).position();
  const auto nature =
      BarOf(side).crystals().empty() ? CardData::Nature::White : BarOf(side).crystals().back().nature;
  if (delay > 0) co_await Seconds(delay);
  if (onBegin) onBegin();
  co_await FlyProjectile(flight_, projectiles_.at(nature), start, end);
  GenerateManaEffect(side);
  co_await Seconds(kArrivalSeconds);
}

void ManaZone::CloseBlackHoleAfterAddMana() {
  // Cleared before the routine starts, so that CanAddMana already refuses a second card while this
  // one is being swallowed.
  GameSceneMgr::instance->canAddMana = false;
  StartRoutine(Swallow(GameSceneMgr::instance->turnOwner()));
}

Routine ManaZone::Swallow(Side side) {
  const MatchHold hold;
  SoundManager::instance->PlaySFX("addMana");
  Instantiate(addCardParticle_, node().position());
  PlayBlackHoleAnimation(false);
  anim_->Play(kAddManaState);
  // The reveal waits for the full length of the clip, and the hold lasts until after it.
  co_await Seconds(anim_->StateSeconds(kAddManaState));
  GenerateManaEffect(side);
}

void ManaZone::OpenBlackHoleFromClose() {
  PlayBlackHoleAnimation(false);
  // A zone that is ready or on its way there is left alone, so a repeated call does not restart
  // the opening.
  if (!anim_->IsInState(kReadyState) && !anim_->IsInState(kOpeningState)) anim_->Play(kOpeningState);
}

void ManaZone::PlayBlackHoleAnimation(bool toOn) { anim_->SetBool(kIsOpenParameter, toOn); }

void ManaZone::SetManaZoneState(bool canAddMana) {
  PlayBlackHoleAnimation(false);
  anim_->Play(canAddMana ? kReadyState : kClosedState);
}

}  // namespace gemward
