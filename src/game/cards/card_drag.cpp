/*
 * Lifts a hand card when it is picked, lets it trail the finger during a drag and puts it back
 * afterwards. RememberHome records the resting pose that SelectInHand starts from and ReturnHome
 * restores, so it has to run before either. OnDrag waits for the finger to get high enough, then
 * sizes the card by height and moves it. Ending a drag and unselecting both finish in ReturnHome,
 * which snaps the place back and eases the scale.
 */
#include <cmath>
#include <glm/trigonometric.hpp>

#include "engine/motion/smooth_damp.h"
#include "engine/scene/box_collider.h"
#include "engine/widgets/sorting_group.h"
#include "game/cards/card.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/player_info.h"
#include "game/ui/effects/vfx_manager.h"

namespace gemward {
namespace {

constexpr float kSmoothSeconds = 0.1f;
constexpr float kReturnSeconds = 0.3f;
// A dragged card faces a point this far in front of the finger.
constexpr float kLookDistance = 1.5f;

void HighlightMana(int amount) {
  if (GameSceneMgr::instance) GameSceneMgr::instance->info(Side::Mine).SetManaHighlight(amount);
}

}  // namespace

void Card::SetInteraction(bool preview, bool drag, bool click) {
  allowPreview = preview;
  allowDrag = drag;
  allowClick = click;
  myBoxCollider->SetEnabled(preview || drag || click);
}

// Call this only while the card rests in its place: a lifted or dragged card would make that pose
// its home.
void Card::RememberHome() {
  originLocalPos = node().localPosition();
  originEulerAngles = node().localEulerAngles;
  originScale = node().localScale;
  originSortOrder = sortGrp->order;
}

// Dividing by the world scale keeps the point one world unit above the card at any size: at scale
// 0.5 the local offset is 2, and 2 * 0.5 = 1.
Vec3 Card::useCardPos() const { return node().ToWorld({0, 1 / node().worldScale().y, 0}); }

void Card::SelectInHand() {
  if (isSelectedInHand) return;
  isSelectedInHand = true;
  // A scale routine still running from ReturnHome would go on overwriting the scale set below.
  returnToScaleCoroutine_.Stop();
  // Going home first gives the lift the resting x and z, wherever the card was.
  node().SetLocalPosition(originLocalPos);
  node().SetPosition({node().position().x, liftedY_, node().position().z});
  node().localEulerAngles = Vec3(0);
  node().localScale = Vec3(initialDragScale);
  SetupSortOrder(kShownOrder);
  if (isSummonable) return HighlightMana(GetCardManaBoundedVal());
  SetHighlightState(HighlightState::Shadow);
}

void Card::UnselectInHand() { ReturnHome(); }

void Card::OnDrag(Vec3 worldPoint) {
  if (!allowDrag) return;
  isOnDrag = true;
  if (isCardFollowingTouch) {
    UpdateCardAccordingToPos(worldPoint.y);
    Follow(worldPoint);
  } else if (worldPoint.y >= finalCardStartFollowY) {
    // This step only switches following on; the card moves from the next one. It then follows at
    // any height until OnEndDrag.
    isCardFollowingTouch = true;
    isOnSummonPosition = isOnCastPostion = false;
    velocity_ = Vec3(0);
    myBoxCollider->SetEnabled(false);
  }
}

void Card::UpdateCardAccordingToPos(float height) {
  const bool isInPlayZone = height >= summonCardPosY;
  isOnCastPostion = isInPlayZone && myCardData->cardType == CardData::Type::Magic;
  isOnSummonPosition = isInPlayZone && myCardData->cardType == CardData::Type::Minion;
  // This is 0 where shrinking starts and 1 at the play line, so halfway between them the scale is
  // midway between the two drag scales.
  const float shrinking = (height - startScaleDownPosY) / (summonCardPosY - startScaleDownPosY);
  node().localScale = Vec3(Lerp(initialDragScale, finalDragScale, shrinking));
}

void Card::Follow(Vec3 worldPoint) {
  node().SetPosition(SmoothDamp(node().position(), worldPoint, velocity_, kSmoothSeconds));
  // A card that has caught up faces straight ahead. One trailing by 1.5 in x at equal depth gets
  // (-1.5, 0, 1.5), a turn of -45 degrees, so the tilt fades as it closes in.
  const Vec3 forward = node().position() - worldPoint + Vec3(0, 0, kLookDistance);
  const float pitch = -std::atan2(forward.y, std::hypot(forward.x, forward.z));
  node().SetEulerAngles(glm::degrees(Vec3(pitch, std::atan2(forward.x, forward.z), 0)));
}

void Card::OnEndDrag() {
  isCardFollowingTouch = isOnDrag = false;
  myBoxCollider->SetEnabled(allowPreview || allowDrag || allowClick);
  ReturnHome();
  if (GameSceneMgr::instance) VFXManager::instance->CancelSkillVfx();
}

void Card::OnClick() {
  if (allowClick) isSelected = !isSelected;
}

void Card::ReturnHome() {
  isSelectedInHand = false;
  // Only the shadow that selection gave is cleared; other highlights stay.
  if (currHighlightState == HighlightState::Shadow) SetHighlightState(HighlightState::None);
  node().SetLocalPosition(originLocalPos);
  node().localEulerAngles = originEulerAngles;
  SetupSortOrder(originSortOrder);
  HighlightMana(0);
  returnToScaleCoroutine_.Stop();
  if (live()) returnToScaleCoroutine_ = StartRoutine(ReturnToOriginalScale());
}

Routine Card::ReturnToOriginalScale() {
  Vec3 scaleVelocity(0);
  // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter): it sums frame times; nothing counts on the sum
  for (float elapsed = 0; elapsed < kReturnSeconds; elapsed += DeltaTime()) {
    node().localScale = SmoothDamp(node().localScale, originScale, scaleVelocity, kSmoothSeconds);
    co_await NextFrame();
  }
  // The damping may stop just short, so the last step sets the exact scale.
  node().localScale = originScale;
}

}  // namespace gemward
