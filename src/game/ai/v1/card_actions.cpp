/*
 * Plays cards from the bot's hand: into the mana zone, or as magic, evolve and minion cards.
 * InitAction does the checking and, except in AddMana, settles the card and its targets, which the
 * action then holds until MakeMove hands them to the host. The three playing actions share one
 * InitAction and differ in the kind of card they ask for, the test it must pass and the host call
 * they make.
 */
#include "game/ai/v1/card_actions.h"

#include <algorithm>

#include "engine/assets/binder.h"
#include "engine/core/random.h"
#include "game/ai/v1/bot_ai_common.h"
#include "game/board/board.h"
#include "game/board/creature.h"
#include "game/cards/card.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/play/play_rules.h"
#include "game/match/player_info.h"

namespace gemward::v1 {
namespace {

using HandsCardType = SinglePlayModeManager::HandsCardType;
using ListCompairType = SinglePlayUtility::ListCompairType;

// Adding is allowed now, and the zone has room.
bool MayAddMana() {
  // The zone's count must be below 10, so a card still goes in at 9 and is refused at 10.
  return IsInActionState() && Match().canAddMana && Match().info(kBot).GetMaxManaCount() < 10;
}

}  // namespace

REGISTER_TYPE(AddMana);
REGISTER_TYPE(AddManaByCurrentMana);
REGISTER_TYPE(UseMagicCardInHand);
REGISTER_TYPE(UseEvolveCardInHand);
REGISTER_TYPE(UseMinionCardInHand);

void AddMana::Describe(Binder& binder) {
  BotActionBase::Describe(binder);
  OPTIONAL_FIELDS(selectHandCard);
}

bool AddMana::InitAction(OpponentController&) { return MayAddMana(); }

void AddMana::MakeMove() {
  // The card is picked here and not in InitAction, so the action may be accepted and still find
  // none; it then moves nothing, though its waits run as usual.
  if (const Ref<Card> card = selectHandCard.GetCard(HandsCardType::Any)) Host().PutHandCardIntoManaBar(card);
}

void AddManaByCurrentMana::ManaScenarioData::Describe(Binder& binder) {
  OPTIONAL_FIELDS(manaRange, useChance, requiedLogic, requiedCost);
}

bool AddManaByCurrentMana::ManaScenarioData::Applies(int mana) const {
  // Both ends are included. An upper end below the lower one is raised to it: (2, 4) holds for 2,
  // 3 and 4 mana, and (3, 0) for 3 alone.
  return manaRange.x <= static_cast<float>(mana) &&
         static_cast<float>(mana) <= std::max(manaRange.x, manaRange.y);
}

bool AddManaByCurrentMana::ManaScenarioData::MeetsCost(const Ref<Card>& card) const {
  if (!card) return false;
  // No tests means that any card will do. This must come before the Or case, since any_of over an
  // empty list is false.
  if (requiedCost.empty()) return true;
  const int cost = card->GetCardManaBoundedVal();
  const auto holds = [cost](const SinglePlayUtility::CompairNumberOperation& test) {
    return test.Compair(cost);
  };
  if (requiedLogic == ListCompairType::And) return std::ranges::all_of(requiedCost, holds);
  if (requiedLogic == ListCompairType::Or) return std::ranges::any_of(requiedCost, holds);
  return false;
}

void AddManaByCurrentMana::Describe(Binder& binder) {
  BotActionBase::Describe(binder);
  OPTIONAL_FIELDS(manaScenarioDatas);
}

bool AddManaByCurrentMana::InitAction(OpponentController&) {
  selectedCard = nullptr;
  const std::vector<Ref<Card>>& hand = Match().hand(kBot).cards();
  if (!MayAddMana() || hand.empty()) return false;
  const PlayerInfo& info = Match().info(kBot);
  // The natures found in the hand that the mana zone does not have yet, each listed once.
  std::vector<CardData::Nature> missing;
  for (const Ref<Card>& card : hand) {
    const CardData::Nature nature = card->myCardData->nature;
    if (!info.HaveCertainManaNature(nature) && std::ranges::count(missing, nature) == 0)
      missing.push_back(nature);
  }
  const int mana = info.GetUsableManaCount();
  std::vector<Ref<Card>> found;
  for (const ManaScenarioData& scenario : manaScenarioDatas) {
    // Scenarios are tried in their listed order. A draw above useChance skips one: at 30, a draw
    // of 31 skips it and 30 keeps it.
    if (!scenario.Applies(mana) || Random::Rules().Between(0, 100) > scenario.useChance) continue;
    std::ranges::copy_if(hand, std::back_inserter(found),
                         [&](const Ref<Card>& card) { return scenario.MeetsCost(card); });
    // The first scenario that yields a card settles the choice; one that applies but finds no card
    // lets the next have its try.
    if (!found.empty()) break;
  }
  if (found.empty()) return false;
  std::vector<Ref<Card>> preferred;
  std::ranges::copy_if(found, std::back_inserter(preferred), [&](const Ref<Card>& card) {
    return std::ranges::count(missing, card->myCardData->nature) > 0;
  });
  // If the found cards are one of a nature already in the zone and two of a missing nature, the
  // draw is between those two. Without any of a missing nature, all the found cards take part.
  const std::vector<Ref<Card>>& from = preferred.empty() ? found : preferred;
  selectedCard = from[Random::Rules().Index(from)];
  return true;
}

void AddManaByCurrentMana::MakeMove() { Host().PutHandCardIntoManaBar(selectedCard); }

void UseCardInHand::Describe(Binder& binder) {
  BotActionBase::Describe(binder);
  OPTIONAL_FIELDS(selectHandCard, chooseTargetPriority);
}

bool UseCardInHand::InitAction(OpponentController&) {
  selectedTargets.clear();
  selectedCard = selectHandCard.GetCard(kind());
  // The kind passed to GetCard narrows only the usable and unusable random choices. A card chosen
  // by index, by id or from the whole hand may be of another kind, so it is tested here.
  if (!selectedCard || !Suits(*selectedCard)) return false;
  if (!selectedCard->needTargetsBeforeUse) return true;
  // What the player would be offered for the card.
  Objects list = ChoosableTargets(*selectedCard);
  // This covers an empty list only: a minion that needs two targets and is offered one is still
  // refused below.
  if (list.empty() && MayGoWithoutTargets()) return true;
  // For each target the options are tried again from the first, and what is found leaves the list,
  // so no object is taken twice. If two are needed and one is found, the count falls short and the
  // action is refused.
  for (int i = 0; i < selectedCard->needTargetCountBeforeUse; ++i) {
    for (const ChooseBaordTargetOption& option : chooseTargetPriority) {
      if (const Ref<Node> target = option.GetTargetFromList(list)) {
        std::erase(list, target);
        selectedTargets.push_back(target);
        break;
      }
    }
  }
  return static_cast<int>(selectedTargets.size()) == selectedCard->needTargetCountBeforeUse;
}

bool UseMagicCardInHand::Suits(const Card& card) {
  return card.myCardData->cardType == CardData::Type::Magic;
}

void UseMagicCardInHand::MakeMove() { Host().UseMagicCard(selectedCard, selectedTargets); }

bool UseEvolveCardInHand::Suits(const Card& card) {
  const CardData& data = *card.myCardData;
  // Testing the card also records this flag, which is why Suits is not const; it is set even if
  // the card is then turned down.
  isEvolveSpecial = data.CheckContainSkillAction(SkillAction::EvolveSpecial);
  return data.cardType == CardData::Type::Minion && IsEvolveCard(data);
}

void UseEvolveCardInHand::MakeMove() { Host().EvolvePawn(selectedCard, selectedTargets); }

bool UseMinionCardInHand::InitAction(OpponentController& controller) {
  // Room on the board is checked first, so no card or target is drawn for a minion that has
  // nowhere to go.
  return HasRoomForPawn(kBot) && UseCardInHand::InitAction(controller);
}

void UseMinionCardInHand::MakeMove() { Host().SummonPawnByCard(selectedCard, 0, selectedTargets); }

}  // namespace gemward::v1
