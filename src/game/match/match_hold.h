#pragma once

#include <memory>
#include <source_location>
#include <string>
#include <vector>

namespace gemward {

class Routine;

// Keeps the running battle action, or the move being replayed, from ending.
//
// Nothing ends an action or a move by hand. The action queue and the turn manager start a step, and end it
// once no hold is left: at once if the step took none, else in the frame in which the last one goes. So a
// step ends exactly once, however many animations it starts, whichever client runs it and even if a routine
// is stopped half way. Whatever play must wait for takes a hold for as long as it lasts:
//
//   Routine Board::Fight(...) {
//     const MatchHold hold;
//     co_await attacker->node().MoveTo(...);
//   }
//
// Copies share one hold, so it can travel in a callback or a queued request; make sure that those are dropped
// once they have run. Where the end comes from outside, as a clip event or a player's choice does, keep a
// std::optional<MatchHold> and reset it. Never wait for the next action or move while holding.
class MatchHold {
 public:
  MatchHold(std::source_location place = std::source_location::current());

  // Holds for that long, once it is started.
  static Routine For(float seconds);

  static bool AnyHeld();
  // Where each hold was taken, to explain a stall.
  static std::vector<std::string> Describe();
  // Those that exist now no longer count. For a new match, and for a recovery that abandons what was running.
  static void AbandonAll();

 private:
  std::shared_ptr<const std::source_location> place_;
};

}  // namespace gemward
