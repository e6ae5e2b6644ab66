/*
 * Declares the arc effect: values bound from data that shape each flight, and one record for each
 * target that the shot methods share by index.
 */
#pragma once

#include "game/data/util/path_data.h"
#include "game/ui/effects/main_effect_state.h"

namespace gemward {

// Flies to each target in an arc, and bursts there.
class ProjectileEffect : public MainEffectState {
 public:
  void Describe(Binder& binder) override;
  void BeginEffect() override;

 private:
  struct ProjectileAniData {
    // Empty if the target was already gone when its shot began.
    Ref<Node> projectileObj;
    PathData path;
  };

  void BeginShot(size_t index) override;
  void MoveShot(size_t index, float elapsed) override;
  void EndShot(size_t index) override;
  void EndEffect() override;

  Vec3 offsetBeginPos_{0, 0, -0.3f};
  Vec3 offsetEndPos_{0, 0, -0.3f};
  Vec3 controlPoint_{0, 0, -6};  // from half way
  // The reach to either side: 5 lets x swerve from -5 to 5.
  Vec2 randomControlPointStrengh_{5, 1};
  float waitTimeBeforeShoot_ = 0;
  float delayBetweenMultiProjectile_ = 0.05f;
  float projectileDuration_ = 0.3f;
  int curveStep_ = 10;
  float delayDestroyProjectile_ = 0;
  Ref<Stencil> hitEffect_;
  std::string hitSfxName_;

  // Runs parallel to targetList; BeginEffect resets it before the first shot.
  std::vector<ProjectileAniData> projectileAniDataList_;
};

}  // namespace gemward
