#pragma once

#include "game/match/side.h"

namespace gemward::bot {

// The side whose turns the bot logic plays, and the one that it plays against. It plays the computer's,
// unless a caller seats it on the other side while it asks the logic what to do there.
Side BotSide();
Side PlayerSide();

// Seats the bot logic on a side for as long as it lives.
class SeatedOn {
 public:
  explicit SeatedOn(Side side);
  ~SeatedOn();
  SeatedOn(const SeatedOn&) = delete;
  SeatedOn& operator=(const SeatedOn&) = delete;

 private:
  Side previous_;
};

}  // namespace gemward::bot
