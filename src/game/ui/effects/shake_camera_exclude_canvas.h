#pragma once

#include "engine/scene/component.h"

namespace gemward {

// Jitters the camera on its node, less and less. Screen canvases do not follow the camera, so they stay
// still.
class ShakeCameraExcludeCanvas : public Component {
 public:
  static inline Instance<ShakeCameraExcludeCanvas> instance;

  void Describe(Binder& binder) override;

  void Shake() { Shake(defualtStrengh, defualtStrenghFalloff, defualtFrequency); }
  // The radius in world units, what it loses each second, and the new targets each second.
  void Shake(float strength, float falloff, float frequency);
  void ShakeByDuration(float seconds, float strength, float frequency);

  float defualtStrengh = 0.1f;
  float defualtStrenghFalloff = 0.7f;
  float defualtFrequency = 20;
  bool shakeWithAxisZ = true;

 private:
  void Awake() override { instance = this; }
  Routine Jitter(float strength, float falloff, float frequency);
  Vec3 RandomOffset() const;

  RoutineHandle shake_;
  Vec3 originalPos_{0};
};

}  // namespace gemward
