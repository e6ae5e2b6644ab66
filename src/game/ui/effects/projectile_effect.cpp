/*
 * Sends one copy of the main object in an arc to each target and shows a burst where it lands.
 * BeginEffect makes one flight record for each target and starts the shots. BeginShot fills the
 * record at its index, and MoveShot and EndShot read it back. A record whose target was gone stays
 * empty, and the later steps skip it.
 */
#include "game/ui/effects/projectile_effect.h"

#include <glm/trigonometric.hpp>

#include "engine/assets/binder.h"
#include "engine/assets/stencil.h"
#include "engine/core/random.h"
#include "engine/widgets/image.h"
#include "game/ui/effects/particles.h"
#include "game/ui/effects/vfx_controller.h"

namespace gemward {

REGISTER_TYPE(ProjectileEffect);

void ProjectileEffect::Describe(Binder& binder) {
  MainEffectState::Describe(binder);
  FIELDS(offsetBeginPos_, offsetEndPos_, controlPoint_, randomControlPointStrengh_, curveStep_);
  FIELDS(waitTimeBeforeShoot_, delayBetweenMultiProjectile_, projectileDuration_, delayDestroyProjectile_);
  OPTIONAL_FIELDS(hitEffect_, hitSfxName_);
}

void ProjectileEffect::BeginEffect() {
  projectileAniDataList_.assign(targetList.size(), {});
  // A shot lasts for the wait and the flight together, and MoveShot takes the wait off again.
  StartRoutine(Shoot(delayBetweenMultiProjectile_, waitTimeBeforeShoot_ + projectileDuration_));
}

void ProjectileEffect::BeginShot(size_t index) {
  const Ref<Node> target = targetList.at(index);
  if (!target) return;
  const Vec3 start = node().position(), end = target->position();
  const Vec2 reach = randomControlPointStrengh_;
  const Vec3 swerve{Random::Cosmetic().Between(-reach.x, reach.x),
                    Random::Cosmetic().Between(-reach.y, reach.y), 0};
  // The bend is measured from half way between the nodes, without the two offsets. From x 0 to x 4
  // with the default strength of 5, the control point lies between x -3 and 7.
  const Vec3 control = Lerp(start, end, 0.5f) + controlPoint_ + swerve;
  ProjectileAniData& flight = projectileAniDataList_.at(index);
  flight = {Show(*mainObject, sfxName),
            PathData::Arc(start + offsetBeginPos_, control, end + offsetEndPos_, curveStep_)};
  flight.projectileObj->SetPosition(flight.path.Evaluate(0));
}

void ProjectileEffect::MoveShot(size_t index, float elapsed) {
  const auto& [projectile, path] = projectileAniDataList_.at(index);
  if (!projectile) return;
  // With a wait of 0.2 and a flight of 0.3, 0.35 seconds give 0.5 on the path.
  const Vec3 point = path.Evaluate((elapsed - waitTimeBeforeShoot_) / projectileDuration_);
  // Must be taken before the projectile is moved, or it would be zero.
  const Vec2 motion(point - projectile->position());
  projectile->SetPosition(point);
  // Without motion atan2 would give 0 and snap the projectile round to face right, so it keeps its
  // last angle.
  if (motion != Vec2(0)) projectile->SetEulerAngles({0, 0, glm::degrees(std::atan2(motion.y, motion.x))});
}

void ProjectileEffect::EndShot(size_t index) {
  const auto& [projectile, path] = projectileAniDataList_.at(index);
  if (!projectile) return;
  // Only its trail lingers.
  StopParticles(*projectile);
  for (const Ref<Image>& image : projectile->GetAllInChildren<Image>()) image->SetEnabled(false);
  // From here the delay below decides when the projectile goes; the controller's CleanUp neither
  // waits for it nor destroys it.
  controller().StopRecordInstantiateObj(*projectile);
  projectile->Destroy(delayDestroyProjectile_);

  if (!hitEffect_) return;
  Node& burst = Show(*hitEffect_, hitSfxName_);
  // The stored path still gives the landing point, end offset included, if the target has gone
  // since.
  burst.SetPosition(path.Evaluate(1));
  burst.SetEulerAngles(hitEffect_->node().localEulerAngles);
}

// The controller waits as long as a projectile lingers, in place of its own delayFinishDestroy.
void ProjectileEffect::EndEffect() { controller().FinishEffect(delayDestroyProjectile_); }

}  // namespace gemward
