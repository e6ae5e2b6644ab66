#pragma once

#include <vector>

#include "engine/scene/component.h"

// Components that adapt their node to the screen. Canvases and the camera fit any window by themselves.
namespace gemward {

class Camera;
class Canvas;

// Anchors its node, inside a full-screen parent, to the screen's safe area, whenever that changes.
class SafeArea_AnchorMinMax : public Component {
 public:
  void Refresh();
  void ApplySafeArea(Rect area);

 private:
  void Awake() override { Refresh(); }
  void Update() override { Refresh(); }

  Rect lastSafeArea;
};

// Anchors its node, inside a full-screen parent, to the screen's safe area along the chosen axes.
class SafeAreaPanel : public Component {
 public:
  void Describe(Binder& binder) override;
  void UpdateSafeArea();

 private:
  void Awake() override { UpdateSafeArea(); }
  void Update() override { UpdateSafeArea(); }

  bool horizontal = true;
  bool vertical = true;
};

// Picks one of two positions, by whether the screen is at least as wide as `safeRatio`.
class ObjectPositionAdjustByScreenRatio : public Component {
 public:
  void Describe(Binder& binder) override;
  void Refresh();

 private:
  void Update() override;

  Vec2 safeRatio{16, 9};
  Vec3 safePos{0};
  Vec3 unsafePos{0};
  Vec2 screenSize_{0};
};

// Moves the eye back on a window squarer than 16:9, by how far the reference canvas's scale has fallen below
// the one it was laid out at, as `scaleCoefficient` converts it. A screen canvas keeps its scale here, since
// the eye sees more of the world along the spare axis instead, so laid out at that scale the eye stays at
// rest. The listed canvases stay at the eye's distance: a screen canvas is drawn flat over the whole window
// wherever the eye stands, which is why only screen canvases belong in the list.
class CamDistScaleWithScreen : public Component {
 public:
  static constexpr float kReferenceHeight = 1080;

  void Describe(Binder& binder) override;
  // Nothing on a window of 16:9 or wider.
  void UpdateCavas();

  std::vector<Ref<Canvas>> listOfCanvas;
  float finalPlaneDist = 0;

 private:
  void Start() override { UpdateCavas(); }

  Ref<Camera> cam;
  Ref<Canvas> referenceCanvas;
  float referenceOriginalPlaneDist = 0;
  float referenceOriginalCanvasScale = 0;
  float scaleCoefficient = 0;
};

// Grows its node's rectangle to at least that of another.
class GUIExpander : public Component {
 public:
  void Describe(Binder& binder) override;
  void SetReference(Ref<Node> other);

 private:
  void Start() override { SetReference(reference); }
  // A window can grow after the start.
  void LateUpdate() override { SetReference(reference); }

  Ref<Node> reference;
};

}  // namespace gemward
