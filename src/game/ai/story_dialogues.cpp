// The host's part in the story: the dialogues for which the match waits.

#include "game/ai/single_play_mode_manager.h"
#include "game/ai/story_room_data.h"
#include "game/match/dialogue/dialogue_panel_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/menus/story/story_manager.h"

namespace gemward {
namespace {

// A room's dialogue, the flag that holds the match meanwhile, and what lets the player skip it.
struct Cue {
  DialogueData StoryRoomData::*dialogue;
  bool GameRoomManager::*pause;
  bool (StoryManager::*hasSeenIt)(const std::string& id, int level) const;
};

void ShowDialogue(const SinglePlayRoomData* roomData, Cue cue) {
  const auto* const storyRoom = dynamic_cast<const StoryRoomData*>(roomData);
  if (!storyRoom || (storyRoom->*cue.dialogue).dialogueItems.empty()) return;

  const DialogueData& dialogue = storyRoom->*cue.dialogue;
  const StoryManager& story = *StoryManager::instance;
  const bool canSkip = (story.*cue.hasSeenIt)(story.currentStoryID, story.currentStoryLevel);
  const Ref<GameRoomManager> room = GameRoomManager::instance;
  const Action resume = WhileAlive(room, [room, cue] { (*room).*cue.pause = false; });
  (*room).*cue.pause = true;
  GameSceneMgr::instance->After(dialogue.delay,
                                [=] { DialoguePanelController::Show(dialogue, resume, canSkip); });
}

}  // namespace

void SinglePlayModeManager::OnBeforeChampIntroStart() const {
  ShowDialogue(storyScriptData.get(), {&StoryRoomData::beforeBattleDialogueData,
                                       &GameRoomManager::pauseStartChampIntro, &StoryManager::IsPlayedStory});
}

void SinglePlayModeManager::OnBeforeWinGameAnim() const {
  ShowDialogue(storyScriptData.get(), {&StoryRoomData::afterBattleDialogueData,
                                       &GameRoomManager::pauseWinGameAnim, &StoryManager::IsWonStory});
}

void SinglePlayModeManager::OnBeforeShowWinResultAnim() const {
  ShowDialogue(storyScriptData.get(), {&StoryRoomData::afterWinDialogueData,
                                       &GameRoomManager::pauseWinGameResult, &StoryManager::IsWonStory});
}

}  // namespace gemward
