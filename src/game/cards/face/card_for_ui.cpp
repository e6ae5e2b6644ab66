/*
 * Fills a menu card from its data and keeps it invisible until the picture callback fires. That
 * callback applies targetAlpha_, the last alpha that SetAlpha stored.
 */
#include "game/cards/face/card_for_ui.h"

#include "engine/assets/binder.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/text.h"
#include "game/cards/face/card_face.h"

namespace gemward {

REGISTER_TYPE(CardForUI);

void CardForUI::Describe(Binder& binder) {
  FIELDS(face, newText, dustObj, dustCount, canvasGroup_);
  METHOD(OnCardClick);
}

void CardForUI::InitCard(CardDataPtr cardData, ClickAction onClickAction) {
  canvasGroup_->alpha = 0;
  // Without data the widget stays clear and keeps its earlier card and action.
  if (!cardData) return;
  myCardData = std::move(cardData);
  onClickAction_ = std::move(onClickAction);
  face->Show(myCardData, false);
  face->LoadAndSetCardImage([this] { canvasGroup_->alpha = targetAlpha_; });
  if (myCardData->isGoldCard) face->LoadAndSetGoldCardLayerImage();
}

void CardForUI::SetAlpha(float alpha) { canvasGroup_->alpha = targetAlpha_ = alpha; }

void CardForUI::SetColor(float applyColor) {
  for (const Ref<Graphic>& graphic : node().GetAllInChildren<Graphic>()) {
    // Scales the present colour, so calls add up: 0.5 twice leaves a quarter. Alpha is put back
    // unchanged.
    graphic->color = (graphic->color * applyColor).WithAlpha(graphic->color.a);
  }
}

void CardForUI::OnCardClick() {
  // A copy, since the action may give the widget another card.
  if (const ClickAction action = onClickAction_) action(myCardData);
}

}  // namespace gemward
