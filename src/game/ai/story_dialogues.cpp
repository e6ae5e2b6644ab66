// The host's part in the story: the dialogues for which the match waits.

#include "game/ai/single_play_mode_manager.h"
#include "game/ai/story_room_data.h"
#include "game/ai/v1/bot_ai_controller.h"
#include "game/match/dialogue/dialogue_panel_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/menus/story/story_manager.h"

namespace gemward {
namespace {

enum class Moment { BeforeBattle, AfterBattle, AfterWin };

// A room's dialogue, the flag that holds the match meanwhile, and what lets the player skip it.
struct Cue {
  Moment moment;
  bool GameRoomManager::*pause;
  bool (StoryManager::*hasSeenIt)(const std::string& id, int level) const;
};

// A story level's, whichever computer plays it.
template <class Room>
const DialogueData* DialogueOf(const Room& room, Moment moment) {
  // The two room classes are cast to separately and share these member names, hence the template.
  // The result points into the room, so it lives only as long as the room data does.
  switch (moment) {
    case Moment::BeforeBattle: return &room.beforeBattleDialogueData;
    case Moment::AfterBattle: return &room.afterBattleDialogueData;
    case Moment::AfterWin: return &room.afterWinDialogueData;
  }
  return nullptr;
}

// A null room fails both casts, so a match without script data gets no dialogue, as does a room
// that is not a story level.
const DialogueData* DialogueOf(const SinglePlayRoomData* roomData, Moment moment) {
  if (const auto* room = dynamic_cast<const StoryRoomData*>(roomData)) return DialogueOf(*room, moment);
  if (const auto* room = dynamic_cast<const v1::StoryRoomData*>(roomData)) return DialogueOf(*room, moment);
  return nullptr;
}

void ShowDialogue(const SinglePlayRoomData* roomData, Cue cue) {
  const DialogueData* const found = DialogueOf(roomData, cue.moment);
  // Leaving before the flag is raised matters: with nothing to show, no callback would ever lower
  // it again.
  if (!found || found->dialogueItems.empty()) return;

  const DialogueData& dialogue = *found;
  const StoryManager& story = *StoryManager::instance;
  // Read at the moment of the call, through the member function that the cue names: the opening
  // dialogue asks whether the level was played, the two later ones whether it was won.
  const bool canSkip = (story.*cue.hasSeenIt)(story.currentStoryID, story.currentStoryLevel);
  const Ref<GameRoomManager> room = GameRoomManager::instance;
  const Action resume = WhileAlive(room, [room, cue] { (*room).*cue.pause = false; });
  (*room).*cue.pause = true;
  // The capture by value copies the dialogue itself, although the local is a reference, so the
  // delayed call does not depend on the room data still being there.
  GameSceneMgr::instance->After(dialogue.delay,
                                [=] { DialoguePanelController::Show(dialogue, resume, canSkip); });
}

}  // namespace

void SinglePlayModeManager::OnBeforeChampIntroStart() const {
  ShowDialogue(storyScriptData.get(),
               {Moment::BeforeBattle, &GameRoomManager::pauseStartChampIntro, &StoryManager::IsPlayedStory});
}

void SinglePlayModeManager::OnBeforeWinGameAnim() const {
  ShowDialogue(storyScriptData.get(),
               {Moment::AfterBattle, &GameRoomManager::pauseWinGameAnim, &StoryManager::IsWonStory});
}

void SinglePlayModeManager::OnBeforeShowWinResultAnim() const {
  ShowDialogue(storyScriptData.get(),
               {Moment::AfterWin, &GameRoomManager::pauseWinGameResult, &StoryManager::IsWonStory});
}

}  // namespace gemward
