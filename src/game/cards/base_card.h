#pragma once

#include <algorithm>

#include "engine/assets/asset_types.h"
#include "game/data/cards/card_data.h"

namespace gemward {

class Animator;
class CardFace;
class Image;
class SortingGroup;
class Text;
enum class SortingLayer;

// A card in the world: its definition, its numbers as skills have changed them, and its two sides.
// Cards are pooled, so every set-up overwrites all that an earlier card left.
class BaseCard : public Component {
 public:
  // In place of a number that is to stay as it is.
  static constexpr int kUnchanged = -1;

  void Describe(Binder& binder) override;

  // Activates the card. A covered one has its face hidden.
  virtual void InitCard(CardDataPtr data, bool isCovered, bool showFlag, int cardBackId);
  virtual void InitCardFullsizeImage(CardDataPtr data, bool isCovered, bool showFlag);
  // Readies it for its pool. Its definition and numbers can be read until the next set-up.
  virtual void ResetCard();

  int GetCardManaBoundedVal() const { return std::max(cardManaVal, 0); }
  int GetCardHPBoundedVal() const { return std::max(cardHPVal, 0); }
  int GetCardAtkBoundedVal() const { return std::max(cardAtkVal, 0); }
  // Each number given becomes both the current and the base one.
  void OverrideCardValue(int attack, int health, int cost);
  // Shows the numbers, coloured by how they compare with the base ones. Call it after writing the fields.
  void UpdateText();

  void ShowCardFace() { SetCovered(false); }
  void SetCovered(bool isCovered);
  void SetOverlayText(const std::string& text);
  void SetupSortOrder(int order);
  void SetupSortLayer(SortingLayer layer);

  CardDataPtr myCardData;
  // These may fall below 0.
  int cardManaVal = 0;
  int cardHPVal = 0;
  int cardAtkVal = 0;
  int origCardManaVal = 0;
  int origCardHPVal = 0;
  int origCardAtkVal = 0;

  Ref<Animator> cardAnimator;
  Ref<Node> cardBodyTrans;  // what the clips move
  Ref<SortingGroup> sortGrp;
  Ref<CardFace> cardFace;
  Ref<Image> cardBackImg;
  Ref<Image> shadow;
  Ref<Image> cardRimLight;
  Ref<Text> overlayText;
  Ref<Node> extraObj;  // a mark that someone else has put on the card

 protected:
  void Awake() override;

 private:
  void SetUp(CardDataPtr data, bool isCovered, bool showFlag);

  Vec3 preCardBodyPosition_{0};
  Vec3 preCardBodyRotation_{0};
  Vec3 preCardBodyScale_{1};
};

}  // namespace gemward
