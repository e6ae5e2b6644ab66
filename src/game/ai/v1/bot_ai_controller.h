#pragma once

#include <memory>
#include <vector>

#include "engine/assets/asset_types.h"
#include "game/ai/opponent_controller.h"
#include "game/ai/single_play_room_data.h"
#include "game/ai/v1/bot_action_base.h"
#include "game/match/dialogue/dialogue_data.h"

namespace gemward::v1 {

// A room whose computer is made from a template: a controller of scripted turns or phases, a scripted story
// opponent, or the random one.
class BotRoomData : public SinglePlayRoomData {
 public:
  void Describe(Binder& binder) override;
  Ref<OpponentController> CreateController(Node& host) const override;

  Template opponentAI;
};

// A story level whose opponent is made from a template, with what is said around the match as in the other
// story levels.
class StoryRoomData : public BotRoomData {
 public:
  void Describe(Binder& binder) override;

  DialogueData beforeBattleDialogueData;
  DialogueData afterBattleDialogueData;
  DialogueData afterWinDialogueData;
};

// One turn of the bot: its actions in order.
class BotAITurnData : public DataAsset {
 public:
  void Describe(Binder& binder) override;

  std::vector<std::shared_ptr<BotActionBase>> actionList;
};

// The bot's turns of a match, the first one first.
class BotAITurnsGroup : public DataAsset {
 public:
  void Describe(Binder& binder) override;

  std::vector<std::shared_ptr<BotAITurnData>> turns;
};

// The action after `actionIndex` in the turn's list, which moves the index on; none at the end of the list.
std::shared_ptr<BotActionBase> NextActionOf(const BotAITurnData* turn, int& actionIndex);

// Works off a turn's actions one at a time, each on a copy of its own; a refused one is passed over. When the
// turn ends, by the bot or by the timer, the action under way and the rest of the list are dropped.
class TurnRunner {
 public:
  // `next` gives the next configured action, or none at the end of the list.
  using Next = std::function<std::shared_ptr<BotActionBase>()>;

  void Start(Component& host, OpponentController& controller, Next next);
  void Stop();
  bool IsRunning() const { return !routine_.IsDone(); }
  const std::shared_ptr<BotActionBase>& currAction() const { return *currAction_; }

 private:
  using Slot = std::shared_ptr<std::shared_ptr<BotActionBase>>;

  static Routine Run(Ref<OpponentController> controller, Next next, Slot current);

  RoutineHandle routine_;
  // The action that runs is kept until the next one is taken, since its steps may be what ends the turn.
  Slot currAction_ = std::make_shared<std::shared_ptr<BotActionBase>>();
};

// Plays the k-th scripted turn in the bot's k-th turn, and nothing once they are used up.
class BotAIControllerV1 : public OpponentController {
 public:
  void Describe(Binder& binder) override;
  Routine SetupOpponentLogic(std::shared_ptr<SinglePlayRoomData> roomData) override;
  void BeginAction() override;
  void OnEndTurn() override;

  const BotAITurnData* currTurn() const;
  std::shared_ptr<BotActionBase> GetNextAction();

  std::shared_ptr<BotAITurnsGroup> aiData;
  int currTurnIndex = -1;
  int currActionIndex = -1;

 private:
  TurnRunner runner_;
};

}  // namespace gemward::v1
