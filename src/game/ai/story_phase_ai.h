#pragma once

#include <memory>
#include <vector>

#include "engine/assets/asset_types.h"
#include "game/ai/opponent_action_data.h"
#include "game/ai/opponent_controller.h"
#include "game/ai/single_play_utility.h"

namespace gemward {

class Card;
class StoryPhaseAI;

// A stretch of a story opponent's script.
class StoryPhaseData : public Bindable {
 public:
  enum class EndPhaseType { None, EndTurn, ChampionHealth };
  enum class StoryPhaseType { StepsOfAction, RandomPossibleAction };

  void Describe(Binder& binder) override;
  virtual void Init(StoryPhaseAI& controller) {}
  virtual bool IsFinish(StoryPhaseAI& controller) { return false; }
  virtual std::optional<OpponentActionData> GetAction(StoryPhaseAI& controller) { return std::nullopt; }
  // A new empty phase of the kind, for tools that write scripts.
  static std::shared_ptr<StoryPhaseData> CreateInstance(StoryPhaseType type);

  // Kept in the format; nothing reads them.
  EndPhaseType endPhaseBy = EndPhaseType::None;
  int compareChampHP = 0;
};

// Its steps, one a turn, in order, from the end or shuffled once.
class StepsOfActionData : public StoryPhaseData {
 public:
  void Describe(Binder& binder) override;
  void Init(StoryPhaseAI& controller) override;
  bool IsFinish(StoryPhaseAI& controller) override;
  std::optional<OpponentActionData> GetAction(StoryPhaseAI& controller) override;

  SinglePlayUtility::ListOperationType stepHandleType = SinglePlayUtility::ListOperationType::AscendingOrder;
  std::vector<OpponentActionData> stepList;
  int _currStepIndex = 0;
};

// Never ends and gives no step.
class RandomPossibleActionData : public StoryPhaseData {};

// Plays a script made for a story level: at each of its turns the next step of the current phase, then the
// end of the turn.
class StoryPhaseAI : public OpponentController {
 public:
  void Describe(Binder& binder) override;
  Routine SetupOpponentLogic(std::shared_ptr<SinglePlayRoomData> roomData) override;
  void BeginAction() override;
  void OnEndTurn() override;

  std::optional<OpponentActionData> GetNextAction();
  void GetNextPhase();
  // Among the usable cards only, or the whole hand.
  Ref<Card> GetHandCard(const OpponentActionData::ActionContent& content, bool isUsableOnly) const;

  SinglePlayUtility::ListOperationType phaseHandleType = SinglePlayUtility::ListOperationType::AscendingOrder;
  std::vector<std::shared_ptr<StoryPhaseData>> opponentPhaseList;
  int _currPhaseIndex = -1;
  std::shared_ptr<StoryPhaseData> _currPhaseData;
  std::optional<OpponentActionData> _currRunActionData;

 private:
  Routine RunAction(OpponentActionData step);

  RoutineHandle _currRunAction;
};

}  // namespace gemward
