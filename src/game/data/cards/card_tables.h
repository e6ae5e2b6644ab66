#pragma once

#include <map>

#include "engine/assets/asset_types.h"
#include "game/data/cards/card_data.h"

namespace gemward {

// The data asset that holds one card's definition.
class CardDataObject : public DataAsset {
 public:
  void Describe(Binder& binder) override;

  CardData cardData;
};

// What forging a card costs and what breaking it up yields. A rarity without an entry has the value 0.
class CardForgeDisenchantData : public DataAsset {
 public:
  using Values = std::map<CardData::Rarity, int>;

  void Describe(Binder& binder) override;

  Values forge, forgeG, dis, disG;
};

// Where one card's picture sits in its frame and on its pawn.
struct InGameCardPosition {
  void Describe(Binder& binder);

  int cardID = 0;
  float cardXOffset = 0, cardYOffset = 0, cardScale = 1;
  float tokenXOffset = 0, tokenYOffset = 0, tokenScale = 1;
};

// The placements of the cards whose picture is not simply centred.
class InGameCardPositionData : public DataAsset {
 public:
  void Describe(Binder& binder) override;

  std::vector<InGameCardPosition> positionList;
};

// A card's back, and the same as the top of a deck.
struct CardBackImageSprites {
  void Describe(Binder& binder);

  Sprite cardBackSprite;
  Sprite cardStackSprite;
};

// The card backs by id.
class CardBackData : public DataAsset {
 public:
  void Describe(Binder& binder) override;

  std::map<int, CardBackImageSprites> cardBackDataDic;
};

}  // namespace gemward
