#pragma once

#include "engine/scene/component.h"

namespace gemward {

class Image;

// A sun and a moon that cross the sky in turn, under an overlay that darkens the night.
class SunMoonAnimation : public Component {
 public:
  void Describe(Binder& binder) override;

 private:
  void Start() override { ShowSky(); }
  void Update() override;
  void ShowSky();
  Vec3 ArcPoint(int step) const;

  Ref<Image> sunImage;
  Ref<Image> moonImage;
  Ref<Node> startPt;
  Ref<Node> controlPt;
  Ref<Node> endPt;
  Ref<Image> nightBG;
  int totalSteps = 25;
  float totalDuration = 10;  // of a day or a night
  float currentTime = 5.5f;
  bool isMorning = true;
};

}  // namespace gemward
