#pragma once

#include "engine/assets/asset_types.h"
#include "game/data/cards/card_data.h"

namespace gemward {

class Card;

// The picker's cards, side by side and largest in the middle. Dragged, the row coasts and then snaps to a
// card.
class CardRow : public Component {
 public:
  void Describe(Binder& binder) override;

  // Replaces the cards, with the middle one in the middle.
  void SetupCardCellData(const std::vector<CardDataPtr>& cardDataList);
  // Grows them out of the middle of the screen, one after another.
  Routine FlyIn();
  void FocusCardByIndex(int index);

  // By world distances.
  void Drag(float distance);
  void EndDrag();

  const std::vector<Ref<Card>>& cards() const { return cards_; }
  int currIndex() const;
  bool isFocusing() const { return !focusing_.IsDone(); }

 private:
  void Update() override;
  void Shift(float distance);
  void FocusOver(int index, float seconds);
  void UpdateCardTransform();

  Template cardPrefab_;
  float cardWidth_ = 0;
  float gapOfEachCard_ = 0;
  float scaleFactorMin_ = 1;
  float scaleFactorMax_ = 1;
  float decelerationRate_ = 0;
  float sleepVelocity_ = 0;

  std::vector<Ref<Card>> cards_;
  // The index of the card in the middle; it has a fraction between two cards.
  float focus_ = 0;
  float dragVelocity_ = 0;  // world units a second
  bool isScrolling_ = false;
  Tween focusing_;
};

}  // namespace gemward
