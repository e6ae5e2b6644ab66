#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/ai/opponent_controller.h"
#include "game/ai/v2/bot_config.h"

namespace gemward {
class Card;
class ChampSkill;
class PlayerInfo;
}  // namespace gemward

namespace gemward::v2 {

class BotAIController;

// The bot's view of a hand card for one decision: whether it can play it, at what, and how good playing it
// and making mana of it would be.
class RuntimeBotCard {
 public:
  enum class CardType { Magic, Evolve, Pawn };

  RuntimeBotCard(Ref<Card> card, std::shared_ptr<BotCardMetadata> metadata,
                 std::shared_ptr<BotAiProfile> profile, const PlayerInfo& info);

  float GetUseCardScore() const { return useCardScore + skillScore; }
  void ApplyBasicValue();
  void SelectCreature();

  Ref<Card> card;
  std::shared_ptr<BotCardMetadata> metadata;
  std::shared_ptr<BotAiProfile> aiProfile;
  const CardData* cardData = nullptr;
  CardType cardType = CardType::Pawn;
  bool isSummonable = false;
  std::optional<Creatures> skillTargetableCreatureList;
  std::optional<Creatures> skillSelectedCreatureList;
  float skillScore = 0;
  float manaResourceScore = 0;
  float useCardScore = 0;
};

// The bot's view of one of its pawns: whom it would attack, and how good that would be.
class RuntimeBotPawn {
 public:
  RuntimeBotPawn(Ref<Pawn> pawn, std::shared_ptr<BotCardMetadata> metadata,
                 std::shared_ptr<BotAiProfile> profile);
  void SelectAttackTarget();

  Ref<Pawn> pawn;
  std::shared_ptr<BotCardMetadata> metadata;
  std::shared_ptr<BotAiProfile> aiProfile;
  std::optional<Creatures> attackableTargets;
  Ref<Creature> attackTarget;
  float attackScore = 0;
};

// One move that the bot may make now, with its score.
class BotBasicAction : public Object {
 public:
  explicit BotBasicAction(BotAIController& controller);
  ~BotBasicAction() override = default;

  virtual int ActionPriority() const { return 0; }
  virtual bool CheckRequirement() = 0;
  virtual float ProcessScore() { return _actionScore; }
  // Makes the move and waits until it has played out; false when the host turned it down.
  Routine DoAction();
  virtual std::string ActionName() const = 0;
  virtual std::string ToString() const { return ActionName(); }
  // The same move on another decision, to pass over one that the host has refused.
  virtual std::string Key() const { return ActionName(); }
  float ActionScore() const { return _actionScore; }
  bool madeMove() const { return madeMove_; }

  BotAIController* _controller;
  float _preActionTime = 0;
  float _postActionTime = 0;
  float _actionScore = 0;

 protected:
  // Begins the move through the host, or gives false when there is none or it is refused.
  virtual bool MakeMove() { return true; }
  virtual bool WaitsToRest() const { return true; }
  const BotAiProfile& aiProfile() const;

 private:
  bool madeMove_ = false;
};

class BotAddManaAction : public BotBasicAction {
 public:
  BotAddManaAction(BotAIController& controller, std::vector<RuntimeBotCard*> allCards);
  bool CheckRequirement() override;
  float ProcessScore() override;
  std::string ActionName() const override { return "BotAddManaAction"; }
  std::string ToString() const override;

  std::vector<RuntimeBotCard*> _allCards;
  std::vector<RuntimeBotCard*> _resultList;
  Ref<Card> _targetCard;

 protected:
  bool MakeMove() override;
};

class BotUseCardAction : public BotBasicAction {
 public:
  BotUseCardAction(BotAIController& controller, RuntimeBotCard& card);
  bool CheckRequirement() override;
  float ProcessScore() override;
  std::string Key() const override;

  RuntimeBotCard* targetCard;

 protected:
  std::vector<Ref<Node>> TargetObjects() const;
};

class BotMagicCardAction : public BotUseCardAction {
 public:
  using BotUseCardAction::BotUseCardAction;
  std::string ActionName() const override { return "BotMagicCardAction"; }

 protected:
  bool MakeMove() override;
};

class BotEvolveCardAction : public BotUseCardAction {
 public:
  using BotUseCardAction::BotUseCardAction;
  std::string ActionName() const override { return "BotEvolveCardAction"; }

 protected:
  bool MakeMove() override;
};

class BotSummonPawn : public BotUseCardAction {
 public:
  using BotUseCardAction::BotUseCardAction;
  bool CheckRequirement() override;
  std::string ActionName() const override { return "BotSummonPawn"; }

 protected:
  bool MakeMove() override;
};

class BotPawnAttackAction : public BotBasicAction {
 public:
  BotPawnAttackAction(BotAIController& controller, RuntimeBotPawn& attacker);
  bool CheckRequirement() override;
  float ProcessScore() override;
  std::string ActionName() const override { return "BotPawnAttackAction"; }
  std::string Key() const override;

  RuntimeBotPawn* attacker;

 protected:
  bool MakeMove() override;
};

class BotEndTurnAction : public BotBasicAction {
 public:
  using BotBasicAction::BotBasicAction;
  int ActionPriority() const override { return -1; }
  bool CheckRequirement() override;
  std::string ActionName() const override { return "BotEndTurnAction"; }

 protected:
  bool MakeMove() override;
  bool WaitsToRest() const override { return false; }
};

// Never chosen: the bot uses neither its pawns' active skills nor its champion's.
class BotPawnActiveSkillAction : public BotBasicAction {
 public:
  BotPawnActiveSkillAction(BotAIController& controller, Ref<Pawn> pawn)
      : BotBasicAction(controller), targetPawn(std::move(pawn)) {}
  bool CheckRequirement() override { return false; }
  std::string ActionName() const override { return "BotPawnActiveSkillAction"; }

  Ref<Pawn> targetPawn;
};

class BotUseChampSkillAction : public BotBasicAction {
 public:
  BotUseChampSkillAction(BotAIController& controller, ChampSkill* skill)
      : BotBasicAction(controller), champSkill(skill) {}
  bool CheckRequirement() override { return false; }
  std::string ActionName() const override { return "BotUseChampSkillAction"; }

  ChampSkill* champSkill;
};

// Rebuilds its view of the hand and the pawns, scores every move it may make, and plays the best, until
// ending the turn is best. A move that the host refuses is not offered again in that turn.
class BotAIController : public OpponentController {
 public:
  Routine SetupOpponentLogic(std::shared_ptr<SinglePlayRoomData> roomData) override;
  void BeginAction() override;
  void OnEndTurn() override;

  Routine LoadBotCardData(std::string cardId);
  std::vector<std::shared_ptr<BotBasicAction>> GetPossibleAction();
  void DebugDecision(const std::vector<std::shared_ptr<BotBasicAction>>* list) const;
  // The metadata of a card, once loaded.
  std::shared_ptr<BotCardMetadata> MetadataOf(const std::string& cardId) const;

  const std::shared_ptr<BotRoomData>& roomData() const { return _roomData; }
  const std::shared_ptr<BotAiProfile>& botAiProfile() const { return _botAiProfile; }
  BotBasicAction* currAction() const { return _currAction.get(); }

 private:
  Routine PlayTurn();
  Routine RunNextAction();

  std::shared_ptr<BotRoomData> _roomData;
  std::shared_ptr<PresetBotData> _botData;
  std::shared_ptr<BotAiProfile> _botAiProfile;
  std::map<std::string, std::shared_ptr<BotCardMetadata>> _loadedBotCardData;
  std::shared_ptr<BotBasicAction> _currAction;
  std::vector<std::unique_ptr<RuntimeBotCard>> _runtimeHandCardList;
  std::vector<std::unique_ptr<RuntimeBotPawn>> _runtimePawnList;
  std::set<std::string> refusedThisTurn_;
  RoutineHandle turn_;
};

}  // namespace gemward::v2
