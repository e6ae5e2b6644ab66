/*
 * Binds a story level's three dialogues after the fields of the bot room it extends.
 */
#include "game/ai/story_room_data.h"

#include "engine/assets/binder.h"

namespace gemward {

REGISTER_TYPE(StoryRoomData);

void StoryRoomData::Describe(Binder& binder) {
  BotRoomData::Describe(binder);
  FIELDS(beforeBattleDialogueData, afterBattleDialogueData, afterWinDialogueData);
}

}  // namespace gemward
