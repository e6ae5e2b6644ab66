#pragma once

#include <memory>

#include "engine/scene/component.h"

namespace gemward::bot {

class BotPlayProfile;
class DeckMetadata;

// One kind of move that a bot's play profile may make at a step of its turn. CanDoAction decides the move and
// keeps it; DoAction makes it and waits until it has played out.
class ActionBase : public Bindable {
 public:
  void Describe(Binder& binder) override;
  // A copy with the same configuration, for one match.
  virtual std::shared_ptr<ActionBase> Clone() const = 0;

  // At each of the bot's turn starts.
  void Prepare(BotPlayProfile& owner, const DeckMetadata* metadata);
  virtual bool CanDoAction() = 0;
  Routine DoAction();
  // Whether the last DoAction got its move accepted.
  bool madeMove() const { return madeMove_; }

  bool enable = true;
  float preActionTime = 0.1f;
  float postActionTime = 0.3f;
  BotPlayProfile* profile = nullptr;
  const DeckMetadata* deckMetadata = nullptr;
  int ActionStateThisTurn = 0;

 protected:
  // Clears what was chosen on an earlier turn.
  virtual void OnTurnStart() {}
  // Begins the kept move through the host, or gives false when none is made.
  virtual bool MakeMove() = 0;
  virtual void ClearChoice() {}

 private:
  bool madeMove_ = false;
};

// Gives an action class its Clone.
template <class Self, class Base>
class Cloneable : public Base {
 public:
  std::shared_ptr<ActionBase> Clone() const override {
    return std::make_shared<Self>(static_cast<const Self&>(*this));
  }
};

// The computer's turn is running and the last move has played out.
bool IsBotsTurnIdle();
// The computer's turn is still running.
bool IsBotsTurn();

}  // namespace gemward::bot
