#pragma once

#include "engine/core/random.h"
#include "support/match/player.h"

namespace gemward {

// Plays a client's side of a match by pointer input, making legal moves at random.
class RandomPlayer {
 public:
  RandomPlayer(Client& client, uint64_t seed) : client_(client), person_(MakePerson(client)), random_(seed) {}

  // Whether the match waits for it to choose a target or a card.
  bool IsAsked();
  // Makes one tap towards that choice.
  void Answer();

  bool CanMove();
  // Begins one move. It ends the turn when it has no other, or the turn's time is running out.
  void Move();

 private:
  std::vector<Action> LegalMoves();

  Client& client_;
  std::unique_ptr<Player> person_;
  Random random_;
  int turn_ = 0;
};

}  // namespace gemward
