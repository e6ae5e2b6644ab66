/*
 * Shows cards in two forms: as a row of the edited deck and as a full card of the collection grid.
 * A pressed row asks its DeckBuilding to remove the card by id. The grid card switches between
 * normal, locked, disabled and not-owned looks, with isMaintain outranking the ordinary lock.
 * While it is dragged, Update moves it each frame and swaps its face for its own deck row beyond a
 * reference point.
 */
#include "game/menus/collection/grid_card.h"

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/core/clock.h"
#include "engine/core/device.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/cards/face/card_face.h"
#include "game/data/cards/card_data_manager.h"
#include "game/menus/collection/deck_building.h"

namespace gemward {

REGISTER_TYPE(CardInDeck);

void CardInDeck::Describe(Binder& binder) {
  FIELDS(charImage, manaText, cardName, amountText, cardImage, normalFrame, goldFrame, frameImage,
         natureColors);
  METHOD(OnClick);
}

void CardInDeck::UpdateButton(CardDataPtr definition) {
  cardData = std::move(definition);
  manaText->SetNumber(cardData->cost);
  cardName->SetText(Translate("Card/" + std::to_string(cardData->id) + "_Name"));
  // The icon arrives through a callback; if none comes with it, the row keeps the picture it had.
  CardDataManager::instance->LoadAndCacheCardIcon(*cardData, this, [this](Sprite sprite) {
    if (sprite) charImage->sprite = sprite;
  });
  const auto nature = static_cast<size_t>(cardData->nature);
  // The tint is left alone when the row has no such image or the nature has no colour listed.
  if (cardImage && nature < natureColors.size()) cardImage->color = natureColors[nature];
  frameImage->sprite = cardData->isGoldCard ? goldFrame : normalFrame;
}

void CardInDeck::UpdateAmount(int amount) {
  cardAmount = amount;
  amountText->SetText("x " + std::to_string(amount));
}

void CardInDeck::OnClick() {
  LogDebug("press");
  // A row without a builder, such as one used only for display, ignores the press.
  if (builder) builder->RemoveCardFromDeck(cardId);
}

REGISTER_TYPE(CardInCollection);

void CardInCollection::Describe(Binder& binder) {
  FIELDS(cardFace, cardCountObj, cardCount, lockCanvas, lockText, lockTextBg, lockIcon, maintainIcon,
         maintainText);
  OPTIONAL_FIELDS(refPt, cardInDeckCanvas, cardInDeck, grayOut, followSeconds, leanDegreesPerUnit);
  METHOD(SetCardAniState);
}

void CardInCollection::InitCard(CardDataPtr definition, bool covered, bool showFlag, int cardBackId) {
  myCardData_ = std::move(definition);
  cardFace->Show(myCardData_, showFlag);
  cardFace->LoadAndSetCardImage();
  isEmpty = false;
}

void CardInCollection::InitCardFullsizeImage(CardDataPtr definition, bool covered, bool showFlag) {
  InitCard(std::move(definition), covered, showFlag, 0);
}

void CardInCollection::UpdateCardSlotAmount(int amount) {
  cardAmount = amount;
  cardCount->SetText("x" + std::to_string(amount));
}

// Tints the face as a whole, both stat groups included, as either may be the one on show. White
// restores the art's own colours.
void CardInCollection::Grey(bool grey) {
  const Color color = grey ? grayOut : kWhite;
  cardFace->cardFrame->color = color;
  cardFace->cardRarityIcon->color = color;
  cardFace->cardFlag->color = color;
  cardFace->cardImg->color = color;
  for (const CardFace::StatsGroup* group : {&cardFace->stats, &cardFace->statsOnFlag}) {
    if (group->atkIcon) group->atkIcon->color = color;
    if (group->hpIcon) group->hpIcon->color = color;
    for (const Ref<Text>& text : group->mainObj->GetAllInChildren<Text>()) text->color = color;
  }
}

// Sets the lock from the deck's state: a locked card says whether the card limit or the owned
// copies ran out, an unlocked one gets its colours back. A disabled card keeps its notice, its
// locked flag and its cover whatever is passed in.
void CardInCollection::SetCardLock(bool isLock, bool isReachCardLimit) {
  cardCountObj->SetActive(true);
  lockIcon->SetActive(false);
  if (!isMaintain) {
    maintainIcon->SetActive(false);
    maintainText->node().SetActive(false);
    isLocked = isLock;
  }
  // For a disabled card isLocked stays true here even when isLock is false, so it isn't turned
  // back from grey.
  if (isLocked) {
    if (isLock) {
      lockTextBg->SetActive(true);
      lockText->node().SetActive(true);
      lockText->SetText(
          Translate(isReachCardLimit ? "Collection/CardLimit_Text" : "Collection/OutOfCards_Text"));
    }
  } else {
    Grey(false);
  }
  if (!isMaintain) lockCanvas->SetActive(isLock);
}

// Sets isMaintain, which later SetCardLock and SetCardNotOwned calls respect by leaving the
// maintenance notice on.
void CardInCollection::DisableCard() {
  isMaintain = true;
  isLocked = true;
  cardCountObj->SetActive(true);
  maintainIcon->SetActive(true);
  maintainText->node().SetActive(true);
  maintainText->SetText(Translate("Collection/DisableCard_Text"));
  lockIcon->SetActive(false);
  lockTextBg->SetActive(false);
  lockText->node().SetActive(false);
  Grey(true);
  lockCanvas->SetActive(true);
}

// Hides the copy count, which SetCardLock shows again, and greys the card under a notice of its
// own.
void CardInCollection::SetCardNotOwned() {
  cardCountObj->SetActive(false);
  if (!isMaintain) {
    maintainIcon->SetActive(false);
    maintainText->node().SetActive(false);
  }
  lockIcon->SetActive(true);
  lockTextBg->SetActive(true);
  lockText->node().SetActive(true);
  lockText->SetText(Translate("Collection/CardNotOwned_Text"));
  isLocked = true;
  Grey(true);
  lockCanvas->SetActive(true);
}

// Starts a drag. The deck row is filled now, so that Update only has to switch nodes when the card
// crosses over the list, and the velocity is cleared so that no earlier drag carries on.
void CardInCollection::PrepareToFollowInputPos(Vec3 worldPosition) {
  isInDeckArea = false;
  cardInDeck->UpdateButton(myCardData_);
  cardFace->node().SetActive(true);
  cardInDeckCanvas->SetActive(false);
  shouldFollowInputPos = true;
  velocity_ = Vec3(0);
  node().SetLocalPosition(worldPosition);
}

// The card eases after the pointer, leans the way it lags, and takes the look of a deck row over the list.
void CardInCollection::Update() {
  if (!shouldFollowInputPos) return;
  Node& parent = *node().parent();
  const Vec2 target = Canvas::ScreenToLocal(parent, Input::Get().pointer());
  const Vec3 here = node().localPosition();
  const Vec3 goal(target, 0);
  const float seconds = std::max(DeltaTime(), 1e-4f);
  // Critically damped, as a spring that neither overshoots nor lingers.
  const float omega = 2 / followSeconds;
  const float x = omega * seconds;
  // Approximates exp(-x) without calling it. With followSeconds 0.1 and a frame of 0.02, omega is
  // 20 and x is 0.4, so decay is about 0.67; a card at rest 100 units away ends the frame about 94
  // away.
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const Vec3 change = here - goal;
  const Vec3 temp = (velocity_ + omega * change) * seconds;
  velocity_ = (velocity_ - omega * temp) * decay;
  Vec3 next = goal + (change + temp) * decay;
  next.z = 0;
  node().SetLocalPosition(next);
  // The lean follows the smoothed speed, so it fades as the card catches up. Moving right gives a
  // negative angle: 300 units a second at 0.05 degrees per unit is -15.
  node().localEulerAngles = Vec3(0, 0, -velocity_.x * leanDegreesPerUnit);

  // Without a reference point the card never counts as over the deck and keeps its full face.
  const bool overDeck = refPt && node().position().x >= refPt->position().x;
  // Testing which look is active makes each swap happen once per crossing and not in each frame;
  // isInDeckArea changes along with it.
  if (!overDeck && !cardFace->node().activeSelf()) {
    cardFace->node().SetActive(true);
    cardInDeckCanvas->SetActive(false);
    isInDeckArea = false;
  } else if (overDeck && !cardInDeckCanvas->activeSelf()) {
    cardFace->node().SetActive(false);
    cardInDeckCanvas->SetActive(true);
    isInDeckArea = true;
  }
}

}  // namespace gemward
