#pragma once

#include "engine/scene/component.h"

namespace gemward {

// Destroys its node some time after it starts.
class AutoDestroy : public Component {
 public:
  void Describe(Binder& binder) override;

  float timeCount = 0;

 private:
  void Start() override { node().Destroy(timeCount); }
};

// The same, except that a time of 0 means never.
class SelfDestruct : public Component {
 public:
  void Describe(Binder& binder) override;

  float selfdestruct_in = 4;

 private:
  void Start() override;
};

// Turns its node to a random angle about the chosen axes when it wakes.
class AutoRotate : public Component {
 public:
  void Describe(Binder& binder) override;

  bool randomStartRotateX = false;
  bool randomStartRotateY = false;
  bool randomStartRotateZ = false;

 private:
  void Awake() override;
};

}  // namespace gemward
