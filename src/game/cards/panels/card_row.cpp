/*
 * Places a row of cards around focus_, a fractional index that dragging, coasting and tweens all
 * change. UpdateCardTransform follows each change and derives sizes, sort orders and positions
 * from it. Drag records a velocity, Update lets the row coast on it after EndDrag, and FocusOver
 * ends the motion on a whole index. SetupCardCellData must run before FlyIn, which takes the
 * places it set as targets.
 */
#include "game/cards/panels/card_row.h"

#include <cmath>

#include "engine/assets/binder.h"
#include "engine/core/clock.h"
#include "engine/widgets/sorting_group.h"
#include "game/cards/card.h"
#include "game/online/match/game_room_manager.h"
#include "game/ui/effects/easing_curve_data_manager.h"

namespace gemward {
namespace {

constexpr float kFlyInSeconds = 0.5f;
constexpr float kFlyInStagger = 0.05f;
constexpr float kFocusSecondsPerCard = 0.2f;
constexpr float kSnapSeconds = 0.5f;
// From this many cards on, their size falls off over two places instead of one.
constexpr int kManyCards = 4;
constexpr int kCurrentOrder = 2;

}  // namespace

REGISTER_TYPE(CardRow);

void CardRow::Describe(Binder& binder) {
  FIELDS(cardPrefab_, cardWidth_, gapOfEachCard_, scaleFactorMin_, scaleFactorMax_, decelerationRate_,
         sleepVelocity_);
}

void CardRow::SetupCardCellData(const std::vector<CardDataPtr>& cardDataList) {
  focusing_.Kill();
  dragVelocity_ = 0;
  isScrolling_ = false;
  for (const Ref<Card>& card : std::exchange(cards_, {})) card->node().DestroyImmediate();
  for (const CardDataPtr& data : cardDataList) {
    const Ref<Card> card = Instantiate<Card>(cardPrefab_, node());
    card->InitCard(data, false, true, GameRoomManager::instance->myPlayerData.cardBackID);
    cards_.push_back(card);
  }
  // Five cards start on index 2, and so do four, on the right one of the middle pair. An empty
  // list just clears the row.
  const size_t middle = cards_.size() / 2;
  focus_ = static_cast<float>(middle);
  UpdateCardTransform();
}

Routine CardRow::FlyIn() {
  Tween last;
  float delay = 0;
  for (const Ref<Card>& card : cards_) {
    Node& body = card->node();
    // The exchange puts the card at the origin and hands its laid-out place to the tween as the
    // target; the scale below works alike.
    body.LocalMoveTo(std::exchange(body.anchoredPosition, Vec3(0)), kFlyInSeconds).Delay(delay);
    last = body.ScaleTo(std::exchange(body.localScale, Vec3(0)), kFlyInSeconds).Delay(delay);
    delay += kFlyInStagger;
  }
  // Its delay is the longest, so it ends last: with five cards after 0.2 + 0.5 = 0.7 seconds.
  co_await last;
}

int CardRow::currIndex() const { return static_cast<int>(std::lround(focus_)); }

void CardRow::FocusCardByIndex(int index) {
  FocusOver(index, static_cast<float>(std::abs(index - currIndex())) * kFocusSecondsPerCard);
}

void CardRow::FocusOver(int index, float seconds) {
  // Ends the coasting even when the row is already on the target and no tween starts.
  dragVelocity_ = 0;
  const auto target = static_cast<float>(index);
  if (focus_ == target) return;
  focusing_ = Tween::Run(this, seconds, [this, from = focus_, target](float t) {
                focus_ = Lerp(from, target, t);
                UpdateCardTransform();
              }).Ease(EasingCurveDataManager::instance->GetCurve(EasingCurveDataManager::kFocusCurve));
}

void CardRow::Drag(float distance) {
  isScrolling_ = true;
  if (DeltaTime() > 0) dragVelocity_ = distance / DeltaTime();
  Shift(distance);
}

void CardRow::EndDrag() {
  isScrolling_ = false;
  if (std::abs(dragVelocity_) <= sleepVelocity_) FocusOver(currIndex(), kSnapSeconds);
}

void CardRow::Update() {
  if (isScrolling_ || dragVelocity_ == 0) return;
  const float speed = std::abs(dragVelocity_) - decelerationRate_ * DeltaTime();
  dragVelocity_ = std::copysign(speed, dragVelocity_);
  const float before = focus_;
  if (speed > sleepVelocity_) Shift(dragVelocity_ * DeltaTime());
  // It has slowed down, or reached the last card.
  if (focus_ == before) FocusOver(currIndex(), kSnapSeconds);
}

void CardRow::Shift(float distance) {
  const float step = cardWidth_ * (scaleFactorMin_ + scaleFactorMax_) / 2 + gapOfEachCard_;
  // Dragging right brings earlier cards to the middle, hence the minus. With a width of 2, scales
  // of 0.6 and 1 and a gap of 0.4, a step is 2, so a drag of 1 moves focus_ by 0.5.
  focus_ = std::clamp(focus_ - distance / step, 0.f, static_cast<float>(cards_.size() - 1));
  UpdateCardTransform();
}

void CardRow::UpdateCardTransform() {
  const int count = static_cast<int>(cards_.size());
  const float scaleIndexRange = count < kManyCards ? 1 : 2;
  // From a card's index to its centre along the row.
  Curve centres{{}};
  float reach = 0;
  for (int i = 0; i < count; ++i) {
    const auto index = static_cast<float>(i);
    // With scales of 0.6 and 1, the neighbour of a centred card gets 0.8 in a row of five, but 0.6
    // in a row of three.
    const float scale = Lerp(scaleFactorMax_, scaleFactorMin_, std::abs(focus_ - index) / scaleIndexRange);
    cards_[i]->node().localScale = Vec3(scale);
    cards_[i]->SetupSortOrder(i == currIndex() ? kCurrentOrder : -kCurrentOrder);
    centres.keys.push_back({index, reach + cardWidth_ * scale / 2});
    reach += cardWidth_ * scale + gapOfEachCard_;
  }
  for (int i = 0; i < count; ++i) {
    // A second pass, since the curve needs its keys on both sides of focus_ first. Subtracting its
    // value there puts that point at 0: centres 1, 3 and 5 with focus_ 1 become -2, 0 and 2.
    cards_[i]->node().SetLocalPosition({centres.keys[i].value - centres.Evaluate(focus_), 0, 0});
  }
}

}  // namespace gemward
