#pragma once

#include "engine/scene/component.h"

// Components that adapt their node to the screen. Canvases and the camera fit any window by themselves.
namespace gemward {

// Anchors its node, inside a full-screen parent, to the screen's safe area.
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
