/*
 * Chooses and makes the bot's card moves: putting a hand card into the mana bar, casting a spell,
 * and summoning or evolving a minion. Each CanDoAction filters the bot's hand, ranks what is left
 * and keeps the winner in the action. MakeMove later passes that choice to the host, whose answer
 * tells whether the move was accepted, so it needs a CanDoAction that succeeded before it. Spells
 * and minions are weighed through CardScoreData, mana cards by cost and nature.
 */
#include "game/ai/bot/card_actions.h"

#include <algorithm>
#include <map>

#include "engine/assets/binder.h"
#include "engine/core/random.h"
#include "game/ai/bot/bot_play_profile.h"
#include "game/ai/bot/bot_seat.h"
#include "game/ai/single_play_mode_manager.h"
#include "game/board/board.h"
#include "game/cards/card.h"
#include "game/cards/hand/hands_controller.h"
#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/play/play_rules.h"
#include "game/match/player_info.h"

namespace gemward::bot {
namespace {

using Cards = std::vector<Ref<Card>>;
using Nature = CardData::Nature;

GameSceneMgr& Match() { return *GameSceneMgr::instance; }
SinglePlayModeManager& Host() { return *SinglePlayModeManager::instance; }

int CostOf(const Ref<Card>& card) { return card->GetCardManaBoundedVal(); }
Nature NatureOf(const Ref<Card>& card) { return card->myCardData->nature; }
bool IsSpell(const Card& card) { return card.myCardData->cardType == CardData::Type::Magic; }
bool IsMinion(const Card& card) { return card.myCardData->cardType == CardData::Type::Minion; }

// The bot's hand, each card marked with whether it can be played now.
Cards RefreshedHand() {
  const int mana = Match().info(BotSide()).GetUsableManaCount();
  Cards hand = Match().hand(BotSide()).cards();
  // The spell and minion searches filter by isSummonable, so the marks have to be renewed each
  // time, as earlier moves change the mana.
  for (const Ref<Card>& card : hand) card->CheckCanSummon(mana);
  return hand;
}

// A card that needs no target passes with none chosen; one that does needs a set that is both
// present and not empty.
bool HasTargetsIfNeeded(const CardScoreData& score) {
  return !score.card->needTargetsBeforeUse || (score.selectedTargets && !score.selectedTargets->empty());
}

}  // namespace

REGISTER_TYPE(AddManaAction);
REGISTER_TYPE(CastSpellByPercentage);
REGISTER_TYPE(SummonReleaseAction);

// ---- Mana

void AddManaAction::CardIdListByMana::Describe(Binder& binder) {
  OPTIONAL_FIELDS(minMana, maxMana, isBlackList, cardIdList);
}

void AddManaAction::Describe(Binder& binder) {
  ActionBase::Describe(binder);
  OPTIONAL_FIELDS(checkManaCountX, checkManaCountY, checkHandCardX, checkHandCardY, cardIdList);
}

bool AddManaAction::CanDoAction() {
  _selectedCard = CheckCondition() ? GetTargetCard() : nullptr;
  return static_cast<bool>(_selectedCard);
}

bool AddManaAction::CheckCondition() const {
  if (!CanAddMana(BotSide())) return false;
  const int botMana = profile->GetBotMaxManaCount();
  const int hand = profile->GetBotHandCardCount();
  if (hand == 0) return false;
  // Past checkManaCountX the bot adds mana only while it trails by checkManaCountY or more. With 5
  // and 2, a bot at 6 stops against a player at 7 but goes on against one at 8.
  if (botMana > checkManaCountX && profile->GetPlayerMaxManaCount() - botMana < checkManaCountY) return false;
  return hand >= checkHandCardX;
}

Ref<Card> AddManaAction::GetTargetCard() const {
  const PlayerInfo& info = Match().info(BotSide());
  const int maxMana = info.GetMaxManaCount();
  Cards byCostDown = Match().hand(BotSide()).cards();
  if (byCostDown.empty()) return nullptr;
  std::ranges::stable_sort(byCostDown, std::greater{}, CostOf);
  Cards byCostUp = Match().hand(BotSide()).cards();
  std::ranges::stable_sort(byCostUp, std::less{}, CostOf);

  std::vector<Nature> missing;
  std::map<Nature, int> cardsOfNature;
  for (const Ref<Card>& card : byCostDown) {
    ++cardsOfNature[NatureOf(card)];
    // Natures that the bot's mana lacks are noted once each, in the order of their dearest card.
    if (!info.HaveCertainManaNature(NatureOf(card)) && std::ranges::count(missing, NatureOf(card)) == 0)
      missing.push_back(NatureOf(card));
  }
  const auto isMissing = [&](const Ref<Card>& card) {
    return std::ranges::count(missing, NatureOf(card)) > 0;
  };
  // With several natures missing, the cheapest card within maxMana + 1 whose nature occurs at
  // least twice in hand settles on one. Its nature then still has a card in hand after one goes to
  // mana. If there is no such card, all the missing natures stay.
  if (missing.size() > 1) {
    const auto narrowed = std::ranges::find_if(byCostUp, [&](const Ref<Card>& card) {
      return CostOf(card) <= maxMana + 1 && isMissing(card) && cardsOfNature[NatureOf(card)] >= 2;
    });
    // isMissing holds this list by reference, so narrowing it also narrows the filter and the
    // final pick below.
    if (narrowed != byCostUp.end()) missing = {NatureOf(*narrowed)};
  }

  const auto distance = [maxMana](const Ref<Card>& card) { return std::abs(CostOf(card) - maxMana); };
  Cards candidates;
  for (const Ref<Card>& card : byCostDown) {
    const bool isUntouched =
        card->cardHPVal == card->origCardHPVal && card->cardAtkVal == card->origCardAtkVal;
    // Prefers cards whose cost is far from the present mana: at 4 mana, costs 1 and 7 qualify,
    // while 2 to 6 do not. Cards with changed attack or health and cards of cost 0 are left out
    // here, and a missing nature excludes the others.
    if (isUntouched && CostOf(card) != 0 && distance(card) > 2 && (missing.empty() || isMissing(card)))
      candidates.push_back(card);
  }
  if (!candidates.empty()) {
    std::ranges::stable_sort(candidates, [&](const Ref<Card>& a, const Ref<Card>& b) {
      if (IsSpell(*a) != IsSpell(*b)) return IsSpell(*a);
      return distance(a) > distance(b);
    });
  } else {
    // The fallback takes in the whole hand, so candidates cannot be empty below. At 4 mana, costs
    // 1, 3, 5, 6 and 8 are ordered 8, 6, 1, 3, 5.
    for (const Ref<Card>& card : byCostDown) {
      if (CostOf(card) > maxMana + 1) candidates.push_back(card);
    }
    for (const Ref<Card>& card : byCostUp) {
      if (CostOf(card) <= maxMana + 1) candidates.push_back(card);
    }
  }
  // This matters after the fallback, which does not filter by nature. When no nature is missing
  // nothing matches, and the front card is taken.
  const auto ofMissing = std::ranges::find_if(candidates, isMissing);
  return ofMissing != candidates.end() ? *ofMissing : candidates.front();
}

bool AddManaAction::MakeMove() { return Host().PutHandCardIntoManaBar(_selectedCard); }

// ---- Spells

void CastSpellAction::Describe(Binder& binder) {
  ActionBase::Describe(binder);
  OPTIONAL_FIELDS(side, targetType, isFuzzySkillTag, skillTag, score);
}

int CastSpellAction::selectedCardCost() const { return selectedCard ? selectedCard->cardManaVal : 0; }

bool CastSpellAction::CanDoAction() {
  ClearChoice();
  std::vector<CardScoreData> candidates;
  for (const Ref<Card>& card : RefreshedHand()) {
    if (!IsSpell(*card) || !card->isSummonable) continue;
    CardScoreData scored(card, deckMetadata);
    // A card without metadata passes the tag filter whatever the configuration asks for.
    const bool isTagged = !scored.cardMetadata || scored.cardMetadata->HasSkillTagOnSummon(
                                                      *card, side, targetType, isFuzzySkillTag, skillTag);
    // Like the player, the bot casts no spell that asks for a target without one.
    if (isTagged && HasTargetsIfNeeded(scored)) candidates.push_back(std::move(scored));
  }
  if (candidates.empty()) return false;
  // The highest score wins, then the lower cost, then the place in the hand.
  std::ranges::stable_sort(candidates, [](const CardScoreData& a, const CardScoreData& b) {
    if (a.GetCardCastSpellScore() != b.GetCardCastSpellScore())
      return a.GetCardCastSpellScore() > b.GetCardCastSpellScore();
    return a.ManaCost() < b.ManaCost();
  });
  const CardScoreData& chosen = candidates.front();
  selectedCard = chosen.card;
  // BotPlayProfile_1 ranks the spell actions of a step by this value, so it has to be set before
  // this returns true.
  score = chosen.GetCardCastSpellScore();
  selectedTargetGO = NodesOf(chosen.selectedTargets.value_or(Creatures{}));
  return true;
}

bool CastSpellAction::MakeMove() {
  return selectedCard && Host().UseMagicCard(selectedCard, selectedTargetGO);
}

void CastSpellAction::ClearChoice() {
  score = 0;
  selectedCard = nullptr;
  selectedTargetGO.clear();
}

void CastSpellByPercentage::Describe(Binder& binder) {
  CastSpellAction::Describe(binder);
  OPTIONAL_FIELDS(percentage);
}

bool CastSpellByPercentage::CanDoAction() {
  // The roll comes first, so a failed one skips the search through the hand. It is made anew at
  // each asking, so a spell passed over now may still be cast if the turn restarts from its first
  // step.
  return Random::Rules().Between(0, 100) <= percentage && CastSpellAction::CanDoAction();
}

// ---- Minions

void SummonReleaseAction::SummonMinionCondition_1::Describe(Binder& binder) {
  OPTIONAL_FIELDS(pawnCountDifferent, handCardDifferent);
}

void SummonReleaseAction::Describe(Binder& binder) {
  ActionBase::Describe(binder);
  OPTIONAL_FIELDS(summonMinionCondition_1);
}

bool SummonReleaseAction::CanDoAction() {
  ClearChoice();
  const Cards hand = RefreshedHand();
  if (hand.empty()) return false;
  std::vector<CardScoreData> evolving;
  std::vector<CardScoreData> summoning;
  for (const Ref<Card>& card : hand) {
    if (!IsMinion(*card) || !card->isSummonable) continue;
    CardScoreData scored(card, deckMetadata);
    if (!IsEvolveCard(*card->myCardData)) {
      // An evolve card without a target is dropped and does not count as a summon either.
      summoning.push_back(std::move(scored));
    } else if (scored.selectedTargets && !scored.selectedTargets->empty()) {
      evolving.push_back(std::move(scored));
    }
  }
  if (evolving.empty() && summoning.empty()) return false;

  std::optional<CardScoreData> chosen;
  // Evolving goes before summoning: one evolve card with a target is enough to leave the summons
  // for a later look, and the board and hand conditions do not apply to it.
  if (!evolving.empty()) {
    actionType = ActionType::Release;
    chosen = GetReleaseCard(std::move(evolving));
  } else {
    actionType = ActionType::Summon;
    const Board& board = *Board::instance;
    const int pawns = board.GetPawnCount(BotSide());
    if (!HasRoomForPawn(BotSide())) return false;
    // Either condition is enough. With pawnCountDifferent at 1, a bot with 3 pawns against 2 still
    // summons; with 4 against 2 it needs the player's hand to be larger by handCardDifferent.
    const bool isBehindOnBoard =
        pawns - board.GetPawnCount(PlayerSide()) <= summonMinionCondition_1.pawnCountDifferent;
    const bool isBehindInHand = profile->GetPlayerHandCardCount() - profile->GetBotHandCardCount() >=
                                summonMinionCondition_1.handCardDifferent;
    if (!isBehindOnBoard && !isBehindInHand) return false;
    chosen = GetSummonCard(std::move(summoning));
  }
  if (!chosen) {
    actionType = ActionType::None;
    return false;
  }
  _selectedCard = chosen->card;
  _selectedTarget = chosen->selectedTargets.value_or(Creatures{});
  if (actionType == ActionType::Summon) {
    const int pawns = Board::instance->GetPawnCount(BotSide());
    const auto position =
        chosen->cardMetadata ? chosen->cardMetadata->summonPosition : CardMetadata::BoardPosition::Random;
    // Three pawns leave the places 0 to 3, so the rightmost index equals the pawn count.
    _placeIndex = position == CardMetadata::BoardPosition::MostLeft    ? 0
                  : position == CardMetadata::BoardPosition::MostRight ? pawns
                                                                       : Random::Rules().Range(0, pawns + 1);
  }
  return true;
}

std::optional<CardScoreData> SummonReleaseAction::GetReleaseCard(
    std::vector<CardScoreData> candidates) const {
  if (candidates.empty()) return std::nullopt;
  std::ranges::stable_sort(candidates, [](const CardScoreData& a, const CardScoreData& b) {
    if (a.GetCardEvolveScore() != b.GetCardEvolveScore())
      return a.GetCardEvolveScore() > b.GetCardEvolveScore();
    return a.ManaCost() < b.ManaCost();
  });
  return candidates.front();
}

std::optional<CardScoreData> SummonReleaseAction::GetSummonCard(std::vector<CardScoreData> candidates) const {
  const int mana = Match().info(BotSide()).GetUsableManaCount();
  // A negative summon score is a veto and not just a low rank, since the sort below looks at
  // strength first.
  std::erase_if(candidates, [mana](const CardScoreData& candidate) {
    return candidate.ManaCost() > mana || candidate.GetCardSummonScore() < 0;
  });
  if (candidates.empty()) return std::nullopt;
  const auto strength = [](const CardScoreData& candidate) {
    return candidate.card->GetCardAtkBoundedVal() + candidate.card->GetCardHPBoundedVal();
  };
  // Attack plus health decides, and the summon score only breaks ties.
  std::ranges::stable_sort(candidates, [&](const CardScoreData& a, const CardScoreData& b) {
    if (strength(a) != strength(b)) return strength(a) > strength(b);
    return a.GetCardSummonScore() > b.GetCardSummonScore();
  });
  // With one place left no second minion can follow, so the strongest is taken without a search
  // for a pair.
  const bool isLastSlot =
      Board::instance->GetPawnCount(BotSide()) == GameConfigData::Get().maxSummonOnBoardCount - 1;
  if (isLastSlot) return candidates.front();

  // The first card of the pair that spends the most mana; a pair that spends it all ends the search.
  int bestTotal = 0;
  size_t best = 0;
  // With 7 mana and costs 5, 4 and 3 in order of strength, 5 + 4 and 5 + 3 are too dear and 4 + 3
  // spends it all, so the 4 is played before the stronger 5. When no pair fits, best stays 0 and
  // the strongest card is returned.
  for (size_t i = 0; i < candidates.size() && bestTotal < mana; ++i) {
    for (size_t j = 0; j < candidates.size() && bestTotal < mana; ++j) {
      const int total = candidates[i].ManaCost() + candidates[j].ManaCost();
      // Needing a strictly higher total keeps the earlier pair on a tie, and so the stronger first
      // card.
      if (j == i || total <= bestTotal || total > mana) continue;
      bestTotal = total;
      best = i;
    }
  }
  return candidates[best];
}

bool SummonReleaseAction::MakeMove() {
  if (!_selectedCard) return false;
  // The targets are kept as creatures and turned into nodes only now, when the host needs them.
  const std::vector<Ref<Node>> targets = NodesOf(_selectedTarget);
  if (actionType == ActionType::Release) return Host().EvolvePawn(_selectedCard, targets);
  return actionType == ActionType::Summon && Host().SummonPawnByCard(_selectedCard, _placeIndex, targets);
}

// Also runs at the start of CanDoAction, so a search that finds nothing leaves no card from an
// earlier one for MakeMove.
void SummonReleaseAction::ClearChoice() {
  actionType = ActionType::None;
  _selectedCard = nullptr;
  _placeIndex = 0;
  _selectedTarget.clear();
}

}  // namespace gemward::bot
