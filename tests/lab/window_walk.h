#pragma once

// The frame loop that the lab's walks through a real window share: a script outside moves the desktop's
// pointer where the walk's lines say, and the walk sees each step take effect in the game.

#include <functional>

#include "base/json.h"
#include "desktop/window.h"
#include "support/world.h"

namespace gemward {

class WindowWalk {
 public:
  // What a walk does each frame, with the real time: true once its last step has taken effect.
  using Frame = std::function<bool(double now)>;

  // The walk stops when `patience` seconds pass without a restart of the clock.
  WindowWalk(World& world, Client& client, Window& window, double patience);

  // Each frame the server in memory answers the game, then `frame` runs; the window closes `settleSeconds`
  // after the frame has said that the walk is over. False when the patience ran out first.
  bool Run(const Frame& frame, double settleSeconds = 0);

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
