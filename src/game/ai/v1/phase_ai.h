#pragma once

#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "game/ai/opponent_controller.h"
#include "game/ai/single_play_utility.h"
#include "game/ai/v1/bot_ai_controller.h"

namespace gemward::v1 {

class BotAIDataController;
class BotAIPhaseData;
class MultiEndPhaseCondition;

// A reason to leave a phase for its target phase.
class EndPhaseCondition : public Component {
 public:
  void Describe(Binder& binder) override;
  virtual void BeginCondition() {}
  virtual void EndCondition() {}
  virtual bool IsMeetCondition() = 0;

  Ref<BotAIPhaseData> phase() const { return phase_; }
  void SetPhase(Ref<BotAIPhaseData> owner, Ref<MultiEndPhaseCondition> compound = nullptr);

  Color color{1, 0, 0, 1};
  Ref<BotAIPhaseData> targetPhase;

 private:
  Ref<MultiEndPhaseCondition> _multiEndPhaseCondition;
  Ref<BotAIPhaseData> phase_;
};

// A count of a zone's entries on a side, perhaps of one card only.
class CountCondition : public EndPhaseCondition {
 public:
  void Describe(Binder& binder) override;
  bool IsMeetCondition() override;

  SinglePlayUtility::SideType side = SinglePlayUtility::SideType::Player1;
  bool checkSpecificCard = false;
  std::string specificCardId;
  SinglePlayUtility::CompairNumberOperation compairCount{
      SinglePlayUtility::CompairNumberOperation::CompairType::LargerOrEqual, 1};

 protected:
  // The card ids of the zone on that side.
  virtual std::vector<std::string> Entries(Side of) const = 0;
};

class CheckDeckCardCount : public CountCondition {
 protected:
  std::vector<std::string> Entries(Side of) const override;
};
class CheckGraveyardCount : public CountCondition {
 protected:
  std::vector<std::string> Entries(Side of) const override;
};
class CheckManaCount : public CountCondition {
 protected:
  std::vector<std::string> Entries(Side of) const override;
};
class CheckXZoneCount : public CountCondition {
 protected:
  std::vector<std::string> Entries(Side of) const override;
};
class CheckPawnCount : public CountCondition {
 protected:
  std::vector<std::string> Entries(Side of) const override;
};

// A champion's health or shields.
class WaitChampionStat : public EndPhaseCondition {
 public:
  enum class ValueType { Health, ShieldAmount };

  void Describe(Binder& binder) override;
  bool IsMeetCondition() override;

  SinglePlayUtility::SideType side = SinglePlayUtility::SideType::Player1;
  ValueType checkType = ValueType::Health;
  SinglePlayUtility::CompairNumberOperation checkOperation;
};

// The bot's turns ended since its phase began.
class WaitTurnEnd : public EndPhaseCondition {
 public:
  void Describe(Binder& binder) override;
  void BeginCondition() override;
  void EndCondition() override;
  bool IsMeetCondition() override;
  void OnTurnEnded(Ref<BotAIPhaseData> phase) { ++currTurnCount; }

  SinglePlayUtility::CompairNumberOperation turnCount{
      SinglePlayUtility::CompairNumberOperation::CompairType::LargerOrEqual, 1};
  int currTurnCount = 0;
};

// All or any of its conditions, towards its own target phase.
class MultiEndPhaseCondition : public EndPhaseCondition {
 public:
  void Describe(Binder& binder) override;
  void BeginCondition() override;
  void EndCondition() override;
  bool IsMeetCondition() override;

  SinglePlayUtility::ListCompairType endConditionLogic = SinglePlayUtility::ListCompairType::And;
  std::vector<Ref<EndPhaseCondition>> endPhaseConditions;
};

// A stage of the bot's play: its own turns, walked from one bot turn to the next, and the conditions that end
// it.
class BotAIPhaseData : public Component {
 public:
  void Describe(Binder& binder) override;

  void BeginPhase();
  void EndPhase();
  void BeginTurn();
  void OnEndTurn();
  bool IsEndPhase();
  // The first condition that is met and leads somewhere.
  Ref<EndPhaseCondition> MetCondition();
  void RunNextAction();
  std::shared_ptr<BotActionBase> GetNextAction();
  const BotAITurnData* currTurn() const;

  Ref<BotAIDataController> controller() const { return controller_; }
  void SetController(Ref<BotAIDataController> controller) { controller_ = std::move(controller); }

  SinglePlayUtility::ListOperationType turnsLogic = SinglePlayUtility::ListOperationType::AscendingOrder;
  std::vector<std::shared_ptr<BotAITurnData>> turns;
  std::vector<Ref<EndPhaseCondition>> endPhaseConditions;
  int currTurnIndex = -1;
  int currActionIndex = -1;
  Event<Ref<BotAIPhaseData>> onEndTurnEvent;

 private:
  Ref<BotAIDataController> controller_;
  TurnRunner runner_;
};

// Plays the bot's turns by phases, which switch on their conditions at a turn's start or end.
class BotAIDataController : public OpponentController {
 public:
  void Describe(Binder& binder) override;
  Routine SetupOpponentLogic(std::shared_ptr<SinglePlayRoomData> roomData) override;
  void BeginAction() override;
  void OnEndTurn() override;
  // Leaves `phase`, the current one, for the target of its first met condition, and plays the new phase's
  // turn when the bot is in the middle of its own. At a turn's start no phase is entered twice, so that two
  // phases that send the bot to each other do not go round for ever. False when it stays.
  bool ChangePhase(const Ref<BotAIPhaseData>& phase);

  Ref<BotAIPhaseData> beginPhase;
  std::vector<Ref<BotAIPhaseData>> phaseList;
  Ref<BotAIPhaseData> currPhase;

 private:
  std::vector<Ref<BotAIPhaseData>> enteredThisTurnStart_;
  bool isTurnStarting_ = false;
};

}  // namespace gemward::v1
