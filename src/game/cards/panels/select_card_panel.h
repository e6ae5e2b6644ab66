#pragma once

#include "engine/assets/asset_types.h"
#include "game/data/cards/card_data.h"

namespace gemward {

class Button;
class Card;
class CardPreviewController;
class CardRow;
class Text;
struct InputEventData;

// Lets the player choose among cards, one choice at a time. The caller holds the match if it must wait.
class SelectCardPanel : public Component {
 public:
  // Gets the chosen cards, oldest choice first, or none if the choice was cancelled.
  using Callback = std::function<void(std::vector<CardDataPtr>)>;

  void Describe(Binder& binder) override;

  void OpenPanel(const std::vector<CardDataPtr>& cardDataList, int selectCount, bool fadeInAni,
                 Callback callback);
  bool isSelecting() const { return node().activeSelf(); }
  void Cancel();
  void CancelWithoutCallback();

 private:
  void Start() override;
  Routine FadeInCoroutine(bool fadeInAni);
  void LockBattle(bool isLocked);
  void Close(std::vector<CardDataPtr> result);

  // The buttons.
  void ConfirmResult();
  void TempHidePanel(bool hide);

  bool TakesGestures() const;
  // -1 unless the pointer is on one of the offered cards.
  int IndexUnder(const InputEventData& input) const;
  void OnTap(const InputEventData& input);
  void OnLongPress(const InputEventData& input);
  void OnDragBegin(const InputEventData& input);
  void OnDrag(const InputEventData& input);
  void OnDragEnd(const InputEventData& input);
  void SelectCard(const Ref<Card>& card);
  void UpdateCardsHighlightState();

  Ref<Node> content_;  // all but the button that shows it again
  Ref<Node> showButton_;
  Ref<Button> confirmButton_;
  Ref<CardRow> row_;
  Ref<Text> titleText_;
  Ref<Text> selectCountText_;
  Ref<CardPreviewController> cardPreview_;
  Template cardSelectedIcon_;
  float dragAreaHeightMin_ = -1;
  float dragAreaHeightMax_ = 1;

  Callback callback_;
  int selectCount_ = 1;
  std::vector<Ref<Card>> selectedCard_;  // oldest first
  bool enableInput_ = false;
  Vec3 dragPreWorldPoint_{0};
};

}  // namespace gemward
