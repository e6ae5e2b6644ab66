/*
 * Makes the bot's controller from a room's template and plays its scripted turns. Each BeginAction
 * moves on to the next turn and starts the runner, which pulls actions one by one through
 * GetNextAction until it gets null, then ends the turn itself. The turn and action indices both
 * start at -1 and are moved on before they are read.
 */
#include "game/ai/v1/bot_ai_controller.h"

#include "base/log.h"
#include "engine/assets/binder.h"
#include "game/ai/v1/bot_ai_common.h"

namespace gemward::v1 {

// The name that content gives this kind of room.
[[maybe_unused]] static const bool kRoomRegistered = RegisterType("BotRoomDataV1", MakeBindable<BotRoomData>);
[[maybe_unused]] static const bool kStoryRoomRegistered =
    RegisterType("StoryRoomDataV1", MakeBindable<StoryRoomData>);
REGISTER_TYPE(BotAITurnData);
REGISTER_TYPE(BotAITurnsGroup);
REGISTER_TYPE(BotAIControllerV1);

void BotRoomData::Describe(Binder& binder) {
  SinglePlayRoomData::Describe(binder);
  FIELDS(opponentAI);
}

Ref<OpponentController> BotRoomData::CreateController(Node& host) const {
  // A room without a template gives null silently; a template that holds no controller gives null
  // with an error in the log.
  if (!opponentAI) return nullptr;
  Ref<OpponentController> controller = Instantiate(opponentAI, host).GetInChildren<OpponentController>();
  if (!controller) LogError("[BotRoomDataV1] The opponent's template has no controller");
  return controller;
}

void StoryRoomData::Describe(Binder& binder) {
  BotRoomData::Describe(binder);
  OPTIONAL_FIELDS(beforeBattleDialogueData, afterBattleDialogueData, afterWinDialogueData);
}

void BotAITurnData::Describe(Binder& binder) { FIELDS(actionList); }

void BotAITurnsGroup::Describe(Binder& binder) { FIELDS(turns); }

void TurnRunner::Start(Component& host, OpponentController& controller, Next next) {
  // The earlier routine is stopped first, so that two lists do not run side by side on one runner.
  Stop();
  routine_ = host.StartRoutine(Run(controller, std::move(next), currAction_));
}

void TurnRunner::Stop() { routine_.Stop(); }

// The parameters are taken by value because a coroutine keeps them in its own frame, where they
// outlast the call to Start. A null from `next` ends the loop, so an empty entry in a list counts
// as its end.
Routine TurnRunner::Run(Ref<OpponentController> controller, Next next, Slot current) {
  while (std::shared_ptr<BotActionBase> asset = next()) {
    *current = asset->Clone();
    BotActionBase& action = **current;
    // Asked just before the action runs, so it judges the board as the previous action left it.
    if (!action.InitAction(*controller)) {
      action.ActionFinish();
      continue;
    }
    action.RunAction(*controller);
    co_await action.Steps();
    action.ActionFinish();
  }
  // A list that does not end the turn would leave the bot idle until the timer; its turn is over.
  co_await Until([] {
    return Host().opponentTurnState() != SinglePlayModeManager::PlayerTurnState::PlayerAction ||
           Match().IsIdle();
  });
  Host().OpponentEndTurn();
}

void BotAIControllerV1::Describe(Binder& binder) { FIELDS(aiData); }

Routine BotAIControllerV1::SetupOpponentLogic(std::shared_ptr<SinglePlayRoomData>) {
  currTurnIndex = -1;
  currActionIndex = -1;
  co_await NextFrame();
}

void BotAIControllerV1::BeginAction() {
  // The first turn goes from -1 to 0. Once the turns are used up, currTurn gives null, the runner
  // gets no action, and it goes straight to ending the turn.
  ++currTurnIndex;
  currActionIndex = -1;
  runner_.Start(*this, *this, [this] { return GetNextAction(); });
}

void BotAIControllerV1::OnEndTurn() { runner_.Stop(); }

const BotAITurnData* BotAIControllerV1::currTurn() const {
  if (!aiData || currTurnIndex < 0 || currTurnIndex >= static_cast<int>(aiData->turns.size())) return nullptr;
  return aiData->turns[currTurnIndex].get();
}

std::shared_ptr<BotActionBase> NextActionOf(const BotAITurnData* turn, int& actionIndex) {
  if (!turn) return nullptr;
  const int count = static_cast<int>(turn->actionList.size());
  if (actionIndex >= count) return nullptr;
  // With two actions the index goes from -1 to 0, 1 and then 2, where null is returned; the check
  // above keeps it at 2 on further calls.
  ++actionIndex;
  return actionIndex < count ? turn->actionList[actionIndex] : nullptr;
}

std::shared_ptr<BotActionBase> BotAIControllerV1::GetNextAction() {
  return NextActionOf(currTurn(), currActionIndex);
}

}  // namespace gemward::v1
