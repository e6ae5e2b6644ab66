#pragma once

#include <map>

#include "engine/scene/component.h"

namespace gemward {

class Animator;

// The pointing hand of a tutorial: it shows the player where to tap, hold or drag. It lives on the battle's
// overlay canvas, and places its fingertip on what it points at.
class TutorHandController : public Component {
 public:
  enum class FingerAnimType { None, Click, Hold, Press, Point };

  void Describe(Binder& binder) override;

  void MoveHandToWorldPosition(Vec3 position, FingerAnimType type);
  void MoveHandToUIPosition(const Node& target, FingerAnimType type);
  // Over and over from the start to the destination, in `duration` seconds a pass.
  void MoveHandBetweenTwoWorldPositions(Vec3 start, Vec3 destination, float duration);
  void Hide();

  bool isShown() const { return isShown_; }
  bool isMoving() const { return isShown_ && moveSeconds_ > 0; }
  FingerAnimType currAniType() const { return currAniType_; }
  // Where the fingertip is on the screen now, and, while it moves, where its pass begins and ends.
  Vec2 FingertipScreenPoint() const;
  Vec2 MoveStartScreenPoint() const;
  Vec2 MoveEndScreenPoint() const;

 private:
  void Start() override;
  void Update() override;
  Vec3 CanvasPointOfScreen(Vec2 screenPoint, FingerAnimType type) const;
  Vec2 ScreenPointOfCanvas(Vec3 canvasPoint, FingerAnimType type) const;
  void Show(FingerAnimType type);

  Ref<Node> handObject_;
  Ref<Animator> animator_;
  FingerAnimType currAniType_ = FingerAnimType::None;
  bool isShown_ = false;
  Vec3 moveFrom_{0};
  Vec3 moveTo_{0};
  float moveSeconds_ = 0;
  float movedSeconds_ = 0;
};

}  // namespace gemward
