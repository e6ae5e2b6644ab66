#pragma once

#include "game/ai/bot/bot_room_data.h"
#include "game/match/dialogue/dialogue_data.h"

namespace gemward {

// A level of the story: a match against a bot, with what is said around it.
class StoryRoomData : public bot::BotRoomData {
 public:
  void Describe(Binder& binder) override;

  DialogueData beforeBattleDialogueData;
  // These two are for a win: before the opponent falls, and after.
  DialogueData afterBattleDialogueData;
  DialogueData afterWinDialogueData;
};

}  // namespace gemward
