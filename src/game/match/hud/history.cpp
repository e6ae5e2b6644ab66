/*
 * Binds the log's node and the click handler that toggles it.
 */
#include "game/match/hud/history.h"

#include "engine/assets/binder.h"

namespace gemward {

REGISTER_TYPE(History);

void History::Describe(Binder& binder) {
  FIELDS(actionLog_);
  METHOD(HistoryButtonOnClick);
}

}  // namespace gemward
