/*
 * Plays a story opponent's script, one step a turn. BeginAction takes the step through
 * GetNextAction, which moves to the next phase when the current one is used up, and RunAction then
 * carries it out over time and ends the turn. SetupOpponentLogic has to run before the first turn,
 * since it fixes the order of the phases and puts the index before the first. From then on the
 * phase and step indexes only move forward, so the script is not repeated.
 */
#include "game/ai/story_phase_ai.h"

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/core/enum_names.h"
#include "engine/core/random.h"
#include "game/ai/opponent_side.h"
#include "game/board/board.h"
#include "game/cards/card.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/play/play_rules.h"

namespace gemward {
namespace {

using ai::Host;
using ai::kBot;
using ai::Match;
using ListOperationType = SinglePlayUtility::ListOperationType;
using Decision = OpponentActionData::PlayerDecision;
using SelectHandCardType = OpponentActionData::ActionContent::SelectHandCardType;

// Each entry gets a random key, and the list takes their order.
template <class List>
void ShuffleByKeys(List& list) {
  // Keys of 0.7, 0.2 and 0.5 for A, B and C give the order B, C, A. The entries are moved out and
  // back, so the list must not be read in between; equal keys keep their former order.
  std::vector<std::pair<float, typename List::value_type>> keyed;
  keyed.reserve(list.size());
  for (auto& entry : list) keyed.emplace_back(Random::Rules().Value(), std::move(entry));
  std::ranges::stable_sort(keyed, {}, &std::pair<float, typename List::value_type>::first);
  list.clear();
  for (auto& [key, entry] : keyed) list.push_back(std::move(entry));
}

// Guards against a value outside the enum's three names. Steps with such a value never finish and
// give nothing, and a phase list with one yields no phase.
bool IsWalk(ListOperationType type) {
  return type == ListOperationType::AscendingOrder || type == ListOperationType::DescendingOrder ||
         type == ListOperationType::Random;
}

}  // namespace

REGISTER_TYPE(StepsOfActionData);
REGISTER_TYPE(RandomPossibleActionData);
REGISTER_TYPE(StoryPhaseAI);

void StoryPhaseData::Describe(Binder& binder) { OPTIONAL_FIELDS(endPhaseBy, compareChampHP); }

std::shared_ptr<StoryPhaseData> StoryPhaseData::CreateInstance(StoryPhaseType type) {
  switch (type) {
    case StoryPhaseType::StepsOfAction: return std::make_shared<StepsOfActionData>();
    case StoryPhaseType::RandomPossibleAction: return std::make_shared<RandomPossibleActionData>();
  }
  // Reached only by a kind that the switch does not handle. The caller then gets null and has to
  // check for it.
  LogError("Forgot to add case[{}] to CreateInstance", EnumName(type));
  return nullptr;
}

void StepsOfActionData::Describe(Binder& binder) {
  StoryPhaseData::Describe(binder);
  OPTIONAL_FIELDS(stepHandleType, stepList);
}

// Called by GetNextPhase on entering the phase. The shuffle reorders stepList itself, so the drawn
// order holds until the phase is left.
void StepsOfActionData::Init(StoryPhaseAI&) {
  _currStepIndex = 0;
  if (stepHandleType == ListOperationType::Random) ShuffleByKeys(stepList);
}

// An empty list counts as finished from the start.
bool StepsOfActionData::IsFinish(StoryPhaseAI&) {
  return IsWalk(stepHandleType) && _currStepIndex >= static_cast<int>(stepList.size());
}

// The index counts the steps taken and is mirrored for a descending walk: three steps are read at
// 2, 1, 0. Past the last one there is no action.
std::optional<OpponentActionData> StepsOfActionData::GetAction(StoryPhaseAI&) {
  const int count = static_cast<int>(stepList.size());
  if (!IsWalk(stepHandleType) || _currStepIndex >= count) return std::nullopt;
  const int index =
      stepHandleType == ListOperationType::DescendingOrder ? count - 1 - _currStepIndex : _currStepIndex;
  ++_currStepIndex;
  return stepList[index];
}

void StoryPhaseAI::Describe(Binder& binder) { OPTIONAL_FIELDS(phaseHandleType, opponentPhaseList); }

Routine StoryPhaseAI::SetupOpponentLogic(std::shared_ptr<SinglePlayRoomData>) {
  if (phaseHandleType == ListOperationType::Random) ShuffleByKeys(opponentPhaseList);
  // GetNextPhase adds one before it reads, so the first call lands on 0.
  _currPhaseIndex = -1;
  co_await NextFrame();
}

// Clears the phase first, so that running past the end leaves none. Two phases in descending order
// are read at 1, then 0, and the third call finds nothing. A null entry in the list also leaves no
// phase, and the next call goes past it.
void StoryPhaseAI::GetNextPhase() {
  _currPhaseData = nullptr;
  ++_currPhaseIndex;
  const int count = static_cast<int>(opponentPhaseList.size());
  if (_currPhaseIndex >= count || !IsWalk(phaseHandleType)) return;
  const int index =
      phaseHandleType == ListOperationType::DescendingOrder ? count - 1 - _currPhaseIndex : _currPhaseIndex;
  _currPhaseData = opponentPhaseList[index];
  if (_currPhaseData) _currPhaseData->Init(*this);
}

// Moves on by one phase at most in a call. If the phase just entered has no steps, this turn gets
// no action and the one after it moves on again.
std::optional<OpponentActionData> StoryPhaseAI::GetNextAction() {
  if (!_currPhaseData || _currPhaseData->IsFinish(*this)) GetNextPhase();
  if (!_currPhaseData) return OpponentActionData{};  // every phase is used: the turn ends at once
  // Only a phase made of steps is asked for an action; another kind gives none, and BeginAction
  // turns that into a turn without a move.
  if (dynamic_cast<StepsOfActionData*>(_currPhaseData.get())) return _currPhaseData->GetAction(*this);
  return std::nullopt;
}

// Stops the earlier routine first, so that two steps never run together. The step is taken here
// and not in the routine, so it is used up even if the turn ends before it is played.
void StoryPhaseAI::BeginAction() {
  _currRunAction.Stop();
  const std::optional<OpponentActionData> step = GetNextAction();
  // RunAction has no case for TokenActiveSkill, so a missing step makes no move and goes straight
  // on to the end of the turn.
  _currRunAction =
      StartRoutine(RunAction(step.value_or(OpponentActionData{.decision = Decision::TokenActiveSkill})));
}

// The step under way belongs to the turn that has ended.
void StoryPhaseAI::OnEndTurn() {
  _currRunAction.Stop();
  _currRunActionData.reset();
}

// The step is taken by value because the routine outlives the call that starts it. The card is
// looked up after the thinking time, so the choice is made from the hand as it is then.
Routine StoryPhaseAI::RunAction(OpponentActionData step) {
  _currRunActionData = step;
  if (step.actionTime.thinkingTime > 0) co_await Seconds(step.actionTime.thinkingTime);
  switch (step.decision) {
    case Decision::UseCardInHand: {
      const Ref<Card> card = GetHandCard(step.actionContent, /*isUsableOnly=*/true);
      if (!card) break;
      if (card->myCardData->cardType == CardData::Type::Magic) {
        Host().UseMagicCard(card, {});
      } else if (IsEvolveCard(*card->myCardData)) {
        // The evolve card goes on the first creature in the list, with the champion left out. With
        // no pawn on the board the card stays in hand and the step passes without a move.
        const std::vector<Ref<Node>> pawns =
            Board::instance->GetAllCreatures(kBot, /*includeChampion=*/false);
        if (!pawns.empty()) Host().EvolvePawn(card, {pawns.front()});
      } else {
        // What is neither magic nor an evolve card is summoned at slot 0, without targets.
        Host().SummonPawnByCard(card, 0, {});
      }
      break;
    }
    case Decision::AddMana:
      if (const Ref<Card> card = GetHandCard(step.actionContent, /*isUsableOnly=*/false))
        Host().PutHandCardIntoManaBar(card);
      break;
    case Decision::EndTurn: Host().OpponentEndTurn(); break;
    default: break;
  }
  if (step.actionTime.duration > 0) co_await Seconds(step.actionTime.duration);
  _currRunActionData.reset();
  // One step is the whole of a turn: once it has played out, the turn ends rather than wait for the timer.
  co_await Until([] { return !Host().CanAct() || Match().IsIdle(); });
  Host().OpponentEndTurn();
}

// Null means that no card fits, and the step then makes no move. An index counts within the
// candidates, not always within the hand: with A, B, C in hand and only B and C usable, index 0 is
// B for playing a card but A for adding mana.
Ref<Card> StoryPhaseAI::GetHandCard(const OpponentActionData::ActionContent& content,
                                    bool isUsableOnly) const {
  const std::vector<Ref<Card>> candidates =
      isUsableOnly ? Host().GetUsableCard(SinglePlayModeManager::HandsCardType::Any)
                   : Match().hand(kBot).cards();
  if (candidates.empty()) return nullptr;
  switch (content.selectHandCardType) {
    case SelectHandCardType::Random: return candidates[Random::Rules().Index(candidates)];
    case SelectHandCardType::InHandIndex:
      return content.selectIndex >= 0 && content.selectIndex < static_cast<int>(candidates.size())
                 ? candidates[content.selectIndex]
                 : nullptr;
    case SelectHandCardType::CardId: {
      // Of several copies of the card, the first among the candidates is taken.
      const auto found = std::ranges::find_if(candidates, [&](const Ref<Card>& card) {
        return card->myCardData->cardId == content.selectCardId;
      });
      return found != candidates.end() ? *found : nullptr;
    }
    case SelectHandCardType::None: break;
  }
  return nullptr;
}

}  // namespace gemward
