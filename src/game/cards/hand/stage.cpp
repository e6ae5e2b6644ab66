/*
 * Shows cards on their way through the hand's stage. AddQueueAction appends an entry and starts
 * the presenter if none is at work; the presenter then takes entries one at a time through Enter,
 * which brings the card on, and Leave, which sends it to its exit. An entry leaves the queue only
 * after its showing and callbacks are over. Played and charged cards bypass the queue: each runs
 * in its own routine and shares Reveal.
 */
#include "game/board/champion.h"
#include "game/cards/deck/deck_stack.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/mana/mana_zone.h"
#include "game/ui/effects/vfx_manager.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

constexpr float kDrawSeconds = 0.35f;
constexpr float kReviewSeconds = 0.5f;
constexpr float kReviewReturnSeconds = 0.6f;
constexpr float kShieldGlowSeconds = 0.5f;
constexpr float kShieldFlightSeconds = 0.4f;
constexpr float kShieldRestSeconds = 0.6f;
constexpr float kGrowSeconds = 0.5f;
constexpr float kGrownRestSeconds = 0.4f;
constexpr float kAfterDiscardSeconds = 0.3f;
constexpr float kRevealSeconds = 0.25f;
constexpr float kPlayedRestSeconds = 0.8f;
constexpr float kChargedRestSeconds = 0.4f;
constexpr float kChargeFlightSeconds = 0.25f;
// A card charged as mana is shown this far of the way from the vortex to the show spot, at this part of the
// show scale.
constexpr float kChargedSpotWay = 0.34f;
constexpr float kChargedScale = 0.55f;
// Longer than any of the hand's effects.
constexpr float kEffectSeconds = 3;

void Play(std::string_view sound) { SoundManager::instance->PlaySFX(sound); }

void Spawn(const Template& effect, Vec3 position) { Instantiate(effect, position).Destroy(kEffectSeconds); }

// Starts a card at no size, for the entrances that grow it into view.
void Appear(Node& card, Vec3 position, Vec3 angles) {
  card.SetPosition(position);
  card.SetEulerAngles(angles);
  card.localScale = Vec3(0);
}

}  // namespace

void HandsController::AddQueueAction(QueueActionInfo info) {
  queuingActionInfoList_.push_back(std::move(info));
  // The entry being shown stays in the queue, so a size of one means that no presenter is running.
  if (queuingActionInfoList_.size() == 1) presenter_ = StartRoutine(RunQueuedActions());
}

Routine HandsController::RunQueuedActions() {
  while (!queuingActionInfoList_.empty()) {
    // A copy, so that the entry in the queue still names its card for RemoveCard while this runs.
    QueueActionInfo info = queuingActionInfoList_.front();
    // Cards that pass by get their object only now.
    if (!info.card) info.card = TakeFromPool(info.cardData, !isMine);
    info.card->node().SetActive(true);
    co_await Enter(info);
    if (info.onFitCardBegin) info.onFitCardBegin();
    co_await Leave(info.card, info.entrance, info.exit);
    // Pools cards that passed by and those removed from the hand while they waited.
    if (!IsContainCard(info.card)) ReturnToPool(*info.card);
    if (info.onFitCardFinish) info.onFitCardFinish();
    // Popped after the callback, so that anything the callback queues is picked up by this loop
    // and does not start a second presenter.
    queuingActionInfoList_.pop_front();
  }
  // Reached once the queue has run dry, so one override serves every plain discard waiting in it.
  overrideCardDiscardVFX = nullptr;
}

Routine HandsController::Enter(QueueActionInfo info) {
  switch (info.entrance) {
    case Entrance::Deck: return EnterFromDeck(info.card, info.exit);
    case Entrance::Review: return EnterForReview(info.card, info.reviewTime, info.onReview);
    case Entrance::Shield: return EnterFromShield(info.card);
    case Entrance::XZone:
      return Materialise(info.card, showCardPosition_->position(),
                         info.overrideVfxPrefab ? info.overrideVfxPrefab : genCardVFX_);
    case Entrance::Position: Play("drawCard"); return Materialise(info.card, info.position, genCardVFX_);
  }
  throw std::logic_error("no such entrance");
}

Routine HandsController::EnterFromDeck(Ref<Card> card, Exit exit) {
  // Leaves the card at the deck, from where the layout in Leave carries the opponent's card to its
  // slot.
  deckStack_->PutOnTop(card->node());
  // The opponent's draw goes straight into the hand, unseen.
  if (exit == Exit::Hand && !isMine) co_return;
  Play("drawCard1");
  card->ShowCardFace();
  co_await FlyTo(*card, drawCardPosition_->position(), *drawCardPosition_, kDrawSeconds);
  // Other exits play their own clip in Leave.
  if (exit == Exit::Hand) co_await card->PlayDrawAnimation("Draw");
}

Routine HandsController::EnterForReview(Ref<Card> card, float reviewTime, CardAction onReview) {
  Play("drawCard1");
  deckStack_->PutOnTop(card->node());
  card->ShowCardFace();
  co_await FlyTo(*card, reviewDeckCardTrans_->position(), *reviewDeckCardTrans_, kReviewSeconds);
  // Called at the review spot before the wait, so that what it does falls within the review time.
  if (onReview) onReview(card);
  co_await Seconds(reviewTime);
}

Routine HandsController::EnterFromShield(Ref<Card> card) {
  const Vec3 shield = GameSceneMgr::instance->champion(side()).node().position();
  Appear(card->node(), shield, cardHolder_->eulerAngles());
  // The pause is for the glow; if no effect was spawned, the flight starts at once.
  if (VFXManager::instance->SpawnVfxAtPosition("vfx_Cardgen", shield)) {
    Play("cardGen");
    co_await Seconds(kShieldGlowSeconds);
  }
  // Not awaited: it lasts as long as the move on the next line.
  card->node().ScaleTo(showCardPosition_->localScale, kShieldFlightSeconds);
  co_await card->node().MoveTo(showCardPosition_->position(), kShieldFlightSeconds);
  co_await Seconds(kShieldRestSeconds);
}

Routine HandsController::Materialise(Ref<Card> card, Vec3 position, Template effect) {
  Appear(card->node(), position, cardHolder_->eulerAngles());
  Spawn(effect, position);
  Play("cardGen");
  // Covers the growth and the rest after it, 0.9 seconds together.
  card->Flash(kGrowSeconds + kGrownRestSeconds);
  co_await card->node().ScaleTo(showCardPosition_->localScale, kGrowSeconds).Ease(Ease::OutBack);
  co_await Seconds(kGrownRestSeconds);
}

Routine HandsController::Leave(Ref<Card> card, Entrance entrance, Exit exit) {
  switch (exit) {
    case Exit::Hand:
      if (entrance == Entrance::Deck) Play("drawCard2");
      // Must precede the layout, which skips cards that are out of the fan.
      Settle(*card);
      FitCardSetup(true);
      // Looks at the member each time, so if another pass replaces this one, the wait lasts until
      // the newer one is done.
      co_await Until([this] { return fitting_.IsDone(); });
      break;
    case Exit::Burn:
      co_await card->PlayDrawAnimation("Destroy");
      // Given no lifetime here, as CardShatter destroys its own node.
      Instantiate(cardShatter_, card->node().position());
      Play("shieldBreak");
      break;
    case Exit::DeckTop:
    case Exit::DeckBottom:
      // Lowered before the flight, so that the card slides in under the deck although it flies to
      // the top card's place.
      if (exit == Exit::DeckBottom) card->SetupSortOrder(deckStack_->GetSortOrder(DeckPosition::Bottom));
      co_await FlyTo(*card, deckStack_->topCard->position(), *deckStack_->topCard, kReviewReturnSeconds);
      break;
    case Exit::Mana: {
      co_await card->PlayDrawAnimation("TurnMana");
      ManaZone& zone = *GameSceneMgr::instance->manazone;
      // Runs on the zone and is not awaited, so the next card can be shown meanwhile. The position
      // is read now, before the card is pooled.
      zone.StartRoutine(zone.GenerateManaEffectFromPosCoroutine(side(), card->node().position()));
      break;
    }
    case Exit::Discard:
    case Exit::DiscardWithTrigger: {
      co_await card->PlayDrawAnimation("Discard");
      // The override replaces the plain effect alone; a discard with a trigger keeps its own.
      const Template& plainEffect = overrideCardDiscardVFX ? overrideCardDiscardVFX : cardDiscardVFX_;
      Spawn(exit == Exit::Discard ? plainEffect : cardDiscardTriggerVFX_, card->node().position());
      Play(exit == Exit::Discard ? "discardCard" : "discardCardTrigger");
      // Holds the match a little longer without delaying the next card in the queue.
      StartRoutine(MatchHold::For(kAfterDiscardSeconds));
      break;
    }
  }
}

// All three tweens last equally long, so awaiting the returned move waits for the whole flight.
Tween HandsController::FlyTo(Card& card, Vec3 position, const Node& pose, float seconds) const {
  card.node().RotateTo(pose.eulerAngles(), seconds);
  card.node().ScaleTo(pose.localScale, seconds);
  return card.node().MoveTo(position, seconds);
}

Routine HandsController::Reveal(Ref<Card> card, Vec3 position, float scale, float seconds) {
  // Keeps layout passes from pulling the card back into the fan while it is shown.
  card->isOutOfFan = true;
  card->ShowCardFace();
  card->SetupSortOrder(Card::kShownOrder);
  Play("drawCard");
  card->node().RotateTo(showCardPosition_->eulerAngles(), kRevealSeconds);
  card->node().ScaleTo(showCardPosition_->localScale * scale, kRevealSeconds);
  card->node().MoveTo(position, kRevealSeconds);
  // Counts the flight as well: a played card takes 0.25 + 0.8 = 1.05 seconds, a charged one 0.65.
  co_await Seconds(kRevealSeconds + seconds);
}

void HandsController::ShowCardAndTurnToToken(Ref<Card> card, float targetX, Action callback) {
  const Vec3 spot = showCardPosition_->position();
  // Only x follows the target; height and depth are those of the show spot.
  StartRoutine(ShowPlayedCard(std::move(card), {targetX, spot.y, spot.z}, std::move(callback)));
}

void HandsController::ShowMagicCard(Ref<Card> card, Action callback) {
  StartRoutine(ShowPlayedCard(std::move(card), showCardPosition_->position(), std::move(callback)));
}

Routine HandsController::ShowPlayedCard(Ref<Card> card, Vec3 position, Action callback) {
  // Lives as long as the routine, hence past the callback.
  const MatchHold hold;
  co_await Reveal(card, position, 1, kPlayedRestSeconds);
  Spawn(cardToTokenVFX_, position);
  // If it is not removed after all, the next layout takes it back.
  card->isOutOfFan = false;
  if (callback) callback();
}

void HandsController::ShowCardAndMoveToManaZone(Ref<Card> card, Action callback) {
  // Leaves the hand inside the call, before anything is shown, so the fan closes while the card is
  // revealed.
  TakeOut(card);
  StartRoutine(ShowChargedCard(std::move(card), std::move(callback)));
}

// It is shown small beside the vortex and goes into it, not over the board as a played card is, and it has
// no notice: the notices beside the board are for the cards that are played.
Routine HandsController::ShowChargedCard(Ref<Card> card, Action callback) {
  const MatchHold hold;
  const Vec3 vortex = GameSceneMgr::instance->manazone->node().position();
  const Vec3 spot = showCardPosition_->position();
  // With the vortex at x 0 and the show spot at x 10, this lies at 3.4. Depth is taken from the
  // show spot below.
  const Vec3 beside = glm::mix(vortex, spot, kChargedSpotWay);
  co_await Reveal(card, {beside.x, beside.y, spot.z}, kChargedScale, kChargedRestSeconds);
  card->node().ScaleTo(0, kChargeFlightSeconds).Ease(Ease::InCubic);
  co_await card->node().MoveTo(vortex, kChargeFlightSeconds);
  // Pooled before the callback, which therefore finds the card already reset.
  ReturnToPool(*card);
  if (callback) callback();
}

}  // namespace gemward
