#pragma once

#include "engine/scene/component.h"

namespace gemward {

// Keeps the player's place in the first-run tutorial, which is one number of the profile, and saves it: to
// the backend, or for the few states between two saved ones, only on the device.
class TutorialStepManager : public Component {
 public:
  static constexpr int kFinished = 10;
  static inline Instance<TutorialStepManager> instance;

  void LocalSaveTutorialState(int step);
  // A refusal takes the player back to the title, and the state stays as it was.
  void SaveTutorialStateToGS(int step, Action callback = {});

 private:
  void Awake() override { instance.ClaimPersistent(this); }
};

}  // namespace gemward
