/*
 * Draws the deck as a top card over a pile and animates cards flying into it. UpdateDeckPosition
 * sets height and draw order from the card count, and GetSortOrder derives a flying card's layer
 * from those orders. FlyCardToDeck borrows a card from the pool, shows it, sends it to the pile
 * and gives it back, with callbacks at the start and the end.
 */
#include "game/cards/deck/deck_stack.h"

#include "engine/assets/binder.h"
#include "engine/widgets/image.h"
#include "engine/widgets/sorting_group.h"
#include "game/cards/card.h"
#include "game/data/util/simple_object_pooling.h"
#include "game/match/match_hold.h"

namespace gemward {
namespace {

// A flying card appears, flashes and flies in this long each, and then rests on the pile.
constexpr float kStepSeconds = 0.3f;
constexpr float kRestSeconds = 0.4f;

SortingGroup& GroupOf(const Node& part) { return *part.Get<SortingGroup>(); }

}  // namespace

REGISTER_TYPE(DeckStack);

void DeckStack::Describe(Binder& binder) {
  FIELDS(isMine, topCard, allCard_, lastCardY_, maxCard_, offsetSortingOrder, cardFlyToPosition_, cardPool_,
         flyingCardScale_, champSkillEffectTrans, champSkillEffectOnCounterTrans);
}

// The full-deck height has to be read before UpdateDeckPosition first moves the top card.
void DeckStack::Awake() { initPosition_ = topCard->localPosition(); }

void DeckStack::SetCardBack(Sprite topCardSprite, Sprite cardStackSprite) {
  topCard->GetInChildren<Image>()->sprite = std::move(topCardSprite);
  allCard_->GetInChildren<Image>()->sprite = std::move(cardStackSprite);
}

void DeckStack::SetSortingLayer(SortingLayer layer) {
  GroupOf(*topCard).layer = GroupOf(*allCard_).layer = layer;
}

void DeckStack::UpdateDeckPosition(int currentCardCount) {
  topCard->SetActive(currentCardCount > 0);
  allCard_->SetActive(currentCardCount > 0);
  if (currentCardCount <= 0) return;
  // The casts keep the fraction, which whole numbers would cut to 0. With a maximum of 20, 10
  // cards give 0.5 and put the top card midway between its two heights. The maximum must not be 0.
  const float fullness = static_cast<float>(currentCardCount) / static_cast<float>(maxCard_);
  topCard->SetLocalPosition({initPosition_.x, Lerp(lastCardY_, initPosition_.y, fullness), initPosition_.z});
  GroupOf(*topCard).order = currentCardCount + offsetSortingOrder;
  GroupOf(*allCard_).order = currentCardCount + offsetSortingOrder - 1;
}

int DeckStack::GetSortOrder(DeckPosition position) const {
  // With the top card at order 15 and the pile at 14, Top gives 16, Bottom 13 and Random 14.
  if (position == DeckPosition::Top) return GroupOf(*topCard).order + 1;
  return GroupOf(*allCard_).order - (position == DeckPosition::Bottom ? 1 : 0);
}

void DeckStack::PutOnTop(Node& card) const {
  card.SetPosition(topCard->position());
  card.SetEulerAngles(topCard->eulerAngles());
  card.localScale = topCard->localScale;
}

Routine DeckStack::FlyCardToDeck(CardDataPtr cardData, bool isCover, Vec3 startPosition, DeckPosition deckPos,
                                 float delay, Action beginCallback, Action finishCallback) {
  // The hold lives as long as the routine, so it covers the delay, the flight and the finish
  // callback.
  const MatchHold hold;
  if (delay > 0) co_await Seconds(delay);
  const Ref<Node> target = deckPos == DeckPosition::Bottom ? cardFlyToPosition_ : topCard;
  const Ref<Node> flyer = cardPool_->GetObject();
  const Ref<Card> card = flyer->Get<Card>();
  card->InitForSide(std::move(cardData), SideOf(isMine), isCover);
  card->SetupSortOrder(Card::kShownOrder);
  flyer->SetPosition(startPosition);
  flyer->localEulerAngles = isCover ? target->eulerAngles() : Vec3(0);
  flyer->localScale = Vec3(0);
  if (beginCallback) beginCallback();

  // The flash spans growing and waiting, 0.6 seconds. With 0.3 for the flight and 0.4 at rest, a
  // card takes about 1.3 seconds after its delay.
  card->Flash(2 * kStepSeconds);
  co_await flyer->ScaleTo(flyingCardScale_, kStepSeconds);
  co_await Seconds(kStepSeconds);
  // Until now the card was drawn at the shown order. Asking for its place only here uses the
  // pile's order after the waits.
  card->SetupSortOrder(GetSortOrder(deckPos));
  // Turning and scaling are not awaited: they run beside the move and last as long.
  flyer->RotateTo(target->eulerAngles(), kStepSeconds);
  flyer->ScaleTo(target->localScale, kStepSeconds);
  co_await flyer->MoveTo(target->position(), kStepSeconds);
  co_await Seconds(kRestSeconds);

  if (finishCallback) finishCallback();
  // The card is reset before it goes back, so the pool does not receive it still set up for this
  // flight.
  card->ResetCard();
  cardPool_->ReturnObject(*flyer, true);
  flyer->SetActive(false);
}

}  // namespace gemward
