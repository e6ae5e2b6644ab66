#pragma once

// The person's side of an offline match, played by the desktop's pointer in a real window: each frame it says
// what the pointer is to do next, once what it asked for before has taken effect.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/json.h"
#include "lab/window_walk.h"
#include "support/client.h"

namespace gemward {

// One thing for the pointer to do, in the game's screen points.
struct PointerMove {
  enum class Kind { Click, Drag };

  Kind kind = Kind::Click;
  // A click has one point; a drag is pressed at the first, goes through each in turn and lets go at the last.
  std::vector<Vec2> points;
  // What the move is about, for the log.
  std::string what;
  // A name for a picture of the screen before the move, when it shows something worth keeping.
  std::string shot;
  // Its number, for the script to answer once it has given it (see Asking); 0 for none.
  int ask = 0;
};

class WindowWalk;

// A move as a line for the script that gives it (see collection_in_window.sh): a click, or a drag that may go
// by way of one point between and is let go `holdMillis` after it reaches its last.
JsonObject MoveLine(const WindowWalk& walk, const PointerMove& move, int holdMillis);

class MatchByPointer {
 public:
  // The walk owns the game's clock, and may run it faster through the whole match.
  explicit MatchByPointer(Client& client) : client_(client) {}

  // Called every frame of the match and of its result page. Empty while the last move has yet to take effect
  // or there is nothing to do.
  std::optional<PointerMove> Next();

  // The computer's turns that have ended.
  int computerTurns() const { return computerTurns_; }
  // Every card that came into the person's hand.
  const std::set<std::string>& cardsSeen() const { return cardsSeen_; }
  // The person's deck as the match dealt from it, taken when the match was first seen.
  const std::vector<std::string>& deckAtStart() const { return deckAtStart_; }
  // "Win", "Lose" or "Draw" once the match has ended.
  const std::string& result() const { return result_; }
  // Whether the result page has been left.
  bool hasLeft() const { return hasLeft_; }

 private:
  std::optional<PointerMove> Choose();
  std::optional<PointerMove> InTurn();
  std::optional<PointerMove> AfterTheEnd();
  // A tap on what the path names, once it takes input.
  std::optional<PointerMove> Tap(const std::string& path);
  // Asks for the move once its first point has stood still for a few frames, and waits for `done`.
  std::optional<PointerMove> Ask(PointerMove move, std::function<bool()> done);

  Client& client_;
  std::function<bool()> done_;
  Asking asking_;
  // A card that is still sliding into its place in the hand is not pressed.
  Steadiness aim_{6};
  // The releases of the pointer that the game has seen.
  int releases_ = 0;
  bool hasEnded_ = false;
  int gemRound_ = -1;
  int computerTurns_ = 0;
  bool wasComputersTurn_ = false;
  bool hasLeft_ = false;
  std::set<std::string> cardsSeen_;
  std::vector<std::string> deckAtStart_;
  std::string result_;
};

}  // namespace gemward
