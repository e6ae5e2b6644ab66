#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/ai/single_play_mode_manager.h"
#include "game/ai/single_play_utility.h"

namespace gemward {
class Card;
class Creature;
class OpponentController;
class Pawn;
}  // namespace gemward

// The first generation of the computer opponent: scripted turns, each a list of actions.
namespace gemward::v1 {

using Objects = std::vector<Ref<Node>>;

// One scripted move. InitAction decides whether it can act now and what on; the controller then runs its
// steps on a copy of its own, so that the configured action is never changed.
class BotActionBase : public Bindable {
 public:
  void Describe(Binder& binder) override;
  virtual std::shared_ptr<BotActionBase> Clone() const = 0;

  virtual bool InitAction(OpponentController& controller) = 0;
  void RunAction(OpponentController& controller);
  // Makes the move and waits as the action's pattern says: by default its delay, the move, the match's
  // return to rest and its duration.
  virtual Routine Steps();
  void ActionFinish();

  // The bot's time to think before the move, and to let it be seen after.
  float delayAction = 1;
  float actionDuration = 2;
  bool isRunning = false;
  bool isFinish = false;
  std::function<void()> onFinish;

 protected:
  virtual void MakeMove() {}
  Routine Delay() const;
  Routine Duration() const;
  // The action queue and the moves have come to rest, or the match is over.
  static Routine IdleWait();

 private:
  std::string LogName() const;
};

// Gives an action class its Clone.
template <class Self, class Base = BotActionBase>
class Cloneable : public Base {
 public:
  std::shared_ptr<BotActionBase> Clone() const override {
    return std::make_shared<Self>(static_cast<const Self&>(*this));
  }
};

// Ends the bot's turn, once what it did before has played out.
class EndTurn : public Cloneable<EndTurn> {
 public:
  bool InitAction(OpponentController& controller) override;
  Routine Steps() override;
};

// Which hand card an action takes.
struct SelectHandCardContent {
  enum class SelectType { Random, RandomUnusable, RandomUsable, HandIndex, CardId };

  void Describe(Binder& binder);
  // Through the host's hand filter for the random choices of usable and unusable cards.
  Ref<Card> GetCard(SinglePlayModeManager::HandsCardType type) const;

  SelectType selectType = SelectType::Random;
  int handIndex = 0;
  std::string cardId;
};

// Which board object an action aims at, from a list of those it may take.
struct ChooseBaordTargetOption {
  enum class ChooseType {
    Random,
    CardId,
    BoardIndex,
    Champion,
    MaxHpMinion,
    MinHpMinion,
    MaxAtkMinion,
    MinAtkMinion
  };

  void Describe(Binder& binder);
  Ref<Node> GetTargetFromList(const Objects& list) const;
  std::vector<Ref<Pawn>> GetBoardPawns(SinglePlayUtility::SideType boardSide) const;

  ChooseType chooseType = ChooseType::Random;
  SinglePlayUtility::SideType side = SinglePlayUtility::SideType::Player1;
  bool encludeChampion = false;
  std::string cardId;
  int index = 0;
};

// Kept for the scripts that name it; it never acts.
class UseTokenActiveSkill : public Cloneable<UseTokenActiveSkill> {
 public:
  void Describe(Binder& binder) override;
  bool InitAction(OpponentController& controller) override { return false; }

  ChooseBaordTargetOption target;
};

// The parts of the match that every action reads: the computer is the enemy side.
bool IsInActionState();

}  // namespace gemward::v1
