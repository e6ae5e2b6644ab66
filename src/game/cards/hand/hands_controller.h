#pragma once

#include <deque>

#include "game/cards/card.h"
#include "game/cards/card_overrides.h"
#include "game/match/match_hold.h"

namespace gemward {

class SimpleObjectPooling;

// One side's hand, and the stage on which that side's cards are shown on their way elsewhere.
//
// A card joins the hand, or the graveyard if the hand is full, inside the call that adds it, so that both
// clients agree whatever their timing. Only the showing waits its turn, and it holds the match meanwhile.
class HandsController : public Component {
 public:
  using CardAction = std::function<void(Ref<Card>)>;

  // Raised when a hand has nothing left to show.
  static inline PerApp<Event<Ref<HandsController>>> OnAllCardAdded;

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
  void ReviewDeckCard(CardDataPtr data, float reviewTime, CardAction onReview);
  // The callback gets the place where the card turned into a gem.
  void DrawCardAndTurnToMana(CardDataPtr data, std::function<void(Vec3)> callback);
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
  // These give -1 for none. A card id also finds the card's gold or plain twin.
  int GetRandomCardUniqueId() const;
  int GetSpecificCardUniqueId(const std::string& cardId, bool isRandom) const;

  void SetAllCardsInteraction(bool allowPreview, bool allowDrag, bool allowClick);
  void CheckAllCardCanSummon(int currentMana);
  void TurnOffAllCardHighlight();

  bool isMine = false;
  int maxCard = 0;
  // Replaces the discard effect until the discards now waiting have been shown.
  Template overrideCardDiscardVFX;

 private:
  enum class QueueType { Draw, Review, Shield, XZone, Position, Mana, Discard };

  // A card that waits to be shown.
  struct QueueActionInfo {
    QueueType queueType;
    CardDataPtr cardData;
    Ref<Card> card;
    // False for a card that is only passing, or that burns.
    bool joinsHand = false;
    Vec3 position{0};
    Template overrideVfxPrefab;
    float reviewTime = 0;
    CardAction onReview;
    Action onFitCardBegin;
    Action onFitCardFinish;
    MatchHold hold;
  };

  // Where a card lies in the fan.
  struct Slot {
    Vec3 position;
    float angle;
  };

  Ref<Card> TakeFromPool(CardDataPtr data, bool isCovered);
  void ReturnToPool(Card& card);
  Ref<Card> Join(CardDataPtr data, int uniqueId);
  // Gives the card if the hand has room for it.
  Ref<Card> Admit(QueueActionInfo info, int uniqueId);
  void AddQueueAction(QueueActionInfo info);

  Slot SlotOf(int index, int count) const;
  void FitCardSetup(bool haveAnim);
  Routine FitCards();

  Ref<Node> cardHolder_;
  Ref<SimpleObjectPooling> cardPool_;
  std::vector<Ref<Card>> cards_;
  std::deque<QueueActionInfo> queuingActionInfoList_;
  RoutineHandle presenter_;
  RoutineHandle fitting_;
};

}  // namespace gemward
