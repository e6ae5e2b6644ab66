#pragma once

#include "engine/scene/component.h"

namespace gemward {

class Text;

// Grows its node, the background of a text, until the text fits unshrunk.
class TextAutoScale : public Component {
 public:
  void Describe(Binder& binder) override;

  // Gives the height by which it has grown beyond its original size.
  float SetHeight();
  void Reset();

 private:
  Ref<Text> targetText;
  // Both are known from the first growing on.
  std::optional<Vec2> bgOriSize;
  Vec2 textOriSize{0};
};

}  // namespace gemward
