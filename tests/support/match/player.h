#pragma once

#include "support/client.h"

namespace gemward {

class Card;
class Pawn;

// Makes one side's moves on a client. The objects are that client's, and a move is only begun.
class Player {
 public:
  using Targets = std::vector<Ref<Node>>;

  virtual ~Player() = default;

  virtual void Play(Card& card, const Targets& targets, std::optional<int> slot) = 0;
  virtual void AddMana(Card& card) = 0;
  virtual void Attack(Pawn& attacker, Node& target) = 0;
  virtual void UseActive(Pawn& pawn, const Targets& targets) = 0;
  virtual void UseChampionSkill(const Targets& targets) = 0;
  virtual void EndTurn() = 0;
};

// The local player, by pointer input alone.
std::unique_ptr<Player> MakePerson(Client& client);
// The computer opponent, by the operations that its bots use.
std::unique_ptr<Player> MakeComputer(Client& client);

}  // namespace gemward
