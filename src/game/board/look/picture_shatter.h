#pragma once

#include "engine/assets/asset_types.h"

namespace gemward {

// Breaks a framed picture into wedges that fly apart, tumble and fade.
class PictureShatter : public Component {
 public:
  void Describe(Binder& binder) override;

  void Break(const Sprite& picture);

 private:
  // The angles are radians.
  void ThrowWedge(const Sprite& picture, Vec2 crack, float fromAngle, float toAngle);

  Template whole_;  // what is broken; its first Image shows the picture
  int wedges_ = 8;
  float radius_ = 0;  // of a circle that holds the whole
  float distance_ = 0;
  float fall_ = 0;
  float spin_ = 0;  // degrees, at most
  float seconds_ = 1;
};

}  // namespace gemward
