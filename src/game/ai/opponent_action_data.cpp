/*
 * Names every field of a scripted step to the binder as optional, with the nested content and
 * timing each described by a Describe of their own.
 */
#include "game/ai/opponent_action_data.h"

#include "engine/assets/binder.h"

namespace gemward {

void OpponentActionData::ActionContent::Describe(Binder& binder) {
  OPTIONAL_FIELDS(selectHandCardType, selectIndex, selectCardId, placePawnIndex, selectPawnType, dialogueKey);
}

void OpponentActionData::ActionTime::Describe(Binder& binder) { OPTIONAL_FIELDS(thinkingTime, duration); }

void OpponentActionData::Describe(Binder& binder) { OPTIONAL_FIELDS(decision, actionContent, actionTime); }

}  // namespace gemward
