/*
 * Binds the battle scene to its parts and leads it through its life cycle. Awake publishes the
 * instance, takes the room and becomes the turn manager's listener; Start then settles the match's
 * name, reads the opponent's profile, subscribes to events and begins to load the assets. Start
 * needs the room_ that Awake has set. Input is blocked from Start on, and OnDestroy lifts the
 * block in case the scene goes before the opening has done so.
 */
#include "game/match/game_scene_mgr.h"

#include "engine/assets/binder.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/text.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/cards/deck/deck.h"
#include "game/cards/deck/fatigue_card.h"
#include "game/cards/hand/hands_controller.h"
#include "game/cards/panels/card_preview_controller.h"
#include "game/cards/panels/select_card_panel.h"
#include "game/data/profile/player_profile.h"
#include "game/data/scenes/scene_loader.h"
#include "game/match/hud/action_log.h"
#include "game/match/hud/emote_panel.h"
#include "game/match/hud/end_turn_button.h"
#include "game/match/hud/in_game_main_menu.h"
#include "game/match/hud/player_card_status_box.h"
#include "game/match/hud/player_status_popup.h"
#include "game/match/hud/swap_card_panel.h"
#include "game/match/input/player_controller.h"
#include "game/match/mana/mana_zone.h"
#include "game/match/player_info.h"
#include "game/match/result/battle_result_page.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/match/game_room_manager.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/online/match/room_properties.h"
#include "game/ui/input/extended_input_module.h"
#include "services/rooms/room_client.h"
#include "services/services.h"

namespace gemward {

REGISTER_TYPE(GameSceneMgr);

// The constructor and destructor are defined here because the header only declares PlayerProfile,
// and unique_ptr needs the complete type to delete it.
GameSceneMgr::GameSceneMgr() : enemyProfile_(std::make_unique<PlayerProfile>()) {}
GameSceneMgr::~GameSceneMgr() = default;

void GameSceneMgr::Describe(Binder& binder) {
  FIELDS(decks_, hands_, infos_, champions_, board, manazone, previewController, fatigueCard,
         selectCardPanel);
  FIELDS(playerController, endTurnButton, swapCardPanel, overlayCanvas, dynamicsCanvasCG,
         overlayButtonCanvas_, cardStatusBoxes_, actionLog_, inGameMainMenu_, battleResultPage_);
  FIELDS(enemyStatusPopup_, myStatusPopup_, blockPopup_, blockPopupText_, emotePanel);
  FIELDS(bgContainer_, battleResultEffectRT_, winBgmName_, loseBgmName_);
  METHOD(EndTurnOnClick);
  METHOD(OnConcealClicked);
  METHOD(LeaveGameScene);
}

void GameSceneMgr::Awake() {
  instance = this;
  room_ = GameRoomManager::instance;
  // Drops the holds that are still out, since the match does not count as idle while anything
  // holds it.
  MatchHold::AbandonAll();
  GetComponent<GameTurnMgr>()->gameTurnMgrListener = this;
  SceneLoader::WaitForSceneAssets(this, [this] { return isGameSceneAssetReady_; });
}

void GameSceneMgr::Start() {
  const RoomClient& rooms = Services::Get().rooms();
  // Online but outside a room, neither branch runs: roomName stays empty and isRejoin false.
  if (IsSinglePlay()) {
    roomName = room_->roomName.empty() ? GameRoomManager::NewSinglePlayRoomName() : room_->roomName;
  } else if (rooms.isInRoom()) {
    roomName = rooms.room()->name;
    // A missing property counts as no rejoin. When set, AcceptsCountedMoves refuses counted moves,
    // because the snapshot will bring their result.
    isRejoin = rooms.localPlayer().properties.Get<bool>(player_key::kIsRejoining).value_or(false);
  }
  enemyProfile_->Parse(room_->opponentPlayerData.playerProfileString);
  GameTurnMgr::instance->onReplayCaughtUp.Add(this, &GameSceneMgr::OnReplayCaughtUp);
  (*GameSparksManager::OnMultiLoginDetected).Add(this, &GameSceneMgr::OnMultiLoginDetected);

  // Until the starting hand is dealt.
  *ExtendedInputModule::blockInput = true;
  endTurnButton->SetInteractable(false);
  // Started last, so that the subscriptions and the input block are in place before any loading
  // runs.
  StartRoutine(LoadSceneAsset());
}

// However the scene is left, the next match starts from a fresh configuration.
void GameSceneMgr::OnDestroy() {
  *ExtendedInputModule::blockInput = false;
  if (room_) room_->node().Destroy();
}

void GameSceneMgr::OnApplicationQuit() { GameTurnMgr::instance->Reset(); }

}  // namespace gemward
