#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "game/data/config/highlight_state.h"

namespace gemward {

class BattleButton;
class Card;
class Creature;
class DimSelectingPanel;
class Pawn;
class PawnActiveSkillButton;
class PlayerStatusPopup;
class TargetingLine;
struct InputEventData;

// Turns the local player's gestures into plays, and lights up what each of them can reach.
class PlayerController : public Component {
 public:
  // Who owns the gestures. Under PanelPreview the battle can be looked at, but nothing can be dragged.
  // Whatever covers the battle with a canvas that takes the pointer needs no layer.
  enum class InputLayer { BattleGround, Panel, PanelPreview, Other };

  void Describe(Binder& binder) override;

  InputLayer inputLayer() const { return inputLayer_; }
  // Once the match has ended it stays Other.
  void SetInputLayer(InputLayer layer);

  // Forgets the gesture, and lights up what can be used.
  void ReadyForInput();
  // Returns a hand card that is being dragged.
  void ForceUndragSelectedHandCard();
  // Gives up whatever the player was in the middle of.
  void OnRecover();
  // The same, and no pawn stays lit.
  void OnEndTurn();

  // What a press has landed on, if anything. Whatever is open beside the battle closes on this.
  Event<Ref<Node>> onPressed;

  Ref<DimSelectingPanel> dimSelectingPanel;
  Ref<PawnActiveSkillButton> activeSkillButton() const { return pawnActiveSkillButton_; }

 private:
  // Gestures (player_controller.cpp).
  void Start() override;
  bool TakesPresses() const;
  bool TakesDrags() const { return inputLayer_ == InputLayer::BattleGround; }
  // Whether the player may make a move now.
  bool CanPlay() const;
  void OnPress(const InputEventData& input);
  void OnRelease(const InputEventData& input);
  void OnClick(const InputEventData& input);
  void OnLongPress(const InputEventData& input);
  void OnDragBegin(const InputEventData& input);
  void OnDrag(const InputEventData& input);
  void OnDragEnd(const InputEventData& input);
  void HideOtherHighlights();
  void OfferTargets(const std::vector<Ref<Creature>>& creatures, CreatureHighlightState highlight);
  void WithdrawTargets();

  // Attacks (attack_gesture.cpp).
  void BeginAttackDrag();
  Ref<Creature> AimedCreature(const InputEventData& input) const;
  void DragAttack(const InputEventData& input);
  bool IsBehindBlocker(const InputEventData& input) const;
  void EndAttackDrag(const InputEventData& input);
  void StopAiming();

  // Hand cards (card_gesture.cpp).
  void LiftCard();
  void PreviewCard();
  void DragCard(const InputEventData& input);
  void SlideAlongHand(const InputEventData& input);
  void ShowWhereCardWouldGo(const InputEventData& input);
  bool IsOverOpenManaZone(const InputEventData& input) const;
  bool IsOverManaZone(const InputEventData& input) const;
  bool IsRefusedOverManaZone(const InputEventData& input) const;
  bool IsReadyToPlay(const Card& card) const;
  void DropCard(const InputEventData& input);
  void ClearDropHints();
  void ChooseTargetsAndUse(Ref<Card> card);
  void UseCard(Card& card, const std::vector<Ref<Node>>& targets);

  Ref<TargetingLine> targetingLine_;
  Ref<PawnActiveSkillButton> pawnActiveSkillButton_;
  Ref<Node> dragCardHighlight_;
  // Says why an attack was turned down.
  Ref<PlayerStatusPopup> attackNote_;

  InputLayer inputLayer_ = InputLayer::Other;
  // What the present press began on: at most one of these.
  Ref<Card> selectedCard_;
  Ref<Pawn> selectedPawn_;
  // A long press on it opens the emote wheel.
  bool isOwnChampionPressed_ = false;
  Ref<BattleButton> selectedButton_;
  bool isAimingForAttack_ = false;
  std::vector<Ref<Creature>> targetableCreatureList_;
};

}  // namespace gemward
