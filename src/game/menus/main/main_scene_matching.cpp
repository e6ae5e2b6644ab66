// The main menu's side of a search for an opponent: it starts the search with the chosen deck, and loads the
// online match or the computer match that the search ends in.
#include "base/log.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "game/ai/single_play_room_data.h"
#include "game/data/config/config_data_manager.h"
#include "game/match/loaders/story_game_loader.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/online/match/game_room_manager.h"
#include "game/online/match/room_launcher.h"
#include "game/online/matchmaking/match_rejoin.h"
#include "game/online/matchmaking/match_search.h"
#include "game/ui/screen/screen_fitting.h"

namespace gemward {

// A launcher that is connected already, as it may be on a return to the menu, is left alone, and
// isInitiallyConnected then keeps its value.
void MainSceneMgr::ConnectToRooms() {
  if (!RoomLauncher::instance || RoomLauncher::instance->isConnectedToMaster) return;
  isInitiallyConnected = true;
  RoomLauncher::instance->Connect();
}

// Loads the search's own scene part under this node and ties its events to the menu. If no search
// exists after the load, the menu still opens, and SearchMatch later refuses with a warning.
Routine MainSceneMgr::LoadMatchSearch() {
  co_await StartRoutine(MatchSearch::LoadMatchSearchingEffect(&node()));
  if (!MatchSearch::instance) co_return;
  MatchSearch& search = *MatchSearch::instance;
  // The search's canvas arrives after the others, so it joins the list first and the fitting is
  // then run again to include it.
  camDistScaleWithScreen->listOfCanvas.push_back(search.node().Get<Canvas>());
  camDistScaleWithScreen->UpdateCavas();
  search.onLoadBattle.Add(this, [this] { LoadBattle(); });
  search.onStartBotMatch.Add(
      this, [this](std::shared_ptr<SinglePlayRoomData> room) { StartSinglePlayMode(std::move(room)); });
  search.onWoundDown.Add(this, [this] { OnSearchWoundDown(); });
  // The header goes at once for a rejoined match, which starts with no search.
  search.onGateOpened.Add(this, [this] {
    topCanvas->alpha = 0;
    topCanvas->SetTakesInput(false);
  });
}

bool MainSceneMgr::isMatched() const { return MatchSearch::instance && MatchSearch::instance->isMatched(); }

// The two player ids go along for a friend match alone. Other modes pass 0, so ids left from an
// earlier invitation cannot reach a casual or ranked search.
bool MainSceneMgr::SearchMatch() {
  if (!MatchSearch::instance || !RoomLauncher::instance) {
    LogWarning("[MainSceneMgr] No search can run here");
    return false;
  }
  const bool isFriendMatch = battleMode == BattleMode::FriendMatch;
  MatchSearch::instance->StartSearch(battleMode, *selectedDeckInfo, isFriendMatch ? _createRoomPlayerID : 0,
                                     isFriendMatch ? _joinRoomPlayerID : 0);
  return true;
}

// Restores what StartMatching changed. matchingState stays at 1 during the header's fade of half a
// second, and TopCanvasFadeIn then sets it to 0 and clears isOpenedGate, so a press on play before
// that is ignored.
void MainSceneMgr::OnSearchWoundDown() {
  if (battleBtnImage && battleBtnOffSprite) battleBtnImage->sprite = battleBtnOffSprite;
  if (matchSearchingDimImage) matchSearchingDimImage->raycastTarget = false;
  matchingState = 1;
  TopCanvasFadeIn();
}

// If the online match cannot be filled in, the rejoining mark is cleared and the player goes back
// to the title; LoadGame runs only on a filled match.
void MainSceneMgr::LoadBattle() {
  LogInfo("[MainSceneMgr] LoadBattle");
  if (!MatchRejoin::FillOnlineMatch(battleMode)) {
    RoomLauncher::instance->isRejoining = false;
    ConfigDataManager::instance->ShowBackTitlePopup(ConfigDataManager::BackTitleReason::None);
    return;
  }
  RoomLauncher::instance->LoadGame();
}

void MainSceneMgr::StartSinglePlayMode(std::shared_ptr<SinglePlayRoomData> roomData) {
  if (!roomData || !roomData->opponentPlayerData || !selectedDeckInfo) {
    LogWarning("[MainSceneMgr] The computer opponent cannot be had");
    ConfigDataManager::instance->ShowBackTitlePopup(ConfigDataManager::BackTitleReason::None);
    return;
  }
  using GameMode = GameRoomManager::GameMode;
  // A computer opponent that ends a casual or ranked search keeps the mode of that search; a
  // friend match, training or story becomes SinglePlay.
  const GameMode mode = battleMode == BattleMode::Casual    ? GameMode::Casual
                        : battleMode == BattleMode::Ranking ? GameMode::Rank
                                                            : GameMode::SinglePlay;
  GameRoomManager& room = StoryGameLoader::FillRoom(mode, std::move(roomData), selectedDeckInfo.get());
  room.roomName = GameRoomManager::NewSinglePlayRoomName();
  StoryGameLoader::LoadGameScene();
}

}  // namespace gemward
