#pragma once

#include "engine/scene/component.h"

namespace gemward {

class Image;

// A progress bar of up to three filled images.
class NoiseBarScaler : public Component {
 public:
  void Describe(Binder& binder) override;

  // From 0 to 1.
  void SetPrecentage(float fraction);
  float GetCurrentPrecentage() const { return currentPrecentage; }

 private:
  Ref<Image> barImg;
  Ref<Image> barMask;
  Ref<Image> barAddictive;
  float currentPrecentage = 0;
};

}  // namespace gemward
