/*
 * Points a hand at a target by turning world, widget or canvas positions into one space, the local
 * space of the hand node's parent. Each placement goes through Show, which picks the animation and
 * cancels a running sweep; Update then moves the hand only while a sweep is set. The screen-point
 * getters run the same conversion backwards, from the stored positions.
 */
#include "game/match/tutorial/tutor_hand_controller.h"

#include "engine/assets/binder.h"
#include "engine/core/clock.h"
#include "engine/motion/animator.h"
#include "engine/scene/camera.h"
#include "engine/widgets/canvas.h"

namespace gemward {
namespace {

using Type = TutorHandController::FingerAnimType;

struct Finger {
  Vec3 offset;
  const char* state;
};

// Where the fingertip lies from the hand's pivot, and how the hand moves, by kind.
const std::map<Type, Finger> kFingers = {
    {Type::None, {{5, -22, 0}, "Idle"}},
    {Type::Click, {{18, -10, 0}, "tutorHandClick"}},
    {Type::Hold, {{0, -5, 0}, "tutorHandstay"}},
    {Type::Press, {{0, 25, 0}, "tutorHandstay_nocycle"}},
    {Type::Point, {{18, -25, 0}, "tutorHandstaypointing"}},
};

}  // namespace

REGISTER_TYPE(TutorHandController);

void TutorHandController::Describe(Binder& binder) { FIELDS(handObject_, animator_); }

// Hide returns early unless isShown_ is set, so the flag is first taken from the node; otherwise a
// hand active in the scene would stay visible.
void TutorHandController::Start() {
  isShown_ = handObject_->activeSelf();
  Hide();
}

// For Click, a target at canvas (100, 50) puts the pivot at (118, 40).
Vec3 TutorHandController::CanvasPointOfScreen(Vec2 screenPoint, Type type) const {
  const Node& canvas = *handObject_->parent();
  return Vec3(Canvas::ScreenToLocal(canvas, screenPoint), 0) + kFingers.at(type).offset;
}

// Takes off the offset that CanvasPointOfScreen added, so `type` must be the one the point was
// placed with.
Vec2 TutorHandController::ScreenPointOfCanvas(Vec3 canvasPoint, Type type) const {
  const Vec3 tip = canvasPoint - kFingers.at(type).offset;
  return Canvas::LocalToScreen(*handObject_->parent(), Vec2(tip));
}

void TutorHandController::Show(Type type) {
  isShown_ = true;
  handObject_->SetActive(true);
  moveSeconds_ = 0;
  currAniType_ = type;
  if (animator_) animator_->Play(kFingers.at(type).state);
}

void TutorHandController::MoveHandToWorldPosition(Vec3 position, Type type) {
  Show(type);
  handObject_->SetLocalPosition(CanvasPointOfScreen(Camera::WorldToScreen(position), type));
}

void TutorHandController::MoveHandToUIPosition(const Node& target, Type type) {
  Show(type);
  handObject_->SetLocalPosition(CanvasPointOfScreen(Canvas::LocalToScreen(target), type));
}

void TutorHandController::MoveHandBetweenTwoWorldPositions(Vec3 start, Vec3 destination, float duration) {
  Show(Type::None);
  moveFrom_ = CanvasPointOfScreen(Camera::WorldToScreen(start), Type::None);
  moveTo_ = CanvasPointOfScreen(Camera::WorldToScreen(destination), Type::None);
  // Must follow Show, which zeroes moveSeconds_. The floor keeps isMoving true and Update's
  // divisor above zero.
  moveSeconds_ = std::max(duration, 0.01f);
  movedSeconds_ = 0;
  handObject_->SetLocalPosition(moveFrom_);
}

void TutorHandController::Update() {
  if (!isMoving()) return;
  // The remainder carries into the next pass: with 2 s a pass, 1.9 + 0.3 gives 0.2, a tenth of the
  // way.
  movedSeconds_ = std::fmod(movedSeconds_ + DeltaTime(), moveSeconds_);
  handObject_->SetLocalPosition(glm::mix(moveFrom_, moveTo_, movedSeconds_ / moveSeconds_));
}

void TutorHandController::Hide() {
  if (!isShown_) return;
  moveSeconds_ = 0;
  handObject_->SetActive(false);
  isShown_ = false;
}

Vec2 TutorHandController::FingertipScreenPoint() const {
  return ScreenPointOfCanvas(handObject_->localPosition(), currAniType_);
}

Vec2 TutorHandController::MoveStartScreenPoint() const { return ScreenPointOfCanvas(moveFrom_, Type::None); }

Vec2 TutorHandController::MoveEndScreenPoint() const { return ScreenPointOfCanvas(moveTo_, Type::None); }

}  // namespace gemward
