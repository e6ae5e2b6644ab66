#pragma once

#include "engine/scene/component.h"

namespace gemward {

class Stencil;
class VfxController;

// The part of a skill effect that reaches its targets. Each target has a shot, and is hit when that ends.
class MainEffectState : public Component {
 public:
  void Describe(Binder& binder) override;

  void SetupTargets(std::vector<Ref<Node>> targets);
  virtual void BeginEffect() = 0;

 protected:
  // Begins the shots `gap` seconds apart, each lasting `seconds`, and ends the effect after the last.
  Routine Shoot(float gap, float seconds);
  virtual void BeginShot(size_t index) {}
  virtual void MoveShot(size_t index, float elapsed) {}
  virtual void EndShot(size_t index) {}
  virtual void EndEffect();

  VfxController& controller() const;
  // A copy that the controller cleans up, with its sound.
  Node& Show(const Stencil& part, const std::string& sound, Ref<Node> parent = nullptr) const;

  Ref<Stencil> mainObject;
  std::string sfxName;
  std::vector<Ref<Node>> targetList;

 private:
  bool randomOrder_ = false;
};

}  // namespace gemward
