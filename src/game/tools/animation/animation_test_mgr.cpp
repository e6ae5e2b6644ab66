/*
 * Runs a small attack scene driven by the pointer. Update turns presses, moves and releases into
 * OnPress, OnDrag and OnRelease, which pick an attacker, draw the targeting line and call
 * PawnAttack. That starts a coroutine which flies the attacker out, deals the damage at the
 * turning point, flies it back and then clears away the dead. isAttacking_ guards the whole
 * flight: while it is set, no second attack starts and the rows can't be emptied. The two pawn
 * counts must follow the rows' child counts, as a difference is what makes a row close its gaps.
 */
#include "game/tools/animation/animation_test_mgr.h"

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/core/clock.h"
#include "engine/core/device.h"
#include "engine/motion/animator.h"
#include "engine/scene/box_collider.h"
#include "engine/scene/camera.h"
#include "engine/widgets/text.h"
#include "game/board/look/pawn_face.h"
#include "game/data/cards/card_data_manager.h"
#include "game/match/input/targeting_line.h"
#include "game/ui/effects/vfx_manager.h"

namespace gemward {

REGISTER_TYPE(TestPawn);
REGISTER_TYPE(AnimationTestMgr);

namespace {

constexpr char kCreatureLayer[] = "Creature";
// In world units; close enough to the end point to finish a phase before its time is up.
constexpr float kArrived = 0.00001f;
constexpr float kDragPixels = 0.1f;
// Where the attacker meets the target: beside it and a little towards the attacker's row.
constexpr float kHitPointX = 0.5f, kHitPointY = 0.6f;

}  // namespace

void TestPawn::Describe(Binder& binder) {
  FIELDS(pawnAnimator_, hitAnimator_, face_, atkText_, healthText_, damageNumber_);
}

void TestPawn::InitUI(CardDataPtr card, bool mine, int evolveCounter, int actionPoints, int insightValue,
                      int deathCount) {
  cardData_ = std::move(card);
  isMine_ = mine;
  // The card must exist, since its numbers are read at once; Place checks that before calling.
  attack_ = cardData_->power;
  health_ = cardData_->health;
  actionPoints_ = actionPoints;
  face_->ShowCard(cardData_);
  face_->ShowEvolveCounter(evolveCounter);
  ShowNumbers();
}

bool TestPawn::GetIsRangeAttack() const {
  return cardData_ && cardData_->CheckContainSkillAction(SkillData::Action::Range);
}

void TestPawn::ShowNumbers() {
  atkText_->SetNumber(GetBoundedAtk());
  // Only the display stops at zero. A pawn with 3 health that takes 5 holds -2 and shows 0.
  healthText_->SetNumber(std::max(health_, 0));
}

void TestPawn::ReceiveDamage(int value, bool playVfx, const std::string& onHitVFXName) {
  // A hit of 0 still counts and still plays the reaction, which lets attacks be watched with
  // damage switched off.
  ++hitsTaken_;
  health_ -= value;
  ShowNumbers();
  hitAnimator_->SetTrigger("BeingDamage");
  if (damageNumber_) Instantiate(damageNumber_, node()).GetInChildren<Text>()->SetNumber(value);
  if (!playVfx) return;
  const Template named = VFXManager::instance->GetVFXTemplate(onHitVFXName);
  // A name without a template falls back to the general effect. It is hung two levels up, outside
  // the row, so it isn't counted among the row's pawns and doesn't go down with the pawn it marks.
  if (const Template effect = named ? named : VFXManager::instance->GetVFXTemplate("PawnOnHit"))
    Instantiate(effect, node().position(), node().parent()->parent());
}

// Takes the pawn out of its row at once, so childCount() is right even while the node still waits
// to be destroyed.
void TestPawn::DetachFromBoard() { node().SetParent(node().parent()->parent(), true); }

void TestPawn::Dead(bool destroy) {
  if (destroy) node().Destroy();
}

void AnimationTestMgr::Describe(Binder& binder) {
  FIELDS(shouldDealDamage, pawnCardId, pawnTemplate_, myPawns_, enemyPawns_, cardWidth_, flyTowardTargetCurve,
         flyBackCurve, attackDuration, returnDuration, targetingLine_);
  METHOD(PlacePawn);
  METHOD(PlaceEnemyPawn);
  METHOD(RemoveAllMyPawn);
  METHOD(RemoveAllEnemyPawn);
}

void AnimationTestMgr::PlacePawn() { Place(true); }
void AnimationTestMgr::PlaceEnemyPawn() { Place(false); }

void AnimationTestMgr::Place(bool mine) {
  const CardDataPtr card = CardDataManager::instance->GetCardDataById(pawnCardId);
  if (!card) return LogWarning("[AnimationTestMgr] there is no card {}", pawnCardId);
  // Created inside its row, so that the layout below already counts it and the pawns make room.
  // Both layout calls take "is enemy", hence the negation.
  const Ref<TestPawn> pawn = Instantiate<TestPawn>(pawnTemplate_, row(mine));
  pawn->InitUI(card, mine, 0, 1, 0, 0);
  pawn->node().SetAsLastSibling();
  UpdatePawnTargetPos(!mine);
  MovePawns(!mine);
  // Activated after its numbers and place are set, so that its first active frame shows both.
  pawn->node().SetActive(true);
  pawn->pawnAnimator().SetTrigger("Summon");
  (mine ? myPawnCount_ : enemyPawnCount_) += 1;
}

void AnimationTestMgr::RemoveAllMyPawn() {
  // The flight works on pawns of these rows, so they have to stay until it has ended.
  if (isAttacking_) return;
  // Destroyed immediately so that the row is empty by the time the count says 0.
  for (const Ref<Node>& pawn : myPawns_->children()) pawn->DestroyImmediate();
  myPawnCount_ = 0;
}

void AnimationTestMgr::RemoveAllEnemyPawn() {
  if (isAttacking_) return;
  for (const Ref<Node>& pawn : enemyPawns_->children()) pawn->DestroyImmediate();
  enemyPawnCount_ = 0;
}

void AnimationTestMgr::UpdatePawnTargetPos(bool isEnemy) {
  const Node& parent = row(!isEnemy);
  std::vector<Vec3>& positions = isEnemy ? enemyPawnsNewPos_ : pawnsNewPos_;
  const int count = parent.childCount();
  positions.clear();
  // Centres the row on its parent: with a width of 1.6, two pawns stand at -0.8 and 0.8, three at
  // -1.6, 0 and 1.6.
  for (int i = 0; i < count; ++i)
    positions.emplace_back(cardWidth_ * (static_cast<float>(i) - static_cast<float>(count - 1) / 2), 0, 0);
}

void AnimationTestMgr::MovePawns(bool isEnemy) {
  Node& parent = row(!isEnemy);
  const std::vector<Vec3>& positions = isEnemy ? enemyPawnsNewPos_ : pawnsNewPos_;
  // Bounded by both sizes, as the positions are those of the last UpdatePawnTargetPos and the row
  // may have changed since.
  for (int i = 0; i < parent.childCount() && i < std::ssize(positions); ++i)
    parent.child(i).SetLocalPosition(positions[i]);
}

Ref<TestPawn> AnimationTestMgr::PawnHit() const {
  const Vec2 pointer = Input::Get().pointer();
  const auto hit = Raycast(Camera::ScreenPointToRay(pointer), {kCreatureLayer});
  // The collider may sit on a child of the pawn, so the search goes up from the node that was hit.
  return hit ? hit->node->GetInParents<TestPawn>() : nullptr;
}

void AnimationTestMgr::Update() {
  const Input& input = Input::Get();
  if (input.pressed()) {
    rayHitObj_ = nullptr;
    if (const Ref<TestPawn> pawn = PawnHit()) rayHitObj_ = pawn->node();
    isMouseLeftPress_ = true;
    OnPress();
    prevTouchPos_ = input.pointer();
    // The press has this frame to itself; drags and releases are looked at from the next one on.
    return;
  }
  if (!isMouseLeftPress_) return;
  const Ref<TestPawn> pawn = PawnHit();
  // Refreshed each frame while the button is down, so that OnRelease finds the pawn under the
  // pointer at that moment, not the one first pressed.
  rayHitObj_ = pawn ? Ref<Node>(pawn->node()) : nullptr;
  if (glm::distance(input.pointer(), prevTouchPos_) > kDragPixels) {
    OnDrag(input.pointer());
    prevTouchPos_ = input.pointer();
  }
  // Also ends when the button is simply no longer held, so a release that was missed doesn't leave
  // the press open.
  if (input.released() || !input.held()) {
    OnRelease();
    isMouseLeftPress_ = false;
  }
}

void AnimationTestMgr::OnPress() {
  // A press on empty space keeps the selection, so a drag from there still belongs to the pawn
  // picked earlier.
  if (!rayHitObj_) return;
  const Ref<TestPawn> pressed = rayHitObj_->Get<TestPawn>();
  tapStartTime_ = static_cast<float>(Clock::Get().time());
  // Pressing the selected pawn again deselects it.
  selectedPawn_ = pressed == selectedPawn_ ? nullptr : pressed;
}

void AnimationTestMgr::OnDrag(Vec2 pointer) {
  if (!selectedPawn_) return;
  const Vec3 point = Camera::ScreenToWorld(pointer);
  // The first move only sets the line up at the attacker; later moves pull its end along.
  if (!isDraggingPawn_) {
    LogDebug("[PlayerCtrl OnDrag] dragging pawn");
    isDraggingPawn_ = true;
    // The attacker is the pawn that was picked, in its own row, wherever the pointer has gone since.
    selectedPawnIndex_ = selectedPawn_->node().siblingIndex();
    selectedPawn_->pawnAnimator().SetTrigger("PrepareToAttack");
    targetingLine_->LineSetup(selectedPawn_->node().position());
    return;
  }
  targetingLine_->OnDrag(point, nullptr);
}

void AnimationTestMgr::OnRelease() {
  // A press without a drag stops here and keeps its selection for the next one.
  if (!isDraggingPawn_ || !selectedPawn_) return;
  isDraggingPawn_ = false;
  targetingLine_->OnEndDrag();
  const Ref<TestPawn> target = rayHitObj_ ? rayHitObj_->Get<TestPawn>() : nullptr;
  // Only a pawn of the other row can be attacked.
  if (target && target->isMine() != selectedPawn_->isMine()) {
    targetPawnIndex_ = target->node().siblingIndex();
    PawnAttack(selectedPawnIndex_, targetPawnIndex_, selectedPawn_->isMine());
    selectedPawn_->UseActionPoint();
  } else {
    selectedPawn_->pawnAnimator().SetTrigger("CancelAttack");
  }
  selectedPawnIndex_ = targetPawnIndex_ = -1;
  selectedPawn_ = nullptr;
  rayHitObj_ = nullptr;
}

void AnimationTestMgr::PawnAttack(int attackerIndex, int targetIndex, bool isAtkerMine) {
  if (isAttacking_) return;
  Node& attackers = row(isAtkerMine);
  Node& targets = row(!isAtkerMine);
  // Indexes are positions within a row, and both are checked before any state changes, so a
  // refused call leaves nothing behind.
  if (attackerIndex < 0 || attackerIndex >= attackers.childCount() || targetIndex < 0 ||
      targetIndex >= targets.childCount())
    return;
  animSelectedPawn_ = attackers.child(attackerIndex).Get<TestPawn>();
  animTargetPawn_ = targets.child(targetIndex).Get<TestPawn>();
  if (!isAtkerMine) animSelectedPawn_->UseActionPoint();
  animSelectedPawn_->pawnAnimator().SetTrigger("Attack");
  // Both flags must be set before the routine starts, because its loop runs only while
  // isAttacking_ holds.
  isAttacking_ = forward_ = true;
  selectedPawnPos_ = animSelectedPawn_->node().position();
  targetPawnPos_ = animTargetPawn_->node().position();
  StartRoutine(PawnAtkAnim());
}

Routine AnimationTestMgr::PawnAtkAnim() {
  t_ = 0;
  // Copied into the routine, so the flight keeps its end points whatever happens to the members or
  // the target meanwhile.
  const Vec3 start = selectedPawnPos_, target = targetPawnPos_;
  // Stops half a unit short on the side the attacker comes from: from x 0 to a target at 1.6 the
  // hit is at 1.1. In the same column it goes straight to the target's x.
  const float x = start.x > target.x   ? target.x + kHitPointX
                  : start.x < target.x ? target.x - kHitPointX
                                       : target.x;
  const float y = start.y <= target.y ? start.y + kHitPointY : start.y - kHitPointY;
  const Vec3 hitPoint(x, y, target.z);
  bool damageDealt = false;
  // The reference is tested each frame, so the flight also ends if the attacker's object
  // disappears.
  while (isAttacking_ && animSelectedPawn_) {
    t_ += DeltaTime();
    Node& attacker = animSelectedPawn_->node();
    if (forward_) {
      attacker.SetPosition(glm::mix(start, hitPoint, flyTowardTargetCurve.Evaluate(t_ / attackDuration)));
      // A curve that stops short of its end value would never arrive, so the phase ends on time as well.
      if (glm::distance(attacker.position(), hitPoint) <= kArrived || t_ >= attackDuration) {
        forward_ = false;
        // The way back has its own curve and duration, so its clock starts from zero.
        t_ = 0;
      }
    } else {
      if (!damageDealt) {
        // Dealt on the first frame of the way back, while the attacker is still at the hit point;
        // the flag keeps later frames from repeating it.
        damageDealt = true;
        DealDamage();
      }
      attacker.SetPosition(glm::mix(hitPoint, start, flyBackCurve.Evaluate(t_ / returnDuration)));
      if (glm::distance(attacker.position(), start) <= kArrived || t_ >= returnDuration) {
        // Lands exactly on the start, even when time ran out before the curve got there.
        attacker.SetPosition(start);
        isAttacking_ = false;
      }
    }
    co_await EndOfFrame();
  }
  // Needed for the exit where the attacker is gone; otherwise the flag would stay set and block
  // further attacks and removals.
  isAttacking_ = false;
  animSelectedPawn_ = animTargetPawn_ = nullptr;
  // Comes last, so a dying attacker still flies home and the rows don't shift during the flight.
  CheckHasPawnDied();
}

void AnimationTestMgr::DealDamage() {
  TestPawn& attacker = *animSelectedPawn_;
  if (!animTargetPawn_) return;
  TestPawn& target = *animTargetPawn_;
  // Both strengths are read before either pawn is hit, so the order of the hits can't alter them.
  const int attack = attacker.GetBoundedAtk(), counter = target.GetBoundedAtk();
  if (!attacker.GetIsRangeAttack()) attacker.ReceiveDamage(shouldDealDamage ? counter : 0, true);
  if (shouldDealDamage) {
    target.ReceiveDamage(attack, true);
  } else {
    attacker.ReceiveDamage(0, true);
  }
}

void AnimationTestMgr::CheckHasPawnDied() {
  // Collected first and detached afterwards, since detaching changes the very child lists being
  // walked.
  std::vector<Ref<TestPawn>> dead;
  for (const bool mine : {true, false}) {
    if ((mine ? myPawnCount_ : enemyPawnCount_) <= 0) continue;
    for (const Ref<Node>& child : row(mine).children()) {
      const Ref<TestPawn> pawn = child->Get<TestPawn>();
      if (pawn && pawn->CheckIsDead()) dead.push_back(pawn);
    }
  }
  for (const Ref<TestPawn>& pawn : dead) pawn->DetachFromBoard();
  for (const Ref<TestPawn>& pawn : dead) pawn->Dead(true);
  for (const bool mine : {true, false}) {
    int& count = mine ? myPawnCount_ : enemyPawnCount_;
    // A dead pawn has already left its row: with one of three gone, the count says 3 and the row
    // 2, so the survivors move to -0.8 and 0.8 and the count becomes 2.
    if (row(mine).childCount() == count) continue;
    UpdatePawnTargetPos(!mine);
    MovePawns(!mine);
    count = row(mine).childCount();
  }
}

}  // namespace gemward
