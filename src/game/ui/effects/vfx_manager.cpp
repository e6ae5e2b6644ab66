/*
 * Looks effects up in a table of templates, makes copies of them, and keeps track of the one skill
 * effect in play. The lookups give an empty template for a miss, and the spawning methods pass
 * that on as an empty handle. SetupSkillVfx fills currSkillVfx, and either a cancel or the
 * effect's own finish event empties it again.
 */
#include "game/ui/effects/vfx_manager.h"

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/motion/particle_system.h"
#include "game/data/util/lookup.h"
#include "game/ui/effects/particle_system_self_destroy.h"

namespace gemward {

namespace {

constexpr float kHalfTurn = 180;
// Only these types fall back on the default effect; another type without an entry of its own shows
// nothing.
constexpr StatusType kStatusesWithDefaultVfx[] = {StatusType::Assassin, StatusType::AttackIgnoreBlocker,
                                                  StatusType::Charge, StatusType::Breaker,
                                                  StatusType::DamageAdjacent};

}  // namespace

REGISTER_TYPE(VFXData);
REGISTER_TYPE(VFXManager);

void VFXData::Describe(Binder& binder) {
  FIELDS(VFXs, skillVfxList, summonVfxList, statusVfxDict, skillTriggeVfxDict, defualtStatusVfx,
         defualtSkillTriggerVfx);
}

void VFXManager::SetVfxData(std::shared_ptr<const VFXData> data) {
  // vfxData_ is never null, so the lookups use it unchecked. Releasing puts in an empty table, in
  // which they all miss.
  vfxData_ = data ? std::move(data) : std::make_shared<VFXData>();
}

Template VFXManager::GetVFXTemplate(std::string_view name) const { return ValueOr(vfxData_->VFXs, name); }

Template VFXManager::GetSkillVFXTemplate(std::string_view name) const {
  return ValueOr(vfxData_->skillVfxList, name);
}

Template VFXManager::GetSummonVFXTemplate(std::string_view name) const {
  return ValueOr(vfxData_->summonVfxList, name);
}

Template VFXManager::GetTriggerTypeVFXTemplate(TriggerType type) const {
  return ValueOr(vfxData_->skillTriggeVfxDict, type);
}

Template VFXManager::GetStatusVFXTemplate(StatusType type) const {
  const bool hasDefault = std::ranges::count(kStatusesWithDefaultVfx, type) > 0;
  return ValueOr(vfxData_->statusVfxDict, type, hasDefault ? vfxData_->defualtStatusVfx : nullptr);
}

Template VFXManager::GetStatusVFX(StatusType type, int buffHealthVal, int buffAtkVal) const {
  if (type != StatusType::BuffHealthAtk && type != StatusType::BuffMaxHealthAtk)
    return GetStatusVFXTemplate(type);
  // A gain wins over a loss: health +2 with attack -1 shows the buff. Two zeros show nothing.
  if (buffHealthVal > 0 || buffAtkVal > 0) return GetVFXTemplate("Status_Buff");
  return buffHealthVal < 0 || buffAtkVal < 0 ? GetVFXTemplate("Status_Debuff") : nullptr;
}

Ref<Node> VFXManager::SpawnVfxAtPosition(std::string_view name, Vec3 position, Action onDestroy) {
  const Template effect = GetVFXTemplate(name);
  if (!effect) return nullptr;
  Node& copy = Instantiate(effect, position);
  // A copy without particles gets no self-destroy component: it stays until something else
  // destroys it, and onDestroy is not called.
  if (copy.GetInChildren<ParticleSystem>())
    copy.Add<ParticleSystemSelfDestroy>().onDestroy = std::move(onDestroy);
  return copy;
}

Ref<Node> VFXManager::SpawnVfxAtPosition(std::string_view name, Vec3 position, Vec3 eulerAngles,
                                         Action onDestroy) {
  Ref<Node> copy = SpawnVfxAtPosition(name, position, std::move(onDestroy));
  if (copy) copy->SetEulerAngles(eulerAngles);
  return copy;
}

Routine VFXManager::SpawnVfxAtPosition(std::string name, Vec3 position, float callbackTime, Action callback) {
  if (!SpawnVfxAtPosition(name, position)) co_return;
  // The time runs from the spawn and does not depend on the particles, which may still be playing
  // when the callback comes.
  co_await Seconds(callbackTime);
  if (callback) callback();
}

Ref<VfxController> VFXManager::SetupSkillVfx(std::string_view name, Vec3 position, bool isMine,
                                             bool cloneOnly) {
  // The caller gets the running effect even if it asked for another name, so the result need not
  // be the effect it named.
  if (currSkillVfx && !cloneOnly) {
    LogError("There is already an skillVFX in play.");
    return currSkillVfx;
  }
  const Template effect = GetSkillVFXTemplate(name);
  if (!effect) {
    // What names no effect shows only its outcome; what names one that is not there should not pass unseen.
    if (!name.empty()) LogWarning("[VFXManager] There is no skill effect \"{}\"", name);
    return nullptr;
  }

  Node& copy = Instantiate(effect, position);
  Ref<VfxController> controller = copy.Get<VfxController>();
  // Added to the template's own angle, so 30 becomes 210. It is done before the copy is activated,
  // so that nothing starts out the wrong way round.
  if (!isMine && !controller->skipRotate) copy.localEulerAngles.z += kHalfTurn;
  copy.SetActive(true);
  // Such a copy is not tracked: CancelSkillVfx does not reach it, and its finish leaves
  // currSkillVfx alone.
  if (cloneOnly) return controller;
  controller->finishCallback.Add(this, &VFXManager::OnFinishSkillVfx);
  return currSkillVfx = controller;
}

void VFXManager::CancelSkillVfx() {
  // Emptied before the cancel, which may raise the finish event at once. An effect past its charge
  // plays on, but a new one can already be set up.
  if (const Ref<VfxController> effect = std::exchange(currSkillVfx, nullptr)) effect->CancelEffect();
}

void VFXManager::OnFinishSkillVfx(Ref<VfxController> controller) {
  // An effect that was cancelled may finish after the next one has been set up, and must not clear
  // that one.
  if (currSkillVfx == controller) currSkillVfx = nullptr;
}

}  // namespace gemward
