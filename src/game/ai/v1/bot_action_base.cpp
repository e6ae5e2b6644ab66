/*
 * Carries out the bot's scripted moves and picks the hand cards and board targets they need. An
 * action is first asked through InitAction whether it can act, then RunAction marks it running,
 * Steps makes the move with its waits, and ActionFinish clears the mark and tells the listener.
 * The two selector structs hold configured choices and resolve them against the hand or a given
 * list of objects at the moment they are asked. Where nothing fits they return null, which the
 * calling action has to handle.
 */
#include "game/ai/v1/bot_action_base.h"

#include <typeinfo>

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/core/random.h"
#include "game/ai/v1/bot_ai_common.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/cards/card.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/game_scene_mgr.h"

namespace gemward::v1 {
namespace {

using SideType = SinglePlayUtility::SideType;
using ChooseType = ChooseBaordTargetOption::ChooseType;

// Player1 stands for the side whose creatures have isMine set and Player2 for the other: a bot
// pawn has isMine false, so Player1 gives true == false and fails, while Player2 gives false ==
// false and passes.
bool PassesSide(SideType side, const Creature& creature) {
  return side == SideType::AnySide || (side == SideType::Player1) == creature.isMine;
}

// The first object with the best value, among those that pass; none when none does.
template <class Value>
Ref<Node> Extreme(const Objects& list, SideType side, bool isHighest, Value value) {
  Ref<Node> best;
  int bestValue = 0;
  for (const Ref<Node>& object : list) {
    const Ref<Pawn> pawn = object ? object->Get<Pawn>() : nullptr;
    if (!pawn || !PassesSide(side, *pawn)) continue;
    const int v = value(*pawn);
    // The first passing pawn is taken whatever its value, so the starting 0 is never compared. The
    // comparison is strict, so ties keep the earlier object: for hp 3, 5, 5 the highest is the
    // first 5.
    if (!best || (isHighest ? v > bestValue : v < bestValue)) {
      best = object;
      bestValue = v;
    }
  }
  return best;
}

}  // namespace

REGISTER_TYPE(EndTurn);
REGISTER_TYPE(UseTokenActiveSkill);

// False as well when there is no manager, so an action that asks this first is refused instead of
// reaching for a missing match.
bool IsInActionState() {
  return SinglePlayModeManager::instance && SinglePlayModeManager::instance->opponentTurnState() ==
                                                SinglePlayModeManager::PlayerTurnState::PlayerAction;
}

void BotActionBase::Describe(Binder& binder) { OPTIONAL_FIELDS(delayAction, actionDuration); }

std::string BotActionBase::LogName() const {
  // typeid on a reference to a polymorphic object gives its runtime type, so the log names the
  // concrete action and not this base.
  const BotActionBase& self = *this;
  return typeid(self).name();
}

void BotActionBase::RunAction(OpponentController&) {
  isRunning = true;
  isFinish = false;
  LogDebug("[{}] RunAction", LogName());
}

// Also called for an action that InitAction refused, so onFinish can fire without a RunAction
// before it. The flags are set first, so the listener already sees the action as finished.
void BotActionBase::ActionFinish() {
  LogDebug("[{}] ActionFinish", LogName());
  isRunning = false;
  isFinish = true;
  if (onFinish) onFinish();
}

Routine BotActionBase::Delay() const {
  // A delay of zero or less does not wait at all, not even for a frame.
  if (delayAction > 0) co_await Seconds(delayAction);
}

Routine BotActionBase::Duration() const {
  if (actionDuration > 0) co_await Seconds(actionDuration);
}

Routine BotActionBase::IdleWait() {
  co_await Until([] {
    // The match is looked up anew at each check, and a missing one counts as rest, so the wait
    // still ends if the match goes away meanwhile.
    const GameSceneMgr* match = GameSceneMgr::instance.get();
    return !match || match->HasEnded() || match->IsIdle();
  });
}

Routine BotActionBase::Steps() {
  co_await Delay();
  MakeMove();
  co_await IdleWait();
  co_await Duration();
}

bool EndTurn::InitAction(OpponentController&) { return IsInActionState(); }

// Unlike the default steps, this waits for rest before the delay, so that earlier moves have
// played out by the time the turn is given up.
Routine EndTurn::Steps() {
  co_await IdleWait();
  co_await Delay();
  Host().OpponentEndTurn();
  co_await Duration();
}

void SelectHandCardContent::Describe(Binder& binder) { OPTIONAL_FIELDS(selectType, handIndex, cardId); }

Ref<Card> SelectHandCardContent::GetCard(SinglePlayModeManager::HandsCardType type) const {
  const std::vector<Ref<Card>>& hand = Match().hand(kBot).cards();
  // An empty choice gives null before a random index is drawn.
  const auto randomOf = [](const std::vector<Ref<Card>>& cards) -> Ref<Card> {
    return cards.empty() ? nullptr : cards[Random::Rules().Index(cards)];
  };
  switch (selectType) {
    case SelectType::Random: return randomOf(hand);
    case SelectType::RandomUnusable: return randomOf(Host().GetUnusableCard(type));
    case SelectType::RandomUsable: return randomOf(Host().GetUsableCard(type));
    case SelectType::HandIndex:
      return handIndex >= 1 && handIndex < static_cast<int>(hand.size()) ? hand[handIndex] : nullptr;
    case SelectType::CardId: {
      // Copies of the same card share an id; the first one in hand order is taken.
      const auto found = std::ranges::find_if(
          hand, [this](const Ref<Card>& card) { return card->myCardData->cardId == cardId; });
      return found != hand.end() ? *found : nullptr;
    }
  }
  return nullptr;
}

void ChooseBaordTargetOption::Describe(Binder& binder) {
  OPTIONAL_FIELDS(chooseType, side, encludeChampion, cardId, index);
}

// Null entries and objects of the wrong side are passed over, and null comes back when nothing is
// left. Apart from Random, the choices go by list order, either for the first match or to break a
// tie.
Ref<Node> ChooseBaordTargetOption::GetTargetFromList(const Objects& list) const {
  const auto pawnOf = [this](const Ref<Node>& object) -> Ref<Pawn> {
    const Ref<Pawn> pawn = object ? object->Get<Pawn>() : nullptr;
    return pawn && PassesSide(side, *pawn) ? pawn : nullptr;
  };
  const auto first = [&](auto test) -> Ref<Node> {
    const auto found = std::ranges::find_if(list, test);
    return found != list.end() ? *found : nullptr;
  };
  const auto hp = [](const Creature& creature) { return creature.GetHp(); };
  const auto atk = [](const Creature& creature) { return creature.GetBoundedAtk(); };
  switch (chooseType) {
    case ChooseType::Random: {
      Objects creatures;
      for (const Ref<Node>& object : list) {
        // Random asks for a Creature and not a Pawn, so a champion in the list can be drawn here,
        // while the choices by card, slot, hp and attack take pawns.
        const Ref<Creature> creature = object ? object->Get<Creature>() : nullptr;
        if (creature && PassesSide(side, *creature)) creatures.push_back(object);
      }
      return creatures.empty() ? nullptr : creatures[Random::Rules().Index(creatures)];
    }
    case ChooseType::CardId:
      return first([&](const Ref<Node>& object) {
        const Ref<Pawn> pawn = pawnOf(object);
        return pawn && pawn->GetCardData()->cardId == cardId;
      });
    case ChooseType::BoardIndex:
      return first([&](const Ref<Node>& object) {
        const Ref<Pawn> pawn = pawnOf(object);
        return pawn && Board::instance->GetSlotOf(*pawn) == index;
      });
    case ChooseType::Champion:
      return first([&](const Ref<Node>& object) {
        const Ref<Champion> champion = object ? object->Get<Champion>() : nullptr;
        return champion && PassesSide(side, *champion);
      });
    case ChooseType::MaxHpMinion: return Extreme(list, side, true, hp);
    case ChooseType::MinHpMinion: return Extreme(list, side, false, hp);
    case ChooseType::MaxAtkMinion: return Extreme(list, side, true, atk);
    case ChooseType::MinAtkMinion: return Extreme(list, side, false, atk);
  }
  return nullptr;
}

std::vector<Ref<Pawn>> ChooseBaordTargetOption::GetBoardPawns(SideType boardSide) const {
  const Board& board = *Board::instance;
  if (boardSide == SideType::Player1) return board.GetPawns(Side::Mine);
  if (boardSide == SideType::Player2) return board.GetPawns(kBot);
  // Any other side means both: the player's pawns come first and the bot's after them.
  std::vector<Ref<Pawn>> pawns = board.GetPawns(Side::Mine);
  std::ranges::copy(board.GetPawns(kBot), std::back_inserter(pawns));
  return pawns;
}

void UseTokenActiveSkill::Describe(Binder& binder) {
  BotActionBase::Describe(binder);
  OPTIONAL_FIELDS(target);
}

}  // namespace gemward::v1
