/*
 * Holds the bot's side in one per-app value that SeatedOn swaps and then restores, so nested
 * seatings must end in reverse order.
 */
#include "game/ai/bot/bot_seat.h"

#include "engine/core/per_app.h"

namespace gemward::bot {
namespace {

struct Seat {
  Side side = Side::Enemy;
};

// Each client's own.
PerApp<Seat> seat;

}  // namespace

Side BotSide() { return seat->side; }
Side PlayerSide() { return Other(seat->side); }

SeatedOn::SeatedOn(Side side) : previous_(seat->side) { seat->side = side; }
SeatedOn::~SeatedOn() { seat->side = previous_; }

}  // namespace gemward::bot
