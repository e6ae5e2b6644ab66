#pragma once

#include "engine/scene/component.h"

namespace gemward {

class Image;
class Text;

// The battery gauge, which hides itself on a device that has no battery.
class BatteryDisplay : public Component {
 public:
  void Describe(Binder& binder) override;

 private:
  void Start() override;
  void Update() override;

  Ref<Text> batteryText;
  Ref<Image> batteryAmount;
  float batteryLevel = -1;
};

}  // namespace gemward
