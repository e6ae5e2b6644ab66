#include "game/online/match/room_launcher.h"

#include <fmt/format.h>

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/core/preferences.h"
#include "engine/core/routine.h"
#include "game/data/config/game_config_data.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/match/game_scene_mgr.h"
#include "game/online/match/room_properties.h"
#include "services/services.h"

namespace gemward {
namespace {

using namespace std::chrono_literals;

constexpr net::Duration kPlayerTtl = 70s;
constexpr net::Duration kEmptyRoomTtl = 20s;

RoomClient& Rooms() { return Services::Get().rooms(); }

const PlayerProfile& Profile() { return GameSaveManager::instance->playerProfile; }

void Raise(PerApp<Event<>>& event) { (*event)(); }

// Holds the room's messages until the battle scene is there to take them.
Routine LoadBattleScene() {
  Rooms().HoldMessages(true);
  SceneLoader::instance->LoadScene(kGameScene, {.loadingMode = LoadingMode::Short,
                                                .loadingText = Translate("LoadingScene/LoadingBattle_Text"),
                                                .showLoadingImage = true});
  co_await Until([] { return !SceneLoader::instance->isLoading(); });
  Rooms().HoldMessages(false);
}

}  // namespace

REGISTER_TYPE(RoomLauncher);

RoomLauncher& RoomLauncher::GetOrCreate() {
  if (instance) return *instance;
  return Node::Create("RoomLauncher").Add<RoomLauncher>();
}

std::string RoomLauncher::RoomFilter(BattleMode mode, int playerGroup, int rankScore, int rankRange,
                                     int creatorId, int joinerId) {
  switch (mode) {
    case BattleMode::Casual: return fmt::format("C0 = 0 AND (C1 = 0 OR C1 != {})", playerGroup);
    case BattleMode::Ranking:
      return fmt::format("C0 = 1 AND (C2 = 0 OR C2 != {}) AND C1 BETWEEN {} AND {}", playerGroup,
                         rankScore - rankRange, rankScore + rankRange);
    case BattleMode::FriendMatch: return fmt::format("C0 = 2 AND C1 = {} AND C2 = {}", creatorId, joinerId);
    default: return {};
  }
}

RoomOptions RoomLauncher::NewRoomOptions(BattleMode mode, int playerGroup, int rankScore, int creatorId,
                                         int joinerId) {
  RoomOptions options{.maxPlayers = kMaxPlayers,
                      .settings = {.playerTtl = kPlayerTtl, .emptyRoomTtl = kEmptyRoomTtl}};
  switch (mode) {
    case BattleMode::Casual: options.properties = {{"C0", 0}, {"C1", playerGroup}}; break;
    case BattleMode::Ranking: options.properties = {{"C0", 1}, {"C1", rankScore}, {"C2", playerGroup}}; break;
    case BattleMode::FriendMatch:
      options.properties = {{"C0", 2}, {"C1", creatorId}, {"C2", joinerId}};
      break;
    default: break;
  }
  return options;
}

void RoomLauncher::Awake() {
  if (!instance.ClaimPersistent(this)) return;
  Rooms().AddListener(*this);
  isListening_ = true;
}

void RoomLauncher::OnDestroy() {
  if (isListening_) Rooms().RemoveListener(*this);
}

void RoomLauncher::Connect() { Rooms().Connect(std::to_string(GameConfigData::Get().currentGameVersion)); }

void RoomLauncher::Reconnect() {
  isRejoining = true;
  Connect();
}

bool RoomLauncher::ReconnectAndRejoin() {
  isRejoining = true;
  return Rooms().ReconnectAndRejoin();
}

void RoomLauncher::JoinLobby(const std::string& name) {
  if (Rooms().JoinLobby(name)) currentLobby = name;
}

void RoomLauncher::JoinRandomRoom(BattleMode mode, int creatorId, int joinerId, int rankRange) {
  battleMode_ = mode;
  creatorId_ = creatorId;
  joinerId_ = joinerId;
  LogInfo("JoinRandomRoom {}", rankRange);
  const PlayerProfile& profile = Profile();
  Rooms().JoinRandomRoom(
      RoomFilter(mode, profile.playerGroup, profile.playerRankScore, rankRange, creatorId, joinerId),
      kMaxPlayers);
}

void RoomLauncher::RejoinLastRoom() {
  isRejoining = true;
  Rooms().RejoinRoom(Preferences::Get().GetString(kLastRoomPreference));
}

void RoomLauncher::LoadGame() {
  StartRoutine(LoadBattleScene());
  isRejoining = false;
  isInGame = true;
  LogInfo("Launcher: load level");
}

void RoomLauncher::DismissRoom() {
  if (!Rooms().isConnected() || !Rooms().isInRoom()) return;
  LogInfo("LeaveRoom");
  Rooms().ConfigureRoom({.isOpen = false, .isVisible = false, .playerTtl = {}, .emptyRoomTtl = {}});
  Rooms().LeaveRoom();
}

void RoomLauncher::OnApplicationPause(bool paused) {
  LogInfo("[RoomLauncher] {} with{} room", paused ? "Paused" : "Resumed", Rooms().room() ? "" : "out a");
  if (Rooms().room() && !Rooms().isInRoom() && GameSceneMgr::instance)
    GameSceneMgr::instance->OnPlayerNotInRoom();
}

void RoomLauncher::OnConnectedToMaster() {
  Raise(OnMasterConnected);
  isConnectedToMaster = true;
  LogInfo("OnConnectedToMaster {}", Profile().playerid);
  JoinLobby(kMatchLobby);
}

void RoomLauncher::OnDisconnected(DisconnectCause cause) {
  if (cause == DisconnectCause::ConnectFailed) {
    return LogInfo("[RoomLauncher] Could not connect; connected before: {}", isConnectedToMaster);
  }
  LogInfo("[RoomLauncher] Disconnected");
  isConnectedToMaster = false;
  Raise(OnPhotonDisconnected);
}

void RoomLauncher::OnJoinedLobby() {
  LogInfo("OnJoinedLobby {} LastRoom {}", Profile().playerid,
          Preferences::Get().GetString(kLastRoomPreference));
}

void RoomLauncher::OnRoomListUpdate() { Raise(OnReceivedRoomListUpdateCallback); }

void RoomLauncher::OnJoinRandomFailed(net::RoomError error) {
  LogInfo("[RoomLauncher] No room for battle mode {} ({}); making one", static_cast<int>(battleMode_),
          static_cast<int>(error));
  const PlayerProfile& profile = Profile();
  Rooms().CreateRoom(
      NewRoomOptions(battleMode_, profile.playerGroup, profile.playerRankScore, creatorId_, joinerId_));
}

void RoomLauncher::OnCreateRoomFailed(net::RoomError error) {
  LogInfo("[RoomLauncher] Could not make a room ({})", static_cast<int>(error));
}

void RoomLauncher::OnJoinedRoom() {
  LogInfo("[RoomLauncher] Joined a room of {} player(s)", Rooms().room()->players.size());
  Raise(OnRoomJoined);
  if (isRejoining) {
    LogInfo("Launcher: Rejoining... {}",
            Rooms().localPlayer().properties.Get<std::string>(player_key::kCurrentScene).value_or(""));
    Rooms().SetPlayerProperties({{player_key::kIsRejoining, true}});
    if (GameSceneMgr::instance) {
      isRejoining = false;
    } else {
      Raise(OnRejoinedRoom);
    }
    return;
  }
  if (Rooms().otherPlayer()) return Raise(OnMatchFound);
  LogInfo("[RoomLauncher] Waiting for an opponent");
  Rooms().ConfigureRoom({.isOpen = true, .isVisible = true, .playerTtl = {}, .emptyRoomTtl = {}});
}

void RoomLauncher::OnRejoinFailed(net::RoomError error) {
  LogInfo("[RoomLauncher] Could not rejoin ({})", static_cast<int>(error));
  if (!isRejoining || error != net::RoomError::RoomGone) return;
  isRejoining = false;
  Raise(OnRejoinRoomFailed);
}

void RoomLauncher::OnPlayerEntered(const net::RoomPlayer& player) {
  LogInfo("[RoomLauncher] Player {} entered", player.actorNumber);
  if (!isInGame && !isRejoining) Raise(OnMatchFound);
}

void RoomLauncher::OnPlayerLeft(const net::RoomPlayer& player) {
  LogInfo("Another player has disconnected: {}", player.actorNumber);
  Raise(OnOtherPhotonPlayerDisconnected);
}

}  // namespace gemward
