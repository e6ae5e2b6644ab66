#pragma once

#include "engine/scene/component.h"

namespace gemward {

// Gives a gold card's picture depth. Its layers lie behind the card and line up while that faces the camera,
// so they slide against each other as it leans.
class CardLayerController : public Component {
 public:
  struct LayerData {
    void Describe(Binder& binder);

    Ref<Node> target;
    float depth = 0;  // in the units of the face
  };

  void Describe(Binder& binder) override;

 private:
  void Awake() override { ReadyContent(); }
  void LateUpdate() override;
  void ReadyContent();

  std::vector<LayerData> layers_;
};

}  // namespace gemward
