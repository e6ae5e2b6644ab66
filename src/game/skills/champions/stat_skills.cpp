/*
 * Implements champion skills that change the numbers or statuses of pawns and hand cards, and two
 * that turn a pawn's nature into a card. GetTargets settles the targets and queues a use, and
 * UseSkill and MoveCards take their targets from that use. Pawns are changed inside the callback
 * given to Strike, while hand cards get their statuses through BuffCards. Random choices go
 * through Random::Rules().
 */
#include <algorithm>
#include <iterator>

#include "engine/assets/binder.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "game/board/board.h"
#include "game/board/pawn.h"
#include "game/cards/card.h"
#include "game/cards/hand/hands_controller.h"
#include "game/data/cards/card_data_manager.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/player_info.h"
#include "game/skills/champions/champion_skills.h"
#include "game/skills/skill_manager.h"
#include "game/skills/statuses/card_status.h"
#include "game/skills/statuses/status.h"

namespace gemward {
namespace {

using Nodes = ChampSkill::Nodes;

bool IsMinion(const Card& card) { return card.myCardData->cardType == CardData::Type::Minion; }

// Returns nodes in hand order, which is the form that uses and target prompts carry; a hand
// without minions gives an empty list.
Nodes MinionCardsOf(Side side) {
  Nodes cards;
  for (const Ref<Card>& card : GameSceneMgr::instance->hand(side).cards()) {
    if (IsMinion(*card)) cards.push_back(card->node());
  }
  return cards;
}

// What the same number of attack and health on a hand card is.
StatusParams CardGain(int attack, int health, int cost = 0) {
  return {{"atk", attack}, {"hp", health}, {"mana", cost}};
}

void BuffCards(const std::vector<Ref<Card>>& cards, const StatusParams& gain) {
  // The id is taken once, outside the loop, so all cards buffed by one use share the same status
  // source.
  const int sourceId = SkillManager::instance->TakeStatusSourceId();
  for (const Ref<Card>& card : cards) card->AddCardStatus(CardStatus::Create(sourceId, nullptr, gain));
}

}  // namespace

REGISTER_TYPE(SwapHealthAndAttackWithConditionSkill);
REGISTER_TYPE(AddLightSealSkill);
REGISTER_TYPE(ReduceHandCostSkill);
REGISTER_TYPE(BuffAllCardValueSkill);
REGISTER_TYPE(BuffPawnValueSkill);
REGISTER_TYPE(DancerSkill);
REGISTER_TYPE(PlagueDoctorSkill);
REGISTER_TYPE(PlagueDoctorSkill_v2);

// ---- Stats and seals

void SwapHealthAndAttackWithConditionSkill::GetTargets() { QueueUse({PawnsOf(opponent())}); }

Routine SwapHealthAndAttackWithConditionSkill::UseSkill(Use use) {
  std::vector<Ref<Pawn>> pawns = use.targets.All<Pawn>();
  // The condition is checked when the skill takes effect, not when the targets are queued. A pawn
  // with 2 attack and 5 health stays in the list; one with 3 and 3, or 4 and 1, is dropped.
  std::erase_if(pawns, [](const Ref<Pawn>& pawn) { return pawn->GetAtk() >= pawn->GetHp(); });
  Nodes nodes;
  for (const Ref<Pawn>& pawn : pawns) nodes.push_back(pawn->node());
  co_await Strike(nodes, [this](Creature& target) {
    // The cast holds because the struck nodes were all collected from pawns above.
    Pawn& pawn = *Ref<Creature>(target).As<Pawn>();
    pawn.SwapStats(ownerId());
    // The swap has already been made while the pawn still carried these statuses; only then are
    // both kinds taken off.
    for (const StatusType type : {StatusType::BuffHealthAtk, StatusType::BuffMaxHealthAtk})
      pawn.RemoveStatusByType(type, /*removeSustain=*/false, /*endEffect=*/false);
  });
}

void AddLightSealSkill::Describe(Binder& binder) {
  ChampSkill::Describe(binder);
  OPTIONAL_FIELDS(allSide, stackCounter, pawnCount);
}

void AddLightSealSkill::GetTargets() {
  PickAndQueue({.candidates = allSide ? AllPawns() : PawnsOf(opponent())});
}

Nodes AddLightSealSkill::DefaultTargets() {
  Nodes candidates = allSide ? AllPawns() : PawnsOf(opponent());
  // Asking for at least as many pawns as there are returns them all. This also keeps the loop
  // below from running out of candidates to draw.
  if (pawnCount >= std::ssize(candidates)) return candidates;
  Nodes taken;
  while (std::ssize(taken) < pawnCount) {
    // Each drawn pawn is erased from the candidates, so none is taken twice: with 5 candidates and
    // pawnCount 2, the second draw is among 4. The node is copied before the erase, which
    // invalidates the iterator. A pawnCount of zero or less takes nobody.
    const auto picked = candidates.begin() + Random::Rules().Index(candidates);
    taken.push_back(*picked);
    candidates.erase(picked);
  }
  return taken;
}

Routine AddLightSealSkill::UseSkill(Use use) {
  constexpr float kSealSeconds = 1;
  // Taken before the strike and captured by value, so every seal of this use carries the same
  // source id.
  const int sourceId = SkillManager::instance->TakeStatusSourceId();
  co_await Strike(use.targets.objects, [this, sourceId](Creature& target) {
    target.AddStatus(
        Status::Create(StatusType::LightSeal, sourceId, nullptr, {{"stackCounter", stackCounter}}));
  });
  co_await Seconds(kSealSeconds);
}

// ---- Hand cards

void ReduceHandCostSkill::Describe(Binder& binder) {
  ChampSkill::Describe(binder);
  OPTIONAL_FIELDS(cost, isMinion, minionRace, isMagic);
}

Nodes ReduceHandCostSkill::GetHands() const {
  Nodes cards;
  for (const Ref<Card>& card : match().hand(side()).cards()) {
    const CardData& data = *card->myCardData;
    // An empty minionRace accepts every race. Otherwise one match is enough, in either of the
    // card's two race slots.
    const bool isRace = minionRace.empty() || std::ranges::find(minionRace, data.race0) != minionRace.end() ||
                        std::ranges::find(minionRace, data.race1) != minionRace.end();
    // The race only matters for minions. With isMinion set, isMagic unset and one race listed,
    // minions of that race pass and every other card is left out.
    if (IsMinion(*card) ? isMinion && isRace : isMagic) cards.push_back(card->node());
  }
  return cards;
}

void ReduceHandCostSkill::GetTargets() {
  // With no fitting card in hand nothing is queued, so the skill is not used at all.
  if (Nodes cards = GetHands(); !cards.empty()) QueueUse({std::move(cards)});
}

Routine ReduceHandCostSkill::UseSkill(Use use) {
  // Attack and health gains are zero, so only the mana entry of the status carries a value.
  BuffCards(use.targets.All<Card>(), CardGain(0, 0, cost));
  co_await Seconds(0.1f);
}

void BuffAllCardValueSkill::Describe(Binder& binder) {
  ChampSkill::Describe(binder);
  OPTIONAL_FIELDS(targetSide, atk, hp);
}

void BuffAllCardValueSkill::GetTargets() {
  Nodes cards;
  // The sides are counted from PlayerSide(), not from the owner of the skill. Any option other
  // than Bot or Player passes both tests and takes in both hands, the player's cards first.
  if (targetSide != SideOption::Bot) cards = MinionCardsOf(PlayerSide());
  if (targetSide != SideOption::Player)
    std::ranges::copy(MinionCardsOf(Other(PlayerSide())), std::back_inserter(cards));
  if (!cards.empty()) QueueUse({std::move(cards)});
}

Routine BuffAllCardValueSkill::UseSkill(Use use) {
  constexpr float kSecondsToRead = 1.5f;
  const std::vector<Ref<Card>> cards = use.targets.All<Card>();
  // Leaves before the sound and the pause if none of the targets can be had as a card any more.
  if (cards.empty()) co_return;
  PlaySound("champ_7_card");
  BuffCards(cards, CardGain(atk, hp));
  co_await Seconds(kSecondsToRead);
}

// ---- One pawn or card

void BuffPawnValueSkill::Describe(Binder& binder) {
  ChampSkill::Describe(binder);
  OPTIONAL_FIELDS(atk, hp, lifetime, inBoard, inHand);
}

// A pick of the hand area is a minion card of the hand at random.
void BuffPawnValueSkill::GetTargets() {
  // A skill that is not the local player's asks nobody: it takes DefaultTargets, and queues
  // nothing if that comes back empty.
  if (!isMine) {
    if (Nodes targets = DefaultTargets(); !targets.empty()) QueueUse({std::move(targets)});
    return;
  }
  const Nodes minionCards = inHand ? MinionCardsOf(side()) : Nodes();
  AskPlayer({.candidates = inBoard ? PawnCandidates() : Nodes(),
             .canChooseHand = inHand,
             .extraNonTargets = minionCards},
            [this](Nodes picked) {
              // A picked creature is a pawn and becomes the target itself. Anything else stands
              // for the hand area, and the card is drawn below.
              if (picked.front()->Get<Creature>()) return QueueUse({{picked.front()}});
              // The hand is read again here instead of using minionCards, because it may have
              // changed while the player was choosing. If no minion card is left, nothing is
              // queued.
              const Nodes cards = MinionCardsOf(side());
              if (!cards.empty()) QueueUse({{Random::Rules().Pick(cards)}});
            });
}

// One of its pawns, unless a card of its hand can be had: then one that no buff has changed and that it could
// still play beside the skill, else any card.
Nodes BuffPawnValueSkill::DefaultTargets() {
  Nodes target;
  // This pawn is only a fallback: it is returned when the hand is not allowed or is empty, and is
  // otherwise replaced by a card.
  if (const Nodes pawns = inBoard ? PawnsOf(side()) : Nodes(); !pawns.empty())
    target = {Random::Rules().Pick(pawns)};
  std::vector<Ref<Card>> cards = inHand ? match().hand(side()).GetAllCard() : std::vector<Ref<Card>>();
  if (cards.empty()) return target;
  const int mana = match().info(side()).GetUsableManaCount();
  // Both numbers must equal the card's original ones, and the mana must pay for card and skill
  // together. With 5 mana and a skill cost of 2, a card that costs 3 is preferred and one that
  // costs 4 is not.
  const auto isPreferred = [this, mana](const Ref<Card>& card) {
    return card->GetCardHPBoundedVal() == card->origCardHPVal &&
           card->GetCardAtkBoundedVal() == card->origCardAtkVal &&
           mana >= card->GetCardManaBoundedVal() + GetSkillCost();
  };
  // Moves the preferred cards to the front and keeps the hand order within both groups. The front
  // is then the first preferred card, or the first card of the hand if none qualifies.
  std::ranges::stable_partition(cards, isPreferred);
  return {cards.front()->node()};
}

Routine BuffPawnValueSkill::UseSkill(Use use) {
  constexpr float kSecondsOnCard = 1.5f;
  constexpr float kSecondsOnPawn = 1;
  // A card takes precedence over a pawn. The lifetime is passed on only in the pawn branch; a
  // card's status gets attack and health alone.
  if (const Ref<Card> card = use.targets.First<Card>()) {
    PlaySound("champ_7_card");
    BuffCards({card}, CardGain(atk, hp));
    co_await Seconds(kSecondsOnCard);
  } else if (const Ref<Pawn> pawn = use.targets.First<Pawn>()) {
    if (revealsPawn_) Reveal(*pawn);
    PlaySound("champ_7_token");
    const int sourceId = SkillManager::instance->TakeStatusSourceId();
    co_await Strike({pawn->node()}, [this, sourceId](Creature& target) {
      target.AddStatus(Status::Create(StatusType::BuffHealthAtk, sourceId, nullptr,
                                      {{"hp", hp}, {"atk", atk}, {"lifetime", lifetime}}));
    });
    co_await Seconds(kSecondsOnPawn);
  }
}

// Sets starting values for the inherited skill. lifetime and inHand are also among the optional
// fields of Describe, while revealsPawn_ can only be set in code.
DancerSkill::DancerSkill() {
  lifetime = 2;
  inHand = true;
  revealsPawn_ = true;
}

// ---- The pool of natures

void PlagueDoctorSkill::Describe(Binder& binder) {
  ChampSkill::Describe(binder);
  OPTIONAL_FIELDS(cardsId);
}

// Returns the first match, so the order of cardsId decides between two cards of one nature. Ids
// without card data are passed over.
std::optional<std::string> PlagueDoctorSkill::CardOfNature(CardData::Nature nature) const {
  for (const std::string& cardId : cardsId) {
    const CardDataPtr card = CardDataManager::instance->GetCardDataById(cardId);
    if (card && card->nature == nature) return cardId;
  }
  return std::nullopt;
}

std::optional<std::string> PlagueDoctorSkill::AnyCard() const {
  std::vector<std::string> known = cardsId;
  // Unknown ids are removed before the draw, so that a pool of 5 with 2 unknown ids gives each of
  // the other 3 an equal chance, and an empty pool is noticed before Pick.
  std::erase_if(known, [](const std::string& id) { return !CardDataManager::instance->GetCardDataById(id); });
  if (known.empty()) return std::nullopt;
  return Random::Rules().Pick(known);
}

std::optional<std::string> PlagueDoctorSkill::CardFor(const Ref<Pawn>& pawn) const {
  if (!pawn) return AnyCard();
  // The pawn's nature has the first say; a nature that no card in the pool shares falls back to a
  // random card.
  if (auto card = CardOfNature(pawn->GetCardData()->nature)) return card;
  return AnyCard();
}

// With nobody to pick, the card is any of the pool.
void PlagueDoctorSkill::GetTargets() {
  const Nodes candidates = Visible(AllPawns());
  if (candidates.empty()) return QueueUse();
  PickAndQueue({.candidates = candidates}, /*isCharging=*/true);
}

Nodes PlagueDoctorSkill::DefaultTargets() {
  Nodes candidates = Visible(AllPawns());
  if (candidates.empty()) return {};
  return {Random::Rules().Pick(candidates)};
}

Routine PlagueDoctorSkill::UseSkill(Use use) {
  // A use without a pawn skips the reveal and the strike, yet MoveCards can still give a card for
  // it.
  if (const Ref<Pawn> pawn = use.targets.First<Pawn>()) {
    Reveal(*pawn);
    co_await Strike({pawn->node()});
  }
}

Routine PlagueDoctorSkill::MoveCards(Use use) {
  if (const auto cardId = CardFor(use.targets.First<Pawn>()))
    match().AddSpecificCardToHandByID(side(), {*cardId});
  co_return;
}

PlagueDoctorSkill_v2::PlagueDoctorSkill_v2() { cardsId = {"r_45", "p_43", "y_44", "g_48", "b_45"}; }

// A pawn whose nature has no card cannot be picked to any end, so it is not offered.
void PlagueDoctorSkill_v2::GetTargets() {
  Nodes candidates = AllPawns();
  // Only an empty board queues a use without a target, which later gives a random card. If there
  // are pawns but none has a matching card, nothing is queued.
  if (candidates.empty()) return QueueUse();
  std::erase_if(candidates, [this](const Ref<Node>& node) {
    return !CardOfNature(node->Get<Pawn>()->GetCardData()->nature);
  });
  if (!candidates.empty()) PickAndQueue({.candidates = candidates}, /*isCharging=*/true);
}

std::optional<std::string> PlagueDoctorSkill_v2::CardFor(const Ref<Pawn>& pawn) const {
  // There is no fallback here as in the base skill: a pawn whose nature has no card yields
  // nothing, and MoveCards then summons nothing.
  return pawn ? CardOfNature(pawn->GetCardData()->nature) : AnyCard();
}

Routine PlagueDoctorSkill_v2::MoveCards(Use use) {
  if (const auto cardId = CardFor(use.targets.First<Pawn>())) Summon({*cardId});
  co_return;
}

}  // namespace gemward
