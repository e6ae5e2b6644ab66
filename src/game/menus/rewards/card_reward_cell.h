#pragma once

#include <functional>

#include "engine/scene/component.h"
#include "game/data/cards/card_data.h"

namespace gemward {

class Button;
class Image;
class Text;

// A card as one row of a list, with how many copies the player owns.
class CardRewardCell : public Component {
 public:
  using ClickCallback = std::function<void(CardDataPtr card, int rewardCountNum, bool canGet)>;

  void Describe(Binder& binder) override;

  void Setup(CardDataPtr card);
  // Also shows its button, to choose the card or else to view it. With `hideCell`, one that cannot be chosen
  // is dimmed.
  void Setup(CardDataPtr card, int packID, int rewardCountNum, bool canGet, ClickCallback onCardClick,
             bool hideCell);

  int packID() const { return packID_; }

 private:
  Ref<Text> cardName_, raceText_, ownedCountText_, cardMana_, cardAtk_, cardHp_, buttonText_;
  Ref<Image> tokenImg_, cardManaIcon_, cardRarityIcon_;
  Ref<Node> atkIcon_, hpIcon_;
  Ref<Button> button_;

  CardDataPtr cardData_;
  int packID_ = 0;
};

}  // namespace gemward
