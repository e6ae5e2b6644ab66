#pragma once

#include "engine/scene/component.h"
#include "game/data/cards/card_data.h"

namespace gemward {

class CanvasGroup;
class CardFace;
class Text;

// A card on a menu. It stays clear until its picture has arrived.
class CardForUI : public Component {
 public:
  using ClickAction = std::function<void(CardDataPtr)>;

  void Describe(Binder& binder) override;

  void InitCard(CardDataPtr cardData, ClickAction onClickAction = {});
  void SetAlpha(float alpha);
  // Darkens all of it by that factor.
  void SetColor(float applyColor);

  Ref<CardFace> face;
  // Hidden until a screen shows them: the mark of a new card, and the dust that a spare copy gave.
  Ref<Text> newText;
  Ref<Node> dustObj;
  Ref<Text> dustCount;
  CardDataPtr myCardData;

 private:
  void OnCardClick();

  Ref<CanvasGroup> canvasGroup_;
  ClickAction onClickAction_;
  float targetAlpha_ = 1;
};

}  // namespace gemward
