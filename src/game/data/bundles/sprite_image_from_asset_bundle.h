#pragma once

#include "engine/scene/component.h"

namespace gemward {

class Image;

// Shows a sprite of a downloaded bundle on its images, once that is loaded. They stay as they are without it.
class SpriteImageFromAssetBundle : public Component {
 public:
  void Describe(Binder& binder) override;

  std::string bundleName;
  std::string spriteName;
  std::vector<Ref<Image>> images;

 private:
  void Start() override { StartRoutine(Show()); }
  Routine Show();
};

}  // namespace gemward
