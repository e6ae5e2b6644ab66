/*
 * Times the shots of an effect at its targets and leaves their look to the virtual hooks.
 * SetupTargets comes before Shoot, which walks the stored list by index. Each shot's end is
 * reported to the controller, and after the last one the controller takes the next step.
 */
#include "game/ui/effects/main_effect_state.h"

#include "engine/assets/binder.h"
#include "engine/assets/stencil.h"
#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "game/ui/effects/vfx_controller.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {

void MainEffectState::Describe(Binder& binder) { FIELDS(mainObject, sfxName, randomOrder_); }

void MainEffectState::SetupTargets(std::vector<Ref<Node>> targets) {
  targetList = std::move(targets);
  // The order of the hits can decide things, so both players must get the same one.
  if (randomOrder_) Random(targetList.size()).Shuffle(targetList);
}

// Shots begin and end in the order of their indices, so those from `ended` up to `begun` are in
// flight. With a gap of 0.1 and a length of 0.3, shot 2 begins at 0.2 seconds and ends at 0.5.
Routine MainEffectState::Shoot(float gap, float seconds) {
  float playedTime = 0;
  const auto elapsed = [&](size_t index) { return playedTime - gap * static_cast<float>(index); };
  size_t begun = 0, ended = 0;
  // The body runs at least once, so an empty list waits a frame and still ends the effect.
  do {
    co_await NextFrame();
    playedTime += DeltaTime();
    while (begun < targetList.size() && elapsed(begun) >= 0) BeginShot(begun++);
    // Moves come before ends, so a shot's last move can be given a time past `seconds`.
    for (size_t i = ended; i < begun; ++i) MoveShot(i, elapsed(i));
    for (; ended < begun && elapsed(ended) >= seconds; ++ended) {
      EndShot(ended);
      controller().OnTargetHit(targetList[ended]);
    }
  } while (ended < targetList.size());
  EndEffect();
}

void MainEffectState::EndEffect() { controller().NextStepEffect(); }

VfxController& MainEffectState::controller() const { return *GetComponent<VfxController>(); }

Node& MainEffectState::Show(const Stencil& part, const std::string& sound, Ref<Node> parent) const {
  Node& copy = part.Copy(parent);
  controller().RecordInstantiateObj(copy);
  SoundManager::instance->PlaySFX(sound);
  return copy;
}

}  // namespace gemward
