#pragma once

#include "base/json.h"

namespace gemward {

// The whole state of an online match as this client sees it, as one JSON record that the backend keeps under
// the room's name. Either client can bring its match back to that state from it.
//
// Per-player keys carry the player's id in place of {0} ("2_coinAmount"), the writer's own first. Hands and
// rows are objects whose entries are in zone order; each value is a string of fields joined by "|".
class MatchSnapshot {
 public:
  // Changes nothing.
  static JsonObject Take();

  // Rebuilds, without animations, the zones, hands, rows, auras, triggers, champion stats and statuses, and
  // the id counters. The champions themselves, the coin pool, the first player and the match's mode and start
  // stay as they are. Whatever in the record is malformed or names nothing is skipped with a warning.
  // False, changing nothing, when it is not a record at all.
  static bool RestoreInGame(JsonView snapshot);

  // The record as the player `viewerId` may see it, for a developer's log: the hands, decks and shields of
  // every other player are left out.
  static Json SeenBy(JsonView snapshot, int viewerId);
};

}  // namespace gemward
