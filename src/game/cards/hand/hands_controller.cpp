/*
 * Keeps the list of cards in one side's hand and turns every arrival, pass-by and removal into a
 * change of that list, a queued showing, or both. Arrivals that are shown go through Admit, which
 * either joins the card to the hand or marks it to burn, then queues it for the presenter. Cards
 * that merely pass by are queued without joining. The list changes inside the call, while a card's
 * object may stay inactive or out of the fan until its showing settles it. Card objects come from
 * a pool and go back through ReturnToPool.
 */
#include "game/cards/hand/hands_controller.h"

#include "engine/assets/binder.h"
#include "engine/core/random.h"
#include "game/board/board.h"
#include "game/board/pawn.h"
#include "game/cards/card_search.h"
#include "game/cards/deck/deck_stack.h"
#include "game/data/config/game_config_data.h"
#include "game/data/util/simple_object_pooling.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/player_info.h"
#include "game/skills/action_manager.h"
#include "game/skills/skill_manager.h"

namespace gemward {
namespace {

// The flash and the hold on the match share this length.
constexpr float kExchangeSeconds = 1;

}  // namespace

REGISTER_TYPE(HandsController);

void HandsController::Describe(Binder& binder) {
  FIELDS(isMine, cardHolder_, cardPool_, deckStack_, showCardPosition_, drawCardPosition_,
         reviewDeckCardTrans_, gapOfEachCard_, LeftestCardX_, HandCardAreaLength_, maxCardRotation_,
         handCardScale_, timeToTravelInHand_, cardShatter_, cardDiscardVFX_, cardDiscardTriggerVFX_,
         cardToTokenVFX_, genCardVFX_);
}

void HandsController::Start() {
  if (!isMine && GameConfigData::Get().isDebugCard) cardHolder_->localEulerAngles = {0, 0, 180};
}

// Takes an object for a card that starts on the stage. It is out of the fan, so layout passes skip
// it until Settle clears that flag.
Ref<Card> HandsController::TakeFromPool(CardDataPtr data, bool isCovered) {
  Node& object = cardPool_->GetObject();
  object.SetParent(cardHolder_);
  Ref<Card> card = object.Get<Card>();
  card->InitForSide(std::move(data), side(), isCovered);
  card->handsController = this;
  card->isOutOfFan = true;
  card->SetupSortOrder(Card::kShownOrder);
  return card;
}

void HandsController::ReturnToPool(Card& card) {
  card.ResetCard();
  card.node().SetActive(false);
  // It stays where it was, for the effects that start from the card.
  const Vec3 position = card.node().position();
  cardPool_->ReturnObject(card.node(), false);
  card.node().SetPosition(position);
}

// Makes the card count as part of the hand at once, although no layout places it yet.
Ref<Card> HandsController::Join(CardDataPtr data, int uniqueId) {
  Ref<Card> card = TakeFromPool(std::move(data), !isMine);
  card->SetCardUniqueId(uniqueId);
  cards_.push_back(card);
  return card;
}

// Skips the queue: each card is settled first, since the layout ignores unsettled ones, and the
// callback runs before this returns. There must be an id for every card, or at() throws.
void HandsController::InitHandCards(const std::vector<CardDataPtr>& listCardData,
                                    const std::vector<int>& uniqueIdList, const Action& onAllFitCardFinish) {
  for (size_t i = 0; i < listCardData.size(); ++i) Settle(*Join(listCardData[i], uniqueIdList.at(i)));
  FitCardSetup(false);
  if (onAllFitCardFinish) onAllFitCardFinish();
}

void HandsController::AddCardFromDraw(CardDataPtr data, int uniqueId) { Admit({std::move(data)}, uniqueId); }

void HandsController::AddCardFromShield(CardDataPtr data, int uniqueId, bool isShieldExplode) {
  Admit({std::move(data), Entrance::Shield}, uniqueId, {}, isShieldExplode);
}

void HandsController::AddCardFromXZone(CardDataPtr data, int uniqueId, CardOverrides overrides,
                                       Template overrideCardGenVfxPrefab) {
  Admit({.cardData = std::move(data),
         .entrance = Entrance::XZone,
         .overrideVfxPrefab = std::move(overrideCardGenVfxPrefab)},
        uniqueId, overrides);
}

void HandsController::AddCardFromPosition(CardDataPtr data, int uniqueId, Vec3 worldPosition,
                                          Action onFitCardBegin, Action onFitCardFinish) {
  Admit({.cardData = std::move(data),
         .entrance = Entrance::Position,
         .position = worldPosition,
         .onFitCardBegin = std::move(onFitCardBegin),
         .onFitCardFinish = std::move(onFitCardFinish)},
        uniqueId);
}

void HandsController::ReviewDeckCardAndPutToHand(CardDataPtr data, int uniqueId, float reviewTime,
                                                 CardAction onReview) {
  Admit({.cardData = std::move(data),
         .entrance = Entrance::Review,
         .reviewTime = reviewTime,
         .onReview = std::move(onReview)},
        uniqueId);
}

// The common path of the arrivals that are shown. Whether the card fits is decided here and not
// when its turn comes, so cards still waiting to be shown already count. With a limit of 10, a
// card that finds 9 joins and one that finds 10 burns.
void HandsController::Admit(QueueActionInfo info, int uniqueId, CardOverrides overrides,
                            bool isShieldExplode) {
  if (totalCard() >= GameConfigData::Get().maxHandCardCount) {
    GameSceneMgr::instance->info(side()).AddToGraveyardIdList(info.cardData->cardId);
    info.exit = Exit::Burn;
    // A burnt card enters as a plain draw, so the review callback is never called for it.
    if (info.entrance == Entrance::Review) info.entrance = Entrance::Deck;
    const bool fromDeck = info.entrance == Entrance::Deck;
    // Kept because info is moved into the queue before the skills are read.
    const CardDataPtr data = info.cardData;
    AddQueueAction(std::move(info));
    // A card burnt on its way from the deck has gone straight to the graveyard, which is what its discard
    // skills wait for; they queue behind the burn, as after a mill.
    if (fromDeck) QueueSkills(*data, TriggerType::DeckDiscard_ThatCard, nullptr);
    return;
  }
  // Storing the object in the entry makes the presenter show this very card instead of taking
  // another from the pool.
  const Ref<Card> card = info.card = Join(info.cardData, uniqueId);
  const auto [attack, health, cost] = overrides;
  if (attack != Card::kUnchanged && health != Card::kUnchanged && cost != Card::kUnchanged) {
    card->SetStats(attack, health, cost);
  }
  GiveAurasTo(*card);
  // Hidden until the presenter reaches it.
  card->node().SetActive(false);
  AddQueueAction(std::move(info));
  // The skill's action waits behind this one, and so for the card to settle.
  if (isShieldExplode) QueueSkills(*card->myCardData, TriggerType::ShieldTrigger, card->node());
}

// Gives a newly joined card the buffs of pawns already on the board. Both ends are recorded: the
// pawn lists the card as a target, and the card holds a status that names the pawn as its source.
void HandsController::GiveAurasTo(Card& card) const {
  for (const Ref<Pawn>& pawn : Board::instance->GetSourceOfCardStatus(side())) {
    const auto& skills = pawn->GetCardData()->skillList;
    const auto aura = std::ranges::find(skills, SkillAction::SustainCardBuffAll, &SkillData::action);
    // Only a pawn's first such skill is looked at. If its condition fails for this card, the pawn
    // gives nothing.
    if (aura == skills.end() || !SkillManager::IsTargetConditionFullfill(**aura, card.node())) continue;
    // Each card gets its own copy, since source is written into it.
    const CardStatusPtr buff = pawn->buffCardContent->GetACopy();
    buff->source = pawn->node();
    buff->sourceId = pawn->buffCardContent->sourceId;
    pawn->buffTargetCardList.emplace_back(card.node());
    card.AddCardStatus(buff);
  }
}

// Queues the skills of a card that match the trigger, in list order. Only the acting client does
// so; on another the call has no effect.
void HandsController::QueueSkills(const CardData& data, TriggerType trigger, Ref<Node> source) const {
  if (!GameSceneMgr::instance->IsActingClient()) return;
  for (const SkillDataPtr& skill : data.skillList) {
    if (skill->triggerType != trigger) continue;
    ActionManager::instance->OnAction({.type = ActionManager::SkillActionOf(side()),
                                       .cardId = data.cardId,
                                       .skillData = skill,
                                       .source = source});
    // A card gets one discount, however many such skills it has.
    if (trigger == TriggerType::ShieldTrigger) return;
  }
}

void HandsController::DestroyExtraCard(CardDataPtr data) {
  AddQueueAction({std::move(data), Entrance::Deck, Exit::Burn});
}

void HandsController::DestroyExtraCardFromShield(CardDataPtr data) {
  AddQueueAction({std::move(data), Entrance::Shield, Exit::Burn});
}

void HandsController::ReviewDeckCard(CardDataPtr data, DeckPosition placeAt, float reviewTime,
                                     CardAction onReview) {
  AddQueueAction({.cardData = std::move(data),
                  .entrance = Entrance::Review,
                  .exit = placeAt == DeckPosition::Top ? Exit::DeckTop : Exit::DeckBottom,
                  .reviewTime = reviewTime,
                  .onReview = std::move(onReview)});
}

void HandsController::DrawCardAndTurnToMana(CardDataPtr data) {
  AddQueueAction({std::move(data), Entrance::Deck, Exit::Mana});
}

void HandsController::DrawCardAndDiscard(CardDataPtr data) {
  const bool hasTrigger = data->ContainSkillTriggerType(TriggerType::DeckDiscard_ThatCard);
  // The data is copied into the entry, not moved, because the next line still reads it. The
  // showing is queued first, so the skills come behind it.
  AddQueueAction({data, Entrance::Deck, hasTrigger ? Exit::DiscardWithTrigger : Exit::Discard});
  QueueSkills(*data, TriggerType::DeckDiscard_ThatCard, nullptr);
}

// Erases before the layout, so that the remaining cards close the gap.
void HandsController::TakeOut(const Ref<Card>& card) {
  std::erase(cards_, card);
  FitCardSetup(true);
}

// A card that is not in the hand is ignored. That covers null too, which the overload taking an id
// passes on when it finds no card.
void HandsController::RemoveCard(Ref<Card> card) {
  if (!IsContainCard(card)) return;
  TakeOut(card);
  // One that has yet to be shown arriving goes back to the pool after that.
  if (std::ranges::count(queuingActionInfoList_, card, &QueueActionInfo::card) == 0) ReturnToPool(*card);
}

// The routines stop first, so that none goes on with a card that is being pooled. Callbacks of the
// dropped entries do not run.
void HandsController::RemoveAllCards() {
  StopAllRoutines();
  fitting_.Kill();
  // The queue must be empty here, since AddQueueAction starts a presenter only for the first
  // entry.
  queuingActionInfoList_.clear();
  cards_.clear();
  // Walks the holder and not the hand, which also catches cards that were only passing by, as
  // TakeFromPool puts them all under it.
  for (const Ref<Node>& child : cardHolder_->children()) ReturnToPool(*child->Get<Card>());
}

// The id must belong to a card in the hand, for the lookup's result is used unchecked. The object
// is reused, so references to it stay good.
void HandsController::ExchangeCard(int cardUniqueId, CardDataPtr newCardData) {
  const Ref<Card> card = GetCardInHandByUniqueId(cardUniqueId);
  // A card still waiting for its turn must stay hidden after the change, so its state is noted
  // here and restored below.
  const bool isShowing = card->node().activeSelf();
  while (!card->cardStatusList.empty()) card->RemoveCardStatusById(card->cardStatusList.front()->sourceId);
  card->InitForSide(std::move(newCardData), side(), !isMine);
  card->SetCardUniqueId(cardUniqueId);
  card->node().SetActive(isShowing);
  // Only a card already in the fan gets its interaction back here. One on its way is settled when
  // it arrives.
  if (!card->isOutOfFan) Settle(*card);
  card->Flash(kExchangeSeconds);
  StartRoutine(MatchHold::For(kExchangeSeconds));
}

std::vector<CardDataPtr> HandsController::GetAllCardData() const {
  std::vector<CardDataPtr> definitions;
  definitions.reserve(cards_.size());
  for (const Ref<Card>& card : cards_) definitions.push_back(card->myCardData);
  return definitions;
}

std::vector<std::string> HandsController::GetAllCardId() const {
  std::vector<std::string> ids;
  ids.reserve(cards_.size());
  for (const Ref<Card>& card : cards_) ids.push_back(card->myCardData->cardId);
  return ids;
}

bool HandsController::IsContainCard(const Ref<Card>& card) const {
  return std::ranges::count(cards_, card) > 0;
}

Ref<Card> HandsController::GetCardInHandByUniqueId(int uniqueId) const {
  // Gives null for an unknown id.
  const auto found = std::ranges::find(cards_, uniqueId, &Card::cardUniqueId);
  return found == cards_.end() ? nullptr : *found;
}

int HandsController::GetRandomCardUniqueId() const {
  // An empty hand draws no random number.
  return cards_.empty() ? -1 : Random::Rules().Pick(cards_)->cardUniqueId();
}

void HandsController::SetAllCardsInteraction(bool allowPreview, bool allowDrag, bool allowClick) {
  for (const Ref<Card>& card : cards_) card->SetInteraction(allowPreview, allowDrag, allowClick);
}

void HandsController::CheckAllCardCanSummon(int currentMana) {
  for (const Ref<Card>& card : cards_) card->CheckCanSummon(currentMana);
}

void HandsController::TurnOffAllCardHighlight() {
  for (const Ref<Card>& card : cards_) {
    // Cleared first, so that the reset runs with the flag already off.
    card->isSummonable = false;
    card->ResetHighlightState();
  }
}

}  // namespace gemward
