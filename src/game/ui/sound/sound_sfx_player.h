#pragma once

#include "engine/assets/asset_types.h"

namespace gemward {

// Plays a sound when its node wakes: one that it holds, one by name, or both.
class SoundSFXPlayer : public Component {
 public:
  void Describe(Binder& binder) override;
  void Play();

  Sound audio;
  std::string audioKey;
  float delay = 0;

 private:
  void Awake() override;
};

}  // namespace gemward
