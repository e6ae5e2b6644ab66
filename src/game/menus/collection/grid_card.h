#pragma once

#include "engine/assets/asset_types.h"
#include "engine/scene/component.h"
#include "game/data/cards/card_data.h"

namespace gemward {

class CardFace;
class DeckBuilding;
class Image;
class Text;

// One row of the edited deck's list: the card's icon, cost, name and colour, and its copies.
class CardInDeck : public Component {
 public:
  void Describe(Binder& binder) override;

  void UpdateButton(CardDataPtr definition);
  void UpdateAmount(int amount);
  // Takes one copy out of the deck.
  void OnClick();
  const CardDataPtr& GetCardData() const { return cardData; }

  Ref<DeckBuilding> builder;
  std::string cardId;

 private:
  Ref<Image> charImage;
  Ref<Text> manaText;
  Ref<Text> cardName;
  Ref<Text> amountText;
  Ref<Image> cardImage;
  Sprite normalFrame;
  Sprite goldFrame;
  Ref<Image> frameImage;
  // By nature.
  std::vector<Color> natureColors;
  CardDataPtr cardData;
  int cardAmount = 0;
};

// One slot of the collection's grid: a card face with the copies that are left to put into the edited deck,
// and the marks of a locked, disabled or missing card. The scene's follow card is one too: it follows the
// pointer during a drag, and looks like a deck row while it is over the deck list.
class CardInCollection : public Component {
 public:
  void Describe(Binder& binder) override;

  void InitCard(CardDataPtr definition, bool covered, bool showFlag, int cardBackId);
  void InitCardFullsizeImage(CardDataPtr definition, bool covered, bool showFlag);
  void UpdateCardSlotAmount(int amount);
  void SetCardLock(bool isLock, bool isReachCardLimit);
  void DisableCard();
  void SetCardNotOwned();
  void ResetIsMaintain() { isMaintain = false; }
  void SetCardAniState(int state) { cardAniState = state; }
  void PrepareToFollowInputPos(Vec3 worldPosition);
  void StopFollowInputPos() { shouldFollowInputPos = false; }

  bool GetIsLocked() const { return isLocked; }
  bool GetIsInDeckArea() const { return isInDeckArea; }
  bool GetIsInCollectionArea() const { return !isInDeckArea; }
  int GetCardAniState() const { return cardAniState; }
  bool IsEmpty() const { return isEmpty; }
  void SetEmpty() { isEmpty = true; }
  const CardDataPtr& myCardData() const { return myCardData_; }

 private:
  void Update() override;
  void Grey(bool grey);

  Ref<CardFace> cardFace;
  int cardAniState = 0;
  bool isEmpty = true;
  Ref<Node> cardCountObj;
  Ref<Text> cardCount;
  Ref<Node> lockCanvas;
  Ref<Text> lockText;
  Ref<Node> lockTextBg;
  Ref<Node> lockIcon;
  Ref<Node> maintainIcon;
  Ref<Text> maintainText;
  Ref<Node> refPt;
  Ref<Node> cardInDeckCanvas;
  Ref<CardInDeck> cardInDeck;
  bool shouldFollowInputPos = false;
  bool isInDeckArea = false;
  int cardAmount = 0;
  bool isLocked = false;
  bool isMaintain = false;
  Color grayOut{60.f / 255, 60.f / 255, 60.f / 255, 1};
  // The follow card's smoothing and lean.
  float followSeconds = 0.1f;
  float leanDegreesPerUnit = 0.02f;

  CardDataPtr myCardData_;
  Vec3 velocity_{0};
};

}  // namespace gemward
