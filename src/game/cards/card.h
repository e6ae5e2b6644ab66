#pragma once

#include <optional>

#include "game/cards/base_card.h"
#include "game/data/config/highlight_state.h"
#include "game/match/side.h"

namespace gemward {

class BoxCollider;
class CardStatus;
class Creature;
class HandsController;

// A card in a hand: whose it is, whether it can be played, how it follows the finger, and what skills have
// done to it. The swap panel, the picker and the deck pile borrow it too.
class Card : public BaseCard {
 public:
  using HighlightState = CardHighlightState;
  enum class Stat { All, Attack, Health, Cost };

  // The draw order of a card that is lifted, arriving or being shown.
  static constexpr int kShownOrder = 100;

  void Describe(Binder& binder) override;
  void InitCard(CardDataPtr data, bool isCovered, bool showFlag, int cardBackId) override;
  void ResetCard() override;
  // Sets it up as a card of that side, with that side's card back and no interaction.
  void InitForSide(CardDataPtr data, Side side, bool isCovered);

  int cardUniqueId() const { return cardUniqueId_; }
  void SetCardUniqueId(int id);
  Side side() const { return SideOf(isMine); }

  // Playability.

  // For a card of either side, given that side's usable mana. Only the player's own cards light up.
  void CheckCanSummon(int currentMana);
  // What playing it may target, in the board's order. Nothing when it asks for no creature.
  std::optional<std::vector<Ref<Creature>>> GetSelectableTargetList() const;

  void SetHighlightState(HighlightState state);
  void ResetHighlightState();
  // Shows a state without making the present one the previous one.
  void TempSetHighlightState(HighlightState state);
  void ResetTempSetHighlightState() { TempSetHighlightState(preHighlightState); }

  // Under the finger.

  // The card can be hit while any of these is allowed.
  void SetInteraction(bool preview, bool drag, bool click);
  void SelectInHand();
  virtual void UnselectInHand();
  virtual void OnDrag(Vec3 worldPoint);
  // Ends a drag that did not play the card.
  virtual void OnEndDrag();
  virtual void OnClick();
  // One frame's step after a point, leaning into the motion.
  void Follow(Vec3 worldPoint);
  // Makes the present pose the one that the card returns to.
  void RememberHome();
  // Where a targeting line starts.
  Vec3 useCardPos() const;

  // Covers the card with a light that swells and fades.
  Tween Flash(float seconds);
  // Runs until the clip that the trigger starts has called DrawAnimationEnded.
  Routine PlayDrawAnimation(std::string trigger);

  // Numbers and statuses.

  void ChangeHealth(int delta);
  void ChangeAtk(int delta);
  void ChangeMana(int delta);
  // Sets numbers, or leaves those that are kUnchanged; the buffs that pawns sustain stay on top.
  void SetStats(int attack, int health, int cost);
  // Forgets what one-off buffs gave to that number, without changing it.
  void RemoveCardStatsBuff(Stat stat);

  void AddCardStatus(std::shared_ptr<CardStatus> status);
  // For a card whose restored numbers already hold the buff.
  void AddCardStatusForRecover(std::shared_ptr<CardStatus> status);
  // Ends the first status of that source id.
  void RemoveCardStatusById(int sourceId);

  // Makes the card cheaper until ResetShieldTrigger, which does nothing for one that is not discounted.
  void SetHasShieldTrigger(SkillData::ShieldTriggerType type);
  void ResetShieldTrigger();

  int GetInsightVal() const { return insightVal_; }
  void SetInsightVal(int value);
  void ChangeInsightVal(int delta) { SetInsightVal(insightVal_ + delta); }

  Ref<HandsController> handsController;
  bool isMine = false;
  bool isSummonable = false;
  bool hasUseConditionAndIsFullfill = false;
  bool needTargetsBeforeUse = false;
  int needTargetCountBeforeUse = 0;
  HighlightState currHighlightState = HighlightState::None;
  HighlightState preHighlightState = HighlightState::None;

  std::vector<std::shared_ptr<CardStatus>> cardStatusList;
  bool hasShieldTrigger = false;
  int realManaVal = 0;  // the cost behind the discount
  // It came from a broken shield, and its shield trigger has yet to fire.
  bool isShieldExplode = false;

  bool allowPreview = true;
  bool allowDrag = true;
  bool allowClick = false;
  bool isSelected = false;        // toggled by clicks
  bool isSelectedInHand = false;  // lifted
  bool isOnDrag = false;
  bool isCardFollowingTouch = false;
  // A dragged minion, or spell, is in the play zone.
  bool isOnSummonPosition = false;
  bool isOnCastPostion = false;
  // It is arriving or being shown, so the hand's layout leaves it alone.
  bool isOutOfFan = false;

  Vec3 originLocalPos{0};
  Vec3 originEulerAngles{0};
  Vec3 originScale{1};
  int originSortOrder = 0;

  // Heights in the world: a dragged card starts to follow, starts to shrink, and is in the play zone.
  float defaultCardStartFollowY = 0;
  float finalCardStartFollowY = 0;
  float startScaleDownPosY = 0;
  float summonCardPosY = 0;
  float initialDragScale = 1;
  float finalDragScale = 1;

  Ref<BoxCollider> myBoxCollider;

 private:
  bool IsAffordable(int currentMana) const;
  bool HasEvolveTarget() const;
  bool MeetsPlayCondition() const;

  void UpdateCardAccordingToPos(float height);
  void ReturnHome();
  Routine ReturnToOriginalScale();
  void DrawAnimationEnded() { isPlayingDrawAnimation_ = false; }

  void ShowChange(const Text& number, int gain);
  void LeaveSourceOf(const CardStatus& status);

  Ref<Image> overlayLight_;
  Ref<Node> insightVFX_;
  float liftedY_ = 0;  // the height in the world that a lifted card rises to, so that all of it shows
  int cardUniqueId_ = 0;
  int insightVal_ = 0;
  bool isPlayingDrawAnimation_ = false;
  Vec3 velocity_{0};
  RoutineHandle returnToScaleCoroutine_;
};

}  // namespace gemward
