#pragma once

#include <functional>
#include <memory>

#include "engine/core/random.h"
#include "support/match/player.h"
#include "support/match/random_player.h"

namespace gemward::bot {
class ActionBase;
class BotPlayProfile;
class DeckMetadata;
}  // namespace gemward::bot

namespace gemward {

// Plays a client's side of a match by pointer input, as the computer plays its own: the game's bot logic,
// seated on this side, chooses each move, and a person's gestures make it. What the logic leaves open, such
// as a card to pick from a panel, is answered at random.
class SkilledPlayer {
 public:
  // The profile and what it knows of the deck's cards, as a computer room names them; it plays on a copy.
  SkilledPlayer(Client& client, const bot::BotPlayProfile& profile,
                std::shared_ptr<bot::DeckMetadata> metadata, uint64_t seed);
  ~SkilledPlayer();

  // Whether the match waits for it to choose a target or a card, and one tap towards that choice.
  bool IsAsked() { return chooser_.IsAsked(); }
  void Answer() { chooser_.Answer(); }

  bool CanMove();
  // Begins the move that the logic chooses next, after a while to think at the start of a turn. It ends the
  // turn when the logic has none, or the turn's time is running out.
  void Move();

 private:
  // Begins the action's move, and gives what tells afterwards whether it was made.
  std::function<bool()> Begin(bot::ActionBase& action);

  Client& client_;
  std::unique_ptr<Player> person_;
  std::shared_ptr<bot::BotPlayProfile> profile_;
  RandomPlayer chooser_;
  Random random_;
  int turn_ = 0;
  int movesThisTurn_ = 0;
  std::function<bool()> lastMoveMade_;
};

}  // namespace gemward
