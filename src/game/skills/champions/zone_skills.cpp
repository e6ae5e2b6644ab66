/*
 * Implements champion skills that remove pawns, turn them into shields, work on the decks or trade
 * coins for a card. Most settle their choice up front in GetTargets or GetParam, and UseSkill or
 * MoveCards acts on what the use carries. ProphetSkill instead keeps its choice in revealed_ and
 * chosen_, which UseSkill fills and MoveCards reads, so they must run in that order.
 * LostGuardianSkill and ProphetSkill also subscribe to match events in SetupUI to play their
 * effects.
 */
#include <algorithm>
#include <memory>
#include <string>

#include "engine/assets/binder.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/motion/animator.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/cards/card.h"
#include "game/cards/deck/deck.h"
#include "game/cards/deck/deck_stack.h"
#include "game/cards/panels/select_card_panel.h"
#include "game/data/cards/card_data_manager.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/mana/mana_bar.h"
#include "game/match/match_hold.h"
#include "game/match/player_info.h"
#include "game/skills/champions/champion_skills.h"
#include "game/skills/statuses/status.h"
#include "game/skills/target_text.h"

namespace gemward {
namespace {

using Nodes = ChampSkill::Nodes;

template <class T>
bool IsListed(const std::vector<T>& list, const T& value) {
  return std::ranges::find(list, value) != list.end();
}

// The pawn leaves as its card sets off, and the card counts as a shield once it has arrived.
Routine FlyToShield(Ref<PlayerInfo> info, Ref<Pawn> pawn, Vec3 start, float delay) {
  // The id is copied first, since the pawn is removed during the flight and the id is needed after
  // it.
  const std::string cardId = pawn->GetId();
  co_await info->GenerateShieldFromPosCoroutine(
      start, delay, WhileAlive(pawn, [pawn] { pawn->RemoveWithoutSkillTrigger(); }));
  info->ChangeShieldCount(1, /*showEffect=*/true);
  info->AddCardIdToShield(cardId);
}

}  // namespace

REGISTER_TYPE(DestroyPawnSkill);
REGISTER_TYPE(PutAllPawnToShieldWithCondition);
REGISTER_TYPE(DiscardTopCardSkill);
REGISTER_TYPE(DrawCardSkilld);
REGISTER_TYPE(LostGuardianSkill);
REGISTER_TYPE(ProphetSkill);
REGISTER_TYPE(HunterSkill);

// ---- Removal

void DestroyPawnSkill::Describe(Binder& binder) {
  ChampSkill::Describe(binder);
  OPTIONAL_FIELDS(skillKeywords, statusList, natures, minAtk, maxAtk, minHP, maxHp, sortByHp, sortByAtk,
                  allSide);
}

// A pawn has to pass every filter, but within one list a single match is enough. Empty lists do
// not filter.
Nodes DestroyPawnSkill::GetFilterTargets() const {
  Nodes candidates = allSide ? AllPawns() : PawnsOf(opponent());
  std::erase_if(candidates, [this](const Ref<Node>& node) {
    const Pawn& pawn = *node->Get<Pawn>();
    const CardData& card = *pawn.GetCardData();
    const bool hasKeyword =
        skillKeywords.empty() || std::ranges::any_of(skillKeywords, [&card](CardData::SkillKeyword keyword) {
          return IsListed(card.skillKeywords, keyword);
        });
    const bool hasStatus =
        statusList.empty() || std::ranges::any_of(pawn.GetStatusList(), [this](auto& status) {
          return IsListed(statusList, Status::StatusToName(status->statusType()));
        });
    const int attack = pawn.GetBoundedAtk();
    const int health = pawn.GetHp();
    // A maximum of zero or less means no upper limit. With minAtk 2 and maxAtk 4, attacks of 2 to
    // 4 pass; with maxAtk 0, everything from 2 up does.
    return !hasKeyword || !hasStatus || !(natures.empty() || IsListed(natures, card.nature)) ||
           attack < minAtk || (maxAtk > 0 && attack > maxAtk) || health < minHP ||
           (maxHp > 0 && health > maxHp);
  });
  return candidates;
}

void DestroyPawnSkill::GetTargets() {
  // If no pawn passes the filters, no use is queued.
  if (Nodes candidates = GetFilterTargets(); !candidates.empty()) PickAndQueue({.candidates = candidates});
}

// The strongest, by attack or health if only one of them counts.
Nodes DestroyPawnSkill::DefaultTargets() {
  Nodes candidates = GetFilterTargets();
  if (candidates.empty()) return {};
  const auto strength = [this](const Ref<Node>& node) {
    const Creature& creature = *node->Get<Creature>();
    // When both flags are set, or neither is, attack and health are added. A pawn of 5 and 1 beats
    // one of 2 and 3 by attack or by sum, but loses by health.
    if (sortByAtk != sortByHp) return sortByAtk ? creature.GetAtk() : creature.GetHp();
    return creature.GetAtk() + creature.GetHp();
  };
  return {*std::ranges::max_element(candidates, {}, strength)};
}

Routine DestroyPawnSkill::UseSkill(Use use) {
  constexpr float kSecondsToWatch = 1;
  const Ref<Pawn> pawn = use.targets.First<Pawn>();
  if (!pawn) co_return;
  co_await Strike({pawn->node()});
  // The pawn may have left play while the strike was awaited, so this is checked again before the
  // kill.
  if (IsInPlay(pawn->node())) pawn->KillImmediate(ownerId());
  co_await Seconds(kSecondsToWatch);
}

// Both clients know the other side's pawns, but they travel with the use all the same.
void PutAllPawnToShieldWithCondition::GetTargets() { QueueUse({PawnsOf(opponent())}); }

Routine PutAllPawnToShieldWithCondition::UseSkill(Use use) {
  constexpr float kRiseSeconds = 0.5f;
  constexpr float kSecondsBetweenShields = 0.2f;
  const std::vector<Ref<Pawn>> pawns = use.targets.All<Pawn>();
  // Counted from the pawns the use still yields at this moment; with fewer than kLeastPawns
  // nothing happens to any of them.
  if (std::ssize(pawns) < kLeastPawns) co_return;
  for (const Ref<Pawn>& pawn : pawns) pawn->pawnAnimator->SetTrigger("Return");
  co_await Seconds(kRiseSeconds);

  // Each pawn keeps its place in the line of flights, also when one before it has gone meanwhile.
  std::vector<RoutineHandle> flights;
  for (size_t i = 0; i < pawns.size(); ++i) {
    const Ref<Pawn>& pawn = pawns[i];
    if (!IsInPlay(pawn->node())) continue;
    // The delay follows the index in the full list: if the second of three pawns is gone, the
    // others still start at 0 and 0.4 seconds.
    const float delay = kSecondsBetweenShields * static_cast<float>(i);
    flights.push_back(StartRoutine(
        FlyToShield(match().info(pawn->side()), pawn, pawn->pawnAnimator->node().position(), delay)));
  }
  // The flights run side by side, and the skill ends only when the last has landed and been
  // counted.
  for (const RoutineHandle& flight : flights) co_await flight;
}

// ---- The decks

Routine DiscardTopCardSkill::MoveCards(Use) {
  match().DrawAndAddToGraveyard(opponent());
  co_return;
}

void DrawCardSkilld::Describe(Binder& binder) {
  ChampSkill::Describe(binder);
  OPTIONAL_FIELDS(drawCount);
}

Routine DrawCardSkilld::MoveCards(Use) {
  // A drawCount of zero or less draws nothing.
  for (int i = 0; i < drawCount; ++i) match().DrawCardFromDeck(side());
  co_return;
}

// An empty mana zone has no nature to match.
JsonObject LostGuardianSkill::GetParam() const {
  JsonObject param = ChampSkill::GetParam();
  const Deck& deck = match().deck(side());
  if (deck.GetRemainingCardCount() == 0) {
    // Neither branch of MoveCards handles this result, so an empty deck leads to no card being
    // moved.
    param["result"] = kEmptyDeck;
    return param;
  }
  const std::string cardId = deck.GetCardIdByIndex(0);
  const auto& gems = match().info(side()).manaBar->crystals();
  const bool matches =
      !gems.empty() && CardDataManager::instance->GetCardDataById(cardId)->nature == gems.back().nature;
  param["cardId"] = cardId;
  param["result"] = matches ? kToHand : kToBottom;
  return param;
}

Routine LostGuardianSkill::UseSkill(Use) {
  constexpr float kDeckEffectSeconds = 1.2f;
  co_await Strike({match().deck(side()).deckStack->node()});
  co_await Seconds(kDeckEffectSeconds);
}

Routine LostGuardianSkill::MoveCards(Use use) {
  const int result = JsonView(use.param)["result"].Int();
  if (result == kToHand) match().ReviewDeckCard(side(), 0, {{"LostGuardianSkill", result}, {"toHand", true}});
  if (result == kToBottom) {
    match().ReviewDeckCard(side(), 0,
                           {{"LostGuardianSkill", result},
                            {"toHand", false},
                            {"placeAt", static_cast<int>(DeckPosition::Bottom)}});
  }
  co_return;
}

void LostGuardianSkill::SetupUI() {
  match().onGuardianCardReviewed.Add(this, &LostGuardianSkill::OnReviewCard);
}

void LostGuardianSkill::OnReviewCard(Ref<Card> card, int result) {
  // The event belongs to the match and not to one skill, so cards of the other side are filtered
  // out here.
  if (!card || card->side() != side()) return;
  if (result == kToBottom) {
    card->node().Shake({0.05f, 0.05f, 0}, 0.3f, 20);
    PlaySound("champ_5_fail");
  }
  if (result == kToHand) {
    card->node().PunchScale({0.1f, 0.1f, 0.1f}, 0.3f, 3);
    PlaySound("champ_5_success");
  }
}

void ProphetSkill::Describe(Binder& binder) {
  ChampSkill::Describe(binder);
  OPTIONAL_FIELDS(revealCardCount);
}

void ProphetSkill::SetupUI() { match().onProphetDeckSynced.Add(this, &ProphetSkill::OnDeckSynced); }

// The player chooses; the computer, or a player who closes the choice, leaves it to chance.
Routine ProphetSkill::UseSkill(Use) {
  // Clears what an earlier use left behind. On a client that is not acting, revealed_ then stays
  // empty, and MoveCards ends at once.
  revealed_.clear();
  chosen_ = -1;
  if (!match().IsActingClient()) co_return;
  revealed_ = match().deck(side()).DrawMultiCardsIndex(revealCardCount);
  if (revealed_.empty()) co_return;
  if (isMine) {
    std::vector<CardDataPtr> cards;
    cards.reserve(revealed_.size());
    for (const int index : revealed_)
      cards.push_back(
          CardDataManager::instance->GetCardDataById(match().deck(side()).GetCardIdByIndex(index)));
    // The optional tells an unanswered panel from one closed with an empty pick. It is shared so
    // that the panel's callback and the waiting routine both keep it alive.
    const auto answer = std::make_shared<std::optional<std::vector<CardDataPtr>>>();
    // Paired with the false after the wait, so that the charging state spans the whole time the
    // panel is open.
    SendCharging(true);
    match().selectCardPanel->OpenPanel(cards, 1, /*fadeInAni=*/true,
                                       [answer](std::vector<CardDataPtr> picked) { *answer = picked; });
    co_await Until([answer] { return answer->has_value(); });
    SendCharging(false);
    for (size_t i = 0; i < cards.size() && !(*answer)->empty(); ++i) {
      // The picked card is turned back into its position in revealed_. The loop does not stop at a
      // match, so of equal entries the last counts.
      if (cards[i] == (*answer)->front()) chosen_ = static_cast<int>(i);
    }
  }
  // Still negative if nobody was asked or nothing was picked.
  if (chosen_ < 0) chosen_ = Random::Rules().Index(revealed_);
}

Routine ProphetSkill::MoveCards(Use) {
  if (revealed_.empty()) co_return;
  Deck& deck = match().deck(side());
  std::vector<std::string> rest;
  rest.reserve(revealed_.size());
  // The ids are read before any removal, while the indexes still fit the deck. rest runs parallel
  // to revealed_, so chosen_ is valid for both.
  for (const int index : revealed_) rest.push_back(deck.GetCardIdByIndex(index));
  const std::string chosen = rest[chosen_];
  rest.erase(rest.begin() + chosen_);
  std::vector<int> indexes = revealed_;
  // Removal goes from the highest index down, since taking out a card shifts those behind it. For
  // 2, 5 and 7 the order is 7, 5, 2; starting at 2 would leave the other two indexes off by one.
  std::ranges::sort(indexes, std::greater());
  for (const int index : indexes) deck.RemoveCardFromDeckByIndex(index);
  Random::Rules().Shuffle(rest);
  for (const std::string& cardId : rest) deck.AddCardToDeckByIndex(cardId, 0, DeckPosition::Top);
  deck.AddCardToDeckByIndex(chosen, deck.GetAddCardToDeckIndex(DeckPosition::Bottom), DeckPosition::Bottom);

  match().SyncDeckData(side(), /*isProphetSkill=*/true);
  // deckEffect_ is the handle that OnDeckSynced stores, so the draw waits for the deck's effect to
  // end.
  co_await deckEffect_;
  match().DrawCardFromDeck(side());
}

void ProphetSkill::OnDeckSynced(Side owner) {
  if (owner == side()) deckEffect_ = StartRoutine(PlayerDeckEffect());
}

Routine ProphetSkill::PlayerDeckEffect() {
  // Lives until the routine ends, so the hold covers the whole strike.
  const MatchHold hold;
  co_await Strike({match().deck(side()).deckStack->node()});
}

// ---- Coins

void HunterSkill::Describe(Binder& binder) {
  ChampSkill::Describe(binder);
  OPTIONAL_FIELDS(specialCardId, coinCost);
}

bool HunterSkill::IsUseSkillConditionMeet() const {
  // Coins equal to the cost are enough. An open card selection blocks the skill even if it can be
  // paid.
  return match().info(side()).GetCoinAmount() >= coinCost && !match().selectCardPanel->isSelecting();
}

bool HunterSkill::IsComputers() const { return !isMine && match().IsSinglePlay(); }

Routine HunterSkill::UseSkill(Use) {
  // MoveCards makes the same test, so in single play the other side neither pays the coins nor
  // receives the card.
  if (IsComputers()) co_return;
  match().info(side()).RemoveCoin(coinCost);
  co_await Strike({match().champion(side()).node()});
}

Routine HunterSkill::MoveCards(Use) {
  if (IsComputers()) co_return;
  match().AddSpecificCardToHandByID(side(), {specialCardId}, {}, "heroHunter");
  co_return;
}

}  // namespace gemward
