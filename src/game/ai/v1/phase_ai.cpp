/*
 * Switches the bot between phases of play and walks each phase's list of turns. The controller
 * passes a turn's start and end to the current phase, which asks its conditions in list order and
 * then either gives way through ChangePhase or, at a start, sets its runner on the turn's actions.
 * Conditions read the match and board afresh at each check, save the turn counter, which listens
 * to the phase's end-of-turn event. A phase must therefore be begun when it is entered and ended
 * when it is left, so that the counter restarts and its listener goes.
 */
#include "game/ai/v1/phase_ai.h"

#include <algorithm>

#include "engine/assets/binder.h"
#include "engine/core/random.h"
#include "game/ai/v1/bot_ai_common.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/cards/deck/deck.h"
#include "game/match/player_info.h"

namespace gemward::v1 {
namespace {

using SideType = SinglePlayUtility::SideType;
using ListOperationType = SinglePlayUtility::ListOperationType;
using TurnState = SinglePlayModeManager::PlayerTurnState;

// The local player's first.
std::vector<Side> SidesOf(SideType side) {
  if (side == SideType::Player1) return {kPlayer};
  if (side == SideType::Player2) return {kBot};
  return {kPlayer, kBot};
}

}  // namespace

REGISTER_TYPE(CheckDeckCardCount);
REGISTER_TYPE(CheckGraveyardCount);
REGISTER_TYPE(CheckManaCount);
REGISTER_TYPE(CheckXZoneCount);
REGISTER_TYPE(CheckPawnCount);
REGISTER_TYPE(WaitChampionStat);
REGISTER_TYPE(WaitTurnEnd);
REGISTER_TYPE(MultiEndPhaseCondition);
REGISTER_TYPE(BotAIPhaseData);
REGISTER_TYPE(BotAIDataController);

// ---- Conditions

void EndPhaseCondition::Describe(Binder& binder) { OPTIONAL_FIELDS(color, targetPhase); }

void EndPhaseCondition::SetPhase(Ref<BotAIPhaseData> owner, Ref<MultiEndPhaseCondition> compound) {
  phase_ = std::move(owner);
  _multiEndPhaseCondition = std::move(compound);
}

void CountCondition::Describe(Binder& binder) {
  EndPhaseCondition::Describe(binder);
  OPTIONAL_FIELDS(side, checkSpecificCard, specificCardId, compairCount);
}

// Entries of both sides go into one total that is compared once: 3 cards with the player and 2
// with the bot are tested as 5. For a specific card, copies count one by one, so c1, c1, c2 gives
// 2 for c1.
bool CountCondition::IsMeetCondition() {
  int count = 0;
  for (const Side of : SidesOf(side)) {
    for (const std::string& id : Entries(of)) count += !checkSpecificCard || id == specificCardId ? 1 : 0;
  }
  return compairCount.Compair(count);
}

std::vector<std::string> CheckDeckCardCount::Entries(Side of) const {
  return Match().deck(of).GetDeckCardsIdList();
}

std::vector<std::string> CheckGraveyardCount::Entries(Side of) const {
  return Match().info(of).GetGraveyardIdList();
}

std::vector<std::string> CheckManaCount::Entries(Side of) const {
  return Match().info(of).GetManaCardIdList();
}

std::vector<std::string> CheckXZoneCount::Entries(Side of) const {
  return Match().info(of).GetOutOfGameIdList();
}

std::vector<std::string> CheckPawnCount::Entries(Side of) const {
  std::vector<std::string> ids;
  for (const Ref<Pawn>& pawn : Board::instance->GetPawns(of)) ids.push_back(pawn->GetCardData()->cardId);
  return ids;
}

void WaitChampionStat::Describe(Binder& binder) {
  EndPhaseCondition::Describe(binder);
  OPTIONAL_FIELDS(side, checkType, checkOperation);
}

// Each side is tested alone, so with both sides chosen one matching champion is enough; the values
// are not added up as in CountCondition.
bool WaitChampionStat::IsMeetCondition() {
  return std::ranges::any_of(SidesOf(side), [this](Side of) {
    const int value =
        checkType == ValueType::Health ? Match().champion(of).GetHp() : Match().info(of).GetShieldCount();
    return checkOperation.Compair(value);
  });
}

void WaitTurnEnd::Describe(Binder& binder) {
  EndPhaseCondition::Describe(binder);
  OPTIONAL_FIELDS(turnCount);
}

// Counts from zero at each entry into the phase, so turns of an earlier stay are forgotten.
// SetPhase must come first, or there is no event to listen to.
void WaitTurnEnd::BeginCondition() {
  currTurnCount = 0;
  if (phase()) phase()->onEndTurnEvent.Add(this, &WaitTurnEnd::OnTurnEnded);
}

void WaitTurnEnd::EndCondition() {
  if (phase()) phase()->onEndTurnEvent.RemoveOwner(Ref<Object>(this));
}

bool WaitTurnEnd::IsMeetCondition() { return turnCount.Compair(currTurnCount); }

void MultiEndPhaseCondition::Describe(Binder& binder) {
  EndPhaseCondition::Describe(binder);
  OPTIONAL_FIELDS(endConditionLogic, endPhaseConditions);
}

// Its conditions count the turns of the phase that holds it.
void MultiEndPhaseCondition::BeginCondition() {
  for (const Ref<EndPhaseCondition>& condition : endPhaseConditions) {
    if (!condition) continue;
    condition->SetPhase(phase(), this);
    condition->BeginCondition();
  }
}

void MultiEndPhaseCondition::EndCondition() {
  for (const Ref<EndPhaseCondition>& condition : endPhaseConditions) {
    if (condition) condition->EndCondition();
  }
}

bool MultiEndPhaseCondition::IsMeetCondition() {
  if (!targetPhase) return false;
  const auto isMet = [](const Ref<EndPhaseCondition>& condition) {
    return condition && condition->IsMeetCondition();
  };
  // all_of is true for an empty list, so without the extra test an And with no conditions would
  // end the phase at once. A null entry counts as unmet: it blocks And and is passed over by Or.
  if (endConditionLogic == SinglePlayUtility::ListCompairType::And)
    return !endPhaseConditions.empty() && std::ranges::all_of(endPhaseConditions, isMet);
  if (endConditionLogic == SinglePlayUtility::ListCompairType::Or)
    return std::ranges::any_of(endPhaseConditions, isMet);
  return false;
}

// ---- Phases

void BotAIPhaseData::Describe(Binder& binder) { OPTIONAL_FIELDS(turnsLogic, turns, endPhaseConditions); }

void BotAIPhaseData::BeginPhase() {
  currTurnIndex = -1;
  currActionIndex = -1;
  for (const Ref<EndPhaseCondition>& condition : endPhaseConditions) {
    if (!condition) continue;
    condition->SetPhase(this);
    condition->BeginCondition();
  }
}

void BotAIPhaseData::EndPhase() {
  runner_.Stop();
  for (const Ref<EndPhaseCondition>& condition : endPhaseConditions) {
    if (condition) condition->EndCondition();
  }
}

const BotAITurnData* BotAIPhaseData::currTurn() const {
  if (currTurnIndex < 0 || currTurnIndex >= static_cast<int>(turns.size())) return nullptr;
  return turns[currTurnIndex].get();
}

void BotAIPhaseData::BeginTurn() {
  const int count = static_cast<int>(turns.size());
  // From the -1 that BeginPhase sets, 3 turns go 0, 1, 2, 0 ascending and 2, 1, 0, 2 descending.
  // With no turns the index becomes 0 or -1, and currTurn answers null for both.
  switch (turnsLogic) {
    case ListOperationType::AscendingOrder:
      currTurnIndex = currTurnIndex + 1 >= count ? 0 : currTurnIndex + 1;
      break;
    case ListOperationType::DescendingOrder:
      currTurnIndex = currTurnIndex - 1 < 0 ? count - 1 : currTurnIndex - 1;
      break;
    case ListOperationType::Random: currTurnIndex = count > 0 ? Random::Rules().Range(0, count) : -1; break;
  }
  currActionIndex = -1;
  // On true another phase is already current, so the one left here must not start an action.
  if (IsEndPhase() && controller_ && controller_->ChangePhase(this)) return;
  RunNextAction();
}

void BotAIPhaseData::OnEndTurn() {
  runner_.Stop();
  // The event goes out before the conditions are asked, because WaitTurnEnd counts on it: a wait
  // for one turn is met at the end of the first.
  onEndTurnEvent(this);
  if (IsEndPhase() && controller_) controller_->ChangePhase(this);
}

Ref<EndPhaseCondition> BotAIPhaseData::MetCondition() {
  // List order is priority: when several conditions are met, the first decides the target.
  for (const Ref<EndPhaseCondition>& condition : endPhaseConditions) {
    if (condition && condition->targetPhase && condition->IsMeetCondition()) return condition;
  }
  return nullptr;
}

bool BotAIPhaseData::IsEndPhase() { return static_cast<bool>(MetCondition()); }

void BotAIPhaseData::RunNextAction() {
  if (runner_.IsRunning() || Match().myGameState != GameSceneMgr::GameState::EnemyTurn) return;
  if (Host().opponentTurnState() != TurnState::PlayerAction) return;
  runner_.Start(*this, *controller_, [this] { return GetNextAction(); });
}

std::shared_ptr<BotActionBase> BotAIPhaseData::GetNextAction() {
  return NextActionOf(currTurn(), currActionIndex);
}

// ---- The controller

void BotAIDataController::Describe(Binder& binder) { FIELDS(beginPhase, phaseList); }

Routine BotAIDataController::SetupOpponentLogic(std::shared_ptr<SinglePlayRoomData>) {
  for (const Ref<BotAIPhaseData>& phase : phaseList) {
    if (phase) phase->SetController(this);
  }
  co_await NextFrame();
  currPhase = beginPhase;
  if (currPhase) {
    // The first phase need not be in phaseList, so it gets its controller here too. Without a
    // beginPhase, BeginAction and OnEndTurn do nothing.
    currPhase->SetController(this);
    currPhase->BeginPhase();
  }
}

void BotAIDataController::BeginAction() {
  if (!currPhase) return;
  enteredThisTurnStart_ = {currPhase};
  isTurnStarting_ = true;
  currPhase->BeginTurn();
  isTurnStarting_ = false;
}

void BotAIDataController::OnEndTurn() {
  if (currPhase) currPhase->OnEndTurn();
}

bool BotAIDataController::ChangePhase(const Ref<BotAIPhaseData>& phase) {
  if (!phase || phase != currPhase) return false;
  const Ref<EndPhaseCondition> condition = phase->MetCondition();
  if (!condition) return false;
  const Ref<BotAIPhaseData> next = condition->targetPhase;
  // If A and B point at each other and both conditions are met, the turn starts with {A}, A gives
  // way to B, the list becomes {A, B}, and B's move back to A is refused, so B plays.
  if (isTurnStarting_ && std::ranges::count(enteredThisTurnStart_, next) > 0) return false;
  // The old phase ends before the next begins. If a phase targets itself, the other order would
  // remove the listeners just added.
  phase->EndPhase();
  currPhase = next;
  currPhase->SetController(this);
  currPhase->BeginPhase();
  if (Host().opponentTurnState() == TurnState::PlayerAction) {
    enteredThisTurnStart_.push_back(next);
    // The nested BeginTurn can call ChangePhase again and needs the same check; the old value is
    // put back for the outer call.
    const bool wasStarting = std::exchange(isTurnStarting_, true);
    currPhase->BeginTurn();
    isTurnStarting_ = wasStarting;
  }
  return true;
}

}  // namespace gemward::v1
