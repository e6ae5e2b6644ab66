/*
 * Registers the four card assets and lists for the binder the fields of each. InGameCardPosition
 * and CardBackImageSprites have a list but no registration, since the assets here hold them only
 * as elements of a vector or a map.
 */
#include "game/data/cards/card_tables.h"

#include "engine/assets/binder.h"

namespace gemward {

REGISTER_TYPE(CardDataObject);
REGISTER_TYPE(CardForgeDisenchantData);
REGISTER_TYPE(InGameCardPositionData);
REGISTER_TYPE(CardBackData);

void CardDataObject::Describe(Binder& binder) { FIELDS(cardData); }

void CardForgeDisenchantData::Describe(Binder& binder) { FIELDS(forge, forgeG, dis, disG); }

void InGameCardPosition::Describe(Binder& binder) {
  FIELDS(cardID, cardXOffset, cardYOffset, cardScale, tokenXOffset, tokenYOffset, tokenScale);
}

void InGameCardPositionData::Describe(Binder& binder) { FIELDS(positionList); }

void CardBackImageSprites::Describe(Binder& binder) { FIELDS(cardBackSprite, cardStackSprite); }

void CardBackData::Describe(Binder& binder) { FIELDS(cardBackDataDic); }

}  // namespace gemward
