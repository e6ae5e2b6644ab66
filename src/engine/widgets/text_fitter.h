#pragma once

#include "engine/widgets/layout.h"

namespace gemward {

class Text;

// Sizes its node to a text: the node's own, or one that is stretched inside it as in a speech bubble.
class TextFitter : public Arranger {
 public:
  void Describe(Binder& binder) override;

  Ref<Text> text;  // else the first at or below the node
  bool width = false;
  bool height = true;
  Vec2 min{0};
  Vec2 max{0};  // 0 is no limit

 private:
  void Arrange() override;
  size_t Fingerprint() const override;
};

}  // namespace gemward
