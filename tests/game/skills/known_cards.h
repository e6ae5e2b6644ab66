#pragma once

#include "game/data/cards/card_data_manager.h"
#include "support/match/position_builder.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {

// A client that knows the game's cards and these made-up ones, for tests that need no match.
class KnownCards {
 public:
  explicit KnownCards(std::vector<Piece> madeUp = {}) {
    SignInDirectly(world_.AddClient({.launch = false}), "Ada");
    PositionBuilder({.cards = std::move(madeUp)}).DefineCards();
  }

 private:
  World world_;
};

}  // namespace gemward
