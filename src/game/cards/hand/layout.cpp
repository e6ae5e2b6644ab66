/*
 * Works out where each settled card of the hand lies and moves the cards there. FitCardSetup
 * gathers the cards in the fan, asks SlotOf for each place, stores it on the card as its origin,
 * and runs one tween towards those origins. Settle must come before a pass that is to include a
 * new card.
 */
#include <cmath>

#include "game/cards/hand/hands_controller.h"

namespace gemward {
namespace {

// More cards than this fan out, and more than the second bulge in the middle.
constexpr int kMostInFlatRow = 4;
constexpr int kMostInShallowFan = 7;
constexpr float kDropPerDegree = 0.017f;
constexpr float kInnerLift = 0.1f;
constexpr float kMiddleLift = 0.05f;
// So that a ray meets the card that is drawn on top.
constexpr float kDepthPerCard = -0.005f;
constexpr int kOrdersPerCard = 2;

// Slow at both ends: 0.25 gives about 0.16.
float SmoothStep(float t) { return t * t * (3 - 2 * t); }

}  // namespace

HandsController::Slot HandsController::SlotOf(int index, int count) const {
  // Runs from 0 at the left to 1 at the right; a lone card avoids dividing by zero.
  const float along = count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0;
  const float halfRow = gapOfEachCard_ * static_cast<float>(count - 1) / 2;
  // The row is centred until it would pass the left limit. With a gap of 1.5, five cards start at
  // -3; if the limit is -2.5, they are spread over the fixed area instead.
  const float x =
      -halfRow < LeftestCardX_ ? LeftestCardX_ + HandCardAreaLength_ * along : Lerp(-halfRow, halfRow, along);
  const float z = isMine ? kDepthPerCard * static_cast<float>(index) : 0;
  if (count <= kMostInFlatRow) return {{x, 0, z}, 0};

  const float angle = Lerp(-maxCardRotation_, maxCardRotation_, along);
  // Of eight cards, index 2 is two from the end and gets both lifts, 0.15 in all.
  const int fromEnd = std::min(index, count - 1 - index);
  float y = -std::abs(angle) * kDropPerDegree;
  if (fromEnd >= 1) y += kInnerLift;
  if (fromEnd >= 2 && count > kMostInShallowFan) y += kMiddleLift;
  return {{x, y, z}, angle};
}

void HandsController::Settle(Card& card) {
  card.isOutOfFan = false;
  card.SetInteraction(isMine, isMine, false);
}

// A new pass takes over from one that is running.
void HandsController::FitCardSetup(bool haveAnim) {
  struct Start {
    Ref<Card> card;
    Vec3 position, angles, scale;
  };
  std::vector<Start> starts;
  for (const Ref<Card>& card : cards_) {
    // Cards on the stage take no slot, so the others close up around them.
    if (card->isOutOfFan) continue;
    const Node& node = card->node();
    starts.push_back({card, node.localPosition(), node.localEulerAngles, node.localScale});
  }

  const int count = static_cast<int>(starts.size());
  for (int i = 0; i < count; ++i) {
    Card& card = *starts[i].card;
    const Slot slot = SlotOf(i, count);
    card.originLocalPos = slot.position;
    card.originEulerAngles = {0, 0, slot.angle};
    card.originScale = Vec3(handCardScale_);
    card.originSortOrder = kOrdersPerCard * i;
    card.finalCardStartFollowY = card.defaultCardStartFollowY + slot.position.y;
    if (!card.isSelectedInHand && !card.isOnDrag) card.SetupSortOrder(card.originSortOrder);
    // Each angle turns the shorter way.
    starts[i].angles -= 360.f * glm::round(starts[i].angles / 360.f);
  }

  fitting_.Kill();
  fitting_ = Tween::Run(this, timeToTravelInHand_, [starts = std::move(starts)](float t) {
               const float eased = SmoothStep(t);
               for (const auto& [card, position, angles, scale] : starts) {
                 // Checked on every step, as a card may be picked up or taken to the stage during
                 // the pass.
                 if (card->isSelectedInHand || card->isOnDrag || card->isOutOfFan) continue;
                 card->node().SetLocalPosition(Lerp(position, card->originLocalPos, eased));
                 card->node().localEulerAngles = Lerp(angles, card->originEulerAngles, eased);
                 card->node().localScale = Lerp(scale, card->originScale, eased);
                 if (t >= 1) card->SetCovered(!card->isMine);
               }
             }).Ease(Ease::Linear);
  if (!haveAnim) fitting_.Complete();
}

}  // namespace gemward
