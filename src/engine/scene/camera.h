#pragma once

#include "engine/scene/component.h"

namespace gemward {

// The eye on the world. At rest it stands kDistance in front of z = 0, where it sees kStage, and more along
// whichever axis the window has to spare. A scene needs a Camera only to move the eye, as for a shake.
class Camera : public Component {
 public:
  static constexpr float kDistance = 11.5f;
  static constexpr Vec2 kStage{16, 9};

  static inline Instance<Camera> main;

  static Vec3 Eye();
  // How much of the plane z = 0 the window shows.
  static Vec2 VisibleSize();

  static Vec2 WorldToScreen(Vec3 point);
  static Vec3 ScreenToWorld(Vec2 point, float z = 0);
  static Ray ScreenPointToRay(Vec2 point);

  // Screen canvases lie flat on z = 0 as the eye at rest sees it, so neither depth nor a shake moves them.
  static Vec2 FlatToScreen(Vec2 point);
  static Vec2 ScreenToFlat(Vec2 point);

 private:
  void OnEnable() override { main = this; }
};

}  // namespace gemward
