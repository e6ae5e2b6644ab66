/*
 * Turns a room asset into a filled GameRoomManager and then loads the battle scene. The training
 * and stage routines first wait for their asset, and a caller that already has the room enters at
 * LoadSinglePlayGame. On each of these paths FillRoom runs to its end before LoadGameScene is
 * called, so the scene load starts with the room complete.
 */
#include "game/match/loaders/story_game_loader.h"

#include "base/log.h"
#include "engine/assets/binder.h"
#include "game/ai/single_play_mode_manager.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/match/loaders/group_bot_match_data.h"
#include "game/match/tutorial/tutorial_game_manager.h"

namespace gemward {
namespace {

using GameMode = GameRoomManager::GameMode;
using PlayerData = GameRoomManager::PlayerData;

constexpr char kTrainingRooms[] = "TrainingBotMatchData";

void WarnOfNoRoom(std::string_view assetName, std::string_view error) {
  LogWarning("[StoryGameLoader] {} gives no room. {}", assetName, error);
}

}  // namespace

REGISTER_TYPE(StoryGameLoader);

GameRoomManager& StoryGameLoader::FillRoom(GameMode mode, RoomData roomData, const DeckInfo* deck) {
  GameRoomManager& room = GameRoomManager::GetOrCreate();
  room.roomGameMode = mode;
  room.isSingle = true;
  room.whoPlayFirstMode = roomData->whoPlayFirst;

  constexpr int kMyId = GameRoomManager::kOfflinePlayerId;
  const std::string profile = GameSaveManager::instance->playerProfile.OutputString();
  // A given deck wins over the preset. Without one, myPlayerData is dereferenced, so whoever
  // passes a null deck must first make sure that the preset exists, as LoadStage does.
  room.myPlayerData = deck ? PlayerData(kMyId, profile, deck->champId, deck->deckCardsId)
                           : PlayerData(kMyId, profile, *roomData->myPlayerData);
  const PresetPlayerData& opponent = *roomData->opponentPlayerData;
  room.opponentPlayerData = PlayerData(GameRoomManager::kComputerPlayerId, opponent.OutputString(), opponent);

  // GetOrCreate can hand back a room that already has this component, so it is added only when
  // absent and merely given new data below.
  if (!room.GetComponent<SinglePlayModeManager>()) room.node().Add<SinglePlayModeManager>();
  // The cast gives null for a room asset that is not a TutorialRoomData, and then no tutorial
  // manager is added.
  if (const auto script = std::dynamic_pointer_cast<TutorialRoomData>(roomData)) {
    if (!room.GetComponent<TutorialGameManager>()) room.node().Add<TutorialGameManager>();
    room.GetComponent<TutorialGameManager>()->tutorialRoomData = script;
  }
  // The move comes last because roomData is read up to here.
  room.GetComponent<SinglePlayModeManager>()->storyScriptData = std::move(roomData);
  return room;
}

void StoryGameLoader::LoadGameScene() {
  SceneLoader::instance->LoadScene(kGameScene, {.loadingMode = LoadingMode::Short,
                                                .loadingText = Translate("LoadingScene/LoadingBattle_Text"),
                                                .showLoadingImage = true});
}

void StoryGameLoader::LoadSinglePlayGame(RoomData roomData, const DeckInfo& deck) {
  FillRoom(GameMode::Training, std::move(roomData), &deck);
  LoadGameScene();
}

// The deck is taken by value because the routine resumes after its caller has returned, when a
// reference might no longer be valid.
Routine StoryGameLoader::LoadTrainingBot(DeckInfo deck) {
  const auto load = AssetBundleManager::instance->LoadAssetFromBundle<GroupBotMatchData>(kTrainingRooms,
                                                                                         "main_scene_asset");
  co_await load;
  const auto group = load.asset();
  const RoomData roomData = group ? group->GetBotMatchData() : nullptr;
  // One test covers two cases: the group did not load, or it loaded with no options to draw from.
  if (!roomData) co_return WarnOfNoRoom(kTrainingRooms, load.error());
  LoadSinglePlayGame(roomData, deck);
}

void StoryGameLoader::LoadStoryPlayGame(const std::string& storyId, int level, const DeckInfo& deck) {
  // Story id "3" and level 2 ask for the asset "Story_3_2".
  StartRoutine(LoadStage(fmt::format("Story_{}_{}", storyId, level), "story_scene_asset", deck));
}

void StoryGameLoader::LoadTutorial(const std::string& tutorialName) {
  StartRoutine(LoadStage(tutorialName, "tutorial_asset", std::nullopt));
}

Routine StoryGameLoader::LoadStage(std::string assetName, std::string bundleName,
                                   std::optional<DeckInfo> deck) {
  const auto load =
      AssetBundleManager::instance->LoadAssetFromBundle<SinglePlayRoomData>(assetName, bundleName);
  co_await load;
  const RoomData roomData = load.asset();
  // Someone must supply the player's cards: either the deck passed in or the asset's own preset.
  // The test stands before FillRoom, so a refusal leaves the room manager as it was.
  if (!roomData || !(deck || roomData->myPlayerData)) co_return WarnOfNoRoom(assetName, load.error());
  // The pointer leads into this routine's own copy of the deck, which outlives the call.
  FillRoom(GameMode::Story, roomData, deck ? &*deck : nullptr);
  LoadGameScene();
}

}  // namespace gemward
