#pragma once

#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "game/data/util/struct_simple_timer.h"

namespace gemward {

class Button;
class CanvasGroup;
class Card;
class Text;
struct InputEventData;

// Lays out the starting hand and lets the player swap cards of it, until it is confirmed or the time is up.
// It destroys itself when it closes.
class SwapCardPanel : public Component {
 public:
  void Describe(Binder& binder) override;

  // Opens it.
  void UpdateCardContent(std::vector<std::string> cardIds);
  // Ignored while a card is flying in.
  void ConfirmResult();
  // Flies its cards onto the local hand, calls back and closes.
  void FinishSwapCard(Action onSetupHandsFinish);

  const std::vector<Ref<Card>>& cloneCards() const { return cloneCards_; }
  bool isChoosing() const { return state_ == State::Choosing; }
  bool isDragging() const { return static_cast<bool>(selectedCard_); }
  int swapCount() const { return swapCardCount_; }
  Node& confirmButton() const;
  Node& replaceIcon() const { return *replaceIcon_; }
  // A tutorial allows the confirmation only when it asks for it.
  void SetCanConfirm(bool canConfirm);

  // Whether cards may be dragged at all, and, unless -1, the one slot whose card may.
  bool canDrag = true;
  int draggableSlot = -1;
  // Without a time limit the player may take as long as they like.
  bool isTimed = true;

 private:
  enum class State { Dealing, Choosing, Confirmed };

  void Update() override;
  Routine Open();
  Tween DrawCardAniSequence(size_t slot, float delay, int deckCountAfter);
  Routine SwapCardSequence(size_t slot);
  Routine SetUpHand(Action onFinish);
  void ClosePanel();
  void SetState(State state);
  void ShowDeckCount(int count);

  Ref<Card> CardAt(const Ref<Node>& node) const;
  bool WouldSwap(const InputEventData& input) const;
  void HidePreview();
  void OnLongPress(const InputEventData& input);
  void OnDragBegin(const InputEventData& input);
  void OnDrag(const InputEventData& input);
  void OnDragEnd(const InputEventData& input);
  void ReturnSelectedCard();

  float timeToSwapCard_ = 30;
  float handSetupDuration_ = 3;
  int maxSwapCardCount_ = 5;
  Template cardTemplate_;
  // The slots lie this far apart around `slots`, which also gives the cards their scale.
  Ref<Node> slots_;
  float slotSpacing_ = 0;
  Ref<CanvasGroup> backdrop_;
  Ref<Button> confirmButton_;
  Ref<Text> confirmBtnText_;
  Ref<Text> swapCardCountText_;
  Ref<Text> deckCountText_;
  Ref<Node> replaceIcon_;
  Ref<Node> replaceIconHighlight_;

  State state_ = State::Dealing;
  std::vector<std::string> cardIdArray_;
  std::vector<Ref<Card>> cloneCards_;
  int swapCardCount_ = 0;
  Ref<Card> selectedCard_;
  Ref<Card> previewingCard_;
  StructSimpleTimer timer_;
  bool isTimeUp_ = false;
  bool canConfirm_ = true;
};

}  // namespace gemward
