#pragma once

#include "game/data/decks/deck_info.h"
#include "game/online/match/game_room_manager.h"

namespace gemward {

class SinglePlayRoomData;

// Starts the matches that need no other player: it fills the room from a room asset and loads the battle
// scene. When the asset cannot be had, that is logged and the present scene stays.
class StoryGameLoader : public Component {
 public:
  using RoomData = std::shared_ptr<SinglePlayRoomData>;

  // Seats the local player with that deck, or with the room's own preset when none is given.
  static GameRoomManager& FillRoom(GameRoomManager::GameMode mode, RoomData roomData, const DeckInfo* deck);
  // For a room that has been filled, be it offline or online.
  static void LoadGameScene();

  void LoadSinglePlayGame(RoomData roomData, const DeckInfo& deck);
  // Against a bot that is drawn by weight.
  void LoadTrainingBotMatch(const DeckInfo& deck) { StartRoutine(LoadTrainingBot(deck)); }
  void LoadStoryPlayGame(const std::string& storyId, int level, const DeckInfo& deck);
  void LoadTutorial(const std::string& tutorialName);

 private:
  Routine LoadTrainingBot(DeckInfo deck);
  Routine LoadStage(std::string assetName, std::string bundleName, std::optional<DeckInfo> deck);
};

}  // namespace gemward
