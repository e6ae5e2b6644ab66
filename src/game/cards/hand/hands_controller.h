#pragma once

#include <deque>

#include "game/cards/card.h"
#include "game/cards/card_overrides.h"
#include "game/cards/deck/deck_position.h"
#include "game/match/match_hold.h"

namespace gemward {

class DeckStack;
class SimpleObjectPooling;

// One side's hand, and the stage on which that side's cards are shown on their way elsewhere.
//
// A card joins the hand, or the graveyard if the hand is full, inside the call that adds it, so that both
// clients agree whatever their timing. Only the showing waits its turn, and it holds the match meanwhile.
class HandsController : public Component {
 public:
  using CardAction = std::function<void(Ref<Card>)>;

  void Describe(Binder& binder) override;
  Side side() const { return SideOf(isMine); }

  // Arrivals.

  // Deals a whole hand at once.
  void InitHandCards(const std::vector<CardDataPtr>& listCardData, const std::vector<int>& uniqueIdList,
                     const Action& onAllFitCardFinish = {});
  void AddCardFromDraw(CardDataPtr data, int uniqueId);
  void AddCardFromShield(CardDataPtr data, int uniqueId, bool isShieldExplode);
  // Out of nowhere, with the hand's own effect unless another is given.
  void AddCardFromXZone(CardDataPtr data, int uniqueId, CardOverrides overrides = {},
                        Template overrideCardGenVfxPrefab = {});
  // The callbacks run as the card leaves that place and once it has settled, also if it burns.
  void AddCardFromPosition(CardDataPtr data, int uniqueId, Vec3 worldPosition, Action onFitCardBegin = {},
                           Action onFitCardFinish = {});
  // Shows it to both players first. `onReview` gets it at the review spot, unless it burns.
  void ReviewDeckCardAndPutToHand(CardDataPtr data, int uniqueId, float reviewTime, CardAction onReview);
  // Whether nothing is being shown or laid out.
  bool CheckCardQueueIsEmpty() const { return presenter_.IsDone() && fitting_.IsDone(); }

  // Cards that pass by. These only show what the caller has done.

  void DestroyExtraCard(CardDataPtr data);
  void DestroyExtraCardFromShield(CardDataPtr data);
  void ReviewDeckCard(CardDataPtr data, DeckPosition placeAt, float reviewTime, CardAction onReview);
  // The card flies on into the side's oldest hidden gem.
  void DrawCardAndTurnToMana(CardDataPtr data);
  // Also queues the card's skills that a discard sets off.
  void DrawCardAndDiscard(CardDataPtr data);

  // The opponent's plays. Each holds the match until its callback has run.

  // Takes the card out of the hand itself.
  void ShowCardAndMoveToManaZone(Ref<Card> card, Action callback);
  // These two leave the card for the caller to remove.
  void ShowCardAndTurnToToken(Ref<Card> card, float targetX, Action callback);
  void ShowMagicCard(Ref<Card> card, Action callback);

  // Removals. The card goes back to the pool, where it can be read until the next one is added or shown.

  void RemoveCard(Ref<Card> card);
  void RemoveCard(int cardUniqueId) { RemoveCard(GetCardInHandByUniqueId(cardUniqueId)); }
  // Also drops whatever is being shown.
  void RemoveAllCards();
  // Makes it another card at once, with the same id and place, behind a flash.
  void ExchangeCard(int cardUniqueId, CardDataPtr newCardData);

  // Queries, all in hand order.

  const std::vector<Ref<Card>>& cards() const { return cards_; }
  // A copy, so the hand may change while it is walked.
  std::vector<Ref<Card>> GetAllCard() const { return cards_; }
  int totalCard() const { return static_cast<int>(cards_.size()); }
  std::vector<CardDataPtr> GetAllCardData() const;
  std::vector<std::string> GetAllCardId() const;
  bool IsContainCard(const Ref<Card>& card) const;
  Ref<Card> GetCardInHandByUniqueId(int uniqueId) const;
  // -1 for none.
  int GetRandomCardUniqueId() const;

  void SetAllCardsInteraction(bool allowPreview, bool allowDrag, bool allowClick);
  void CheckAllCardCanSummon(int currentMana);
  void TurnOffAllCardHighlight();

  bool isMine = false;
  // Replaces the discard effect until the discards now waiting have been shown.
  Template overrideCardDiscardVFX;

 private:
  // How a card comes onto the stage, and where it goes from there.
  enum class Entrance { Deck, Review, Shield, XZone, Position };
  enum class Exit { Hand, Burn, DeckTop, DeckBottom, Mana, Discard, DiscardWithTrigger };

  // A card that waits to be shown.
  struct QueueActionInfo {
    CardDataPtr cardData;
    Entrance entrance = Entrance::Deck;
    Exit exit = Exit::Hand;
    Vec3 position{0};
    Template overrideVfxPrefab;
    float reviewTime = 0;
    CardAction onReview;
    Action onFitCardBegin;
    Action onFitCardFinish;
    // Only a card of the hand has its object before its turn comes.
    Ref<Card> card;
    MatchHold hold;
  };

  // Where a card lies in the fan.
  struct Slot {
    Vec3 position;
    float angle;
  };

  void Start() override;

  // What the hand holds (hands_controller.cpp).
  Ref<Card> TakeFromPool(CardDataPtr data, bool isCovered);
  void ReturnToPool(Card& card);
  Ref<Card> Join(CardDataPtr data, int uniqueId);
  void Admit(QueueActionInfo info, int uniqueId, CardOverrides overrides = {}, bool isShieldExplode = false);
  void GiveAurasTo(Card& card) const;
  void QueueSkills(const CardData& data, TriggerType trigger, Ref<Node> source) const;
  void TakeOut(const Ref<Card>& card);

  // The fan (layout.cpp).
  Slot SlotOf(int index, int count) const;
  void FitCardSetup(bool haveAnim);
  void Settle(Card& card);

  // The stage (stage.cpp).
  void AddQueueAction(QueueActionInfo info);
  Routine RunQueuedActions();
  Routine Enter(QueueActionInfo info);
  Routine EnterFromDeck(Ref<Card> card, Exit exit);
  Routine EnterForReview(Ref<Card> card, float reviewTime, CardAction onReview);
  Routine EnterFromShield(Ref<Card> card);
  Routine Materialise(Ref<Card> card, Vec3 position, Template effect);
  Routine Leave(Ref<Card> card, Entrance entrance, Exit exit);
  // At the show spot's pose, at that part of its scale.
  Routine Reveal(Ref<Card> card, Vec3 position, float scale, float seconds);
  Routine ShowPlayedCard(Ref<Card> card, Vec3 position, Action callback);
  Routine ShowChargedCard(Ref<Card> card, Action callback);
  Tween FlyTo(Card& card, Vec3 position, const Node& pose, float seconds) const;

  Ref<Node> cardHolder_;  // the opponent's is turned over, so that its cards show their backs
  Ref<SimpleObjectPooling> cardPool_;
  Ref<DeckStack> deckStack_;
  // Each has the place, turn and size of a card that is shown there.
  Ref<Node> showCardPosition_;
  Ref<Node> drawCardPosition_;
  Ref<Node> reviewDeckCardTrans_;
  float gapOfEachCard_ = 0;
  float LeftestCardX_ = 0;
  float HandCardAreaLength_ = 0;
  float maxCardRotation_ = 0;
  float handCardScale_ = 1;
  float timeToTravelInHand_ = 0;
  Template cardShatter_;
  Template cardDiscardVFX_;
  Template cardDiscardTriggerVFX_;
  Template cardToTokenVFX_;
  Template genCardVFX_;

  std::vector<Ref<Card>> cards_;
  // The first is being shown.
  std::deque<QueueActionInfo> queuingActionInfoList_;
  RoutineHandle presenter_;
  Tween fitting_;
};

}  // namespace gemward
