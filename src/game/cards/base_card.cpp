/*
 * Sets up, shows and resets a pooled card. Both ways of initialising it go through SetUp, which
 * copies the definition's numbers into current and base values and refreshes the face, and then
 * each loads its own kind of picture. Later changes to the numbers become visible through
 * UpdateText. Awake has to run before the first ResetCard, since it records the pose that the
 * reset restores.
 */
#include "game/cards/base_card.h"

#include "engine/assets/binder.h"
#include "engine/motion/animator.h"
#include "engine/widgets/image.h"
#include "engine/widgets/sorting_group.h"
#include "engine/widgets/text.h"
#include "game/cards/face/card_face.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/config/game_config_data.h"

namespace gemward {

REGISTER_TYPE(BaseCard);

void BaseCard::Describe(Binder& binder) {
  FIELDS(cardAnimator, cardBodyTrans, sortGrp, cardFace, cardBackImg, shadow, cardRimLight, overlayText);
}

// Keeps the body's authored pose, because clips move the body and a reused card must not start
// where the last clip left it.
void BaseCard::Awake() {
  preCardBodyPosition_ = cardBodyTrans->anchoredPosition;
  preCardBodyRotation_ = cardBodyTrans->localEulerAngles;
  preCardBodyScale_ = cardBodyTrans->localScale;
}

void BaseCard::InitCard(CardDataPtr data, bool isCovered, bool showFlag, int cardBackId) {
  // Without a definition the card stays exactly as it was, and is not even activated.
  if (!data) return;
  SetUp(std::move(data), isCovered, showFlag);
  if (myCardData->isGoldCard) {
    cardFace->LoadAndSetGoldCardLayerImage();
  } else {
    cardFace->LoadAndSetCardImage();
  }
  const auto& backs = CardDataManager::instance->cachedCardBackImageSprites;
  // An id with no cached back leaves the sprite that the image already has.
  if (const auto back = backs.find(cardBackId); back != backs.end()) {
    cardBackImg->sprite = back->second.cardBackSprite;
  }
}

void BaseCard::InitCardFullsizeImage(CardDataPtr data, bool isCovered, bool showFlag) {
  if (!data) return;
  SetUp(std::move(data), isCovered, showFlag);
  cardFace->LoadAndSetCardFullsizeImage();
}

void BaseCard::SetUp(CardDataPtr data, bool isCovered, bool showFlag) {
  node().SetActive(true);
  myCardData = std::move(data);
  // Current and base numbers start equal, so a later difference between them is what skills have
  // done.
  cardManaVal = origCardManaVal = myCardData->cost;
  cardHPVal = origCardHPVal = myCardData->health;
  cardAtkVal = origCardAtkVal = myCardData->power;
  cardFace->Show(myCardData, showFlag);
  shadow->sprite = cardRimLight->sprite = CardDataManager::instance->cardVisualData->RimLight(*myCardData);
  SetCovered(isCovered);
  SetOverlayText({});
  // Comes after the numbers are assigned, since it shows and colours them.
  UpdateText();
}

void BaseCard::ResetCard() {
  cardBodyTrans->anchoredPosition = preCardBodyPosition_;
  cardBodyTrans->localEulerAngles = preCardBodyRotation_;
  cardBodyTrans->localScale = preCardBodyScale_;
}

void BaseCard::OverrideCardValue(int attack, int health, int cost) {
  // Since kUnchanged is -1, a number cannot be set to -1 here, but 0 is a real value. Passing 4,
  // -1, 2 sets attack and cost and keeps the health.
  if (attack != kUnchanged) cardAtkVal = origCardAtkVal = attack;
  if (health != kUnchanged) cardHPVal = origCardHPVal = health;
  if (cost != kUnchanged) cardManaVal = origCardManaVal = cost;
  UpdateText();
}

// Shows values floored at 0 and compares these with the base ones: an attack of -2 is shown and
// coloured as 0. The cost is negated on both sides, so 3 against a base of 5 is compared as -3
// against -5 and counts as the higher number.
void BaseCard::UpdateText() {
  cardFace->ShowValues(GetCardManaBoundedVal(), GetCardAtkBoundedVal(), GetCardHPBoundedVal());
  const GameConfigData& config = GameConfigData::Get();
  const CardFace::StatsGroup& stats = cardFace->activeStats();
  stats.cardAtk->color = config.NumberColor(GetCardAtkBoundedVal(), origCardAtkVal);
  stats.cardHp->color = config.NumberColor(GetCardHPBoundedVal(), origCardHPVal);
  // A lower cost is the better one.
  stats.cardMana->color = config.NumberColor(-GetCardManaBoundedVal(), -origCardManaVal);
}

void BaseCard::SetCovered(bool isCovered) {
  // Debug mode keeps the face visible even on a covered card.
  cardFace->node().SetActive(!isCovered || GameConfigData::Get().isDebugCard);
}

// An empty text also switches the label's node off.
void BaseCard::SetOverlayText(const std::string& text) {
  overlayText->SetText(text);
  overlayText->node().SetActive(!text.empty());
}

void BaseCard::SetupSortOrder(int order) { sortGrp->order = order; }

void BaseCard::SetupSortLayer(SortingLayer layer) { sortGrp->layer = layer; }

}  // namespace gemward
