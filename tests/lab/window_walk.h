#pragma once

// The frame loop that the lab's walks through a real window share: a script outside moves the desktop's
// pointer where the walk's lines say, and the walk sees each step take effect in the game.

#include <chrono>
#include <functional>
#include <optional>

#include "base/json.h"
#include "desktop/window.h"
#include "support/world.h"

namespace gemward {

// A person who sees nothing come of a click, drag, wheel turn or key does it again. Each line that asks the
// script outside for an input is numbered ("ask"), and the script says back on the lab's standard input the
// number of each input that it has given. Once an input has been given and the game has had a moment to show
// what came of it, a walk still waiting for its effect asks for it again, aimed afresh.
class Asking {
 public:
  // The line numbered, to go to the script; the walk now waits for the effect of that input.
  JsonObject Asked(JsonObject line);
  // The number for a line that the walk makes itself.
  int Asked();
  // Whether the input asked for last was given a moment ago with nothing come of it: the walk then asks
  // again. Called each frame while the walk waits. Without a script that answers (standard input is no pipe,
  // or has ended), the moment counts from the ask.
  bool AskAgain();
  // Nothing asked for is waited for any more.
  void Reset() { ask_.reset(); }
  bool isWaiting() const { return ask_.has_value(); }

 private:
  std::optional<int> ask_;
  std::optional<std::chrono::steady_clock::time_point> givenAt_;
  int framesSinceGiven_ = 0;
};

// Nothing that the game was asked for is still on its way: no scene loads, no request to the server waits for
// its answer, and input is neither blocked nor held. A popup that an answer opens has been made by then.
bool IsQuiet();
// And what came of it has come to rest: nothing slides, grows, fades or counts towards where it ends.
bool IsStill();

// Whether a point aimed at has stood still, within a pixel, for some frames running: what is still sliding
// into its place is not aimed at.
class Steadiness {
 public:
  explicit Steadiness(int frames) : frames_(frames) {}
  // Called once a frame with where the aim lies now; empty while there is nothing to aim at.
  bool Steady(std::optional<Vec2> aim);
  void Reset();

 private:
  int frames_;
  int stillFrames_ = 0;
  std::optional<Vec2> lastAim_;
};

class WindowWalk {
 public:
  // What a walk does each frame, with the real time: true once its last step has taken effect.
  using Frame = std::function<bool(double now)>;

  // The walk stops when `patience` seconds pass without a restart of the clock.
  WindowWalk(World& world, Client& client, Window& window, double patience);

  // Each frame the server in memory answers the game, then `frame` runs; once the frame has said that the
  // walk is over, the window closes as soon as `closes` holds, such as IsStill for a walk whose last step
  // sends a request or opens what its last picture shows. False when the patience ran out first.
  bool Run(
      const Frame& frame, const std::function<bool()>& closes = [] { return true; });

  // Starts the patience again, for walks that give each step a patience of its own; with a number of
  // seconds, that is the patience from now on.
  void RestartPatience();
  void RestartPatience(double patience);

  // A screen point of the game as the window's point, in whole pixels, for a line to the script.
  JsonArray WindowPoint(Vec2 screenPoint) const;

 private:
  World& world_;
  Client& client_;
  Window& window_;
  double patience_;
  std::chrono::steady_clock::time_point started_;
};

}  // namespace gemward
