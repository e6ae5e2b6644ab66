#pragma once

#include "engine/scene/component.h"

namespace gemward {

// Destroys its node once the particles on and below it have played and died out.
class ParticleSystemSelfDestroy : public Component {
 public:
  // However it comes to be destroyed.
  Action onDestroy;

 private:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  bool playedOnce_ = false;
};

}  // namespace gemward
