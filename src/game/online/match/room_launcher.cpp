/*
 * Drives a match search and a rejoin through requests to the room service, whose later callbacks
 * carry each one on. A search tries a random join by filter, and its failure callback creates a
 * room from the mode and ids kept by the request. Whoever is alone in a room opens it and waits,
 * and onMatchFound fires once a second player is there. Two flags tell the callbacks what a join
 * was for: isRejoining marks a return to a running match, and isDismissDue_ marks a search
 * cancelled before its room was known.
 */
#include "game/online/match/room_launcher.h"

#include <fmt/format.h>

#include <utility>

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/core/preferences.h"
#include "game/data/config/game_config_data.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/profile/player_profile.h"
#include "game/data/scenes/scene_loader.h"
#include "game/match/game_scene_mgr.h"
#include "game/online/match/room_properties.h"
#include "game/online/matchmaking/server_menu.h"
#include "services/rooms/room_client.h"
#include "services/services.h"

namespace gemward {
namespace {

RoomClient& Rooms() { return Services::Get().rooms(); }

const PlayerProfile& Profile() { return GameSaveManager::instance->playerProfile; }

const std::string& UserId() { return Rooms().localPlayer().userId; }

}  // namespace

REGISTER_TYPE(RoomLauncher);

void RoomLauncher::Awake() {
  // An instance that fails the claim returns before it registers, so isListening_ stays false and
  // OnDestroy does not remove a listener that was never added.
  if (!instance.ClaimPersistent(this)) return;
  Rooms().AddListener(*this);
  isListening_ = true;
}

void RoomLauncher::OnDestroy() {
  if (isListening_) Rooms().RemoveListener(*this);
}

// A room lost while the app was away is reported as a lost connection, which the battle handles itself.
void RoomLauncher::OnApplicationPause(bool paused) {
  LogInfo("[RoomLauncher] {}, in a room: {}", paused ? "Paused" : "Resumed", Rooms().isInRoom());
}

// The slots C1 and C2 change meaning with the mode, so these filters must match the properties
// that OnJoinRandomFailed gives a new room. A ranked player of group 7 with score 1200 and a range
// of 100 asks for C1 between 1100 and 1300, and for C2 equal to 0 or other than 7. For a player of
// group 0 the group condition holds for every number.
std::string RoomLauncher::FilterOf(BattleMode mode, const PlayerProfile& profile, int creatorId, int joinerId,
                                   int rankRange) {
  const int group = profile.playerGroup;
  const int score = profile.playerRankScore;
  switch (mode) {
    case BattleMode::Casual: return fmt::format("C0 = 0 AND (C1 = 0 OR C1 != {})", group);
    case BattleMode::Ranking:
      return fmt::format("C0 = 1 AND (C2 = 0 OR C2 != {}) AND C1 BETWEEN {} AND {}", group, score - rankRange,
                         score + rankRange);
    case BattleMode::FriendMatch: return fmt::format("C0 = 2 AND C1 = {} AND C2 = {}", creatorId, joinerId);
    default: return {};
  }
}

bool RoomLauncher::Connect() {
  return Rooms().Connect(std::to_string(GameConfigData::Get().currentGameVersion));
}

void RoomLauncher::Reconnect() {
  // Set before connecting and put back if no connection attempt starts, so a refused call leaves a
  // rejoin that was already marked as it was.
  const bool wasRejoining = std::exchange(isRejoining, true);
  if (!Connect()) isRejoining = wasRejoining;
}

bool RoomLauncher::ReconnectAndRejoin() {
  // Makes OnJoinedRoom treat the coming join as a return to the match and not as a new opponent
  // found.
  isRejoining = true;
  return Rooms().ReconnectAndRejoin();
}

// The menu looks in the list for the room of the match that the player dropped out of, and for no other.
void RoomLauncher::JoinLobby(std::string name) {
  const std::string lastRoom = Preferences::Get().GetString(kLastRoomPreference);
  std::vector<std::string> watched;
  if (!lastRoom.empty()) watched.push_back(lastRoom);
  Rooms().JoinLobby(std::move(name), std::move(watched));
}

void RoomLauncher::JoinRandomRoom(BattleMode mode, int creatorId, int joinerId, int rankRange,
                                  bool isNewSearch) {
  // The mode and ids outlive this call because OnJoinRandomFailed builds the room from them when
  // no room fits.
  battleMode_ = mode;
  creatorId_ = creatorId;
  joinerId_ = joinerId;
  // A cancellation left over from an earlier search must not throw away the room that this one
  // finds.
  isDismissDue_ = false;
  LogInfo("[RoomLauncher] JoinRandomRoom {}", rankRange);
  const std::string pass = mode == BattleMode::FriendMatch ? friendMatchPass_ : std::string();
  if (!Rooms().JoinRandomRoom(FilterOf(mode, Profile(), creatorId, joinerId, rankRange), 2, pass,
                              isNewSearch))
    LogWarning("[RoomLauncher] No room can be joined now: not connected, or a join is under way");
}

bool RoomLauncher::RejoinLastRoom() {
  const std::string name = Preferences::Get().GetString(kLastRoomPreference);
  // A request that the room service does not take, as while it reconnects, leaves no rejoin under way.
  if (name.empty() || !Rooms().RejoinRoom(name)) return false;
  isRejoining = true;
  isDismissDue_ = false;
  return true;
}

void RoomLauncher::LoadGame() {
  SceneLoader::instance->LoadScene(kGameScene, {.loadingMode = LoadingMode::Short,
                                                .loadingText = Translate("LoadingScene/LoadingBattle_Text"),
                                                .showLoadingImage = true});
  // From here isInGame takes over from isRejoining in keeping OnPlayerEntered from announcing a
  // new match, as when a dropped opponent comes back.
  isRejoining = false;
  isInGame = true;
  LogInfo("[RoomLauncher] Launcher: load level");
}

void RoomLauncher::DismissRoom() {
  if (!Rooms().isConnected()) return;
  if (!Rooms().isInRoom()) {
    // There is no room to leave yet, so the wish is kept for the callback that ends the join.
    // OnJoinedRoom then leaves the room at once, OnJoinRandomFailed creates none, and
    // OnCreateRoomFailed just clears the flag.
    isDismissDue_ = true;
    return;
  }
  LogInfo("[RoomLauncher] LeaveRoom");
  // Must come before LeaveRoom, since only a room that the client is still in can be configured.
  // With both times at zero, neither a place nor the empty room is kept.
  Rooms().ConfigureRoom(
      {.isOpen = false, .isVisible = false, .playerTtl = net::Duration(0), .emptyRoomTtl = net::Duration(0)});
  Rooms().LeaveRoom();
}

void RoomLauncher::OnConnectedToMaster() {
  // Listeners run before the flag is set and the lobby is joined, so one that reads
  // isConnectedToMaster here still sees its former value.
  onMasterConnected();
  isConnectedToMaster = true;
  LogInfo("[RoomLauncher] OnConnectedToMaster {}", UserId());
  JoinLobby(kLobby);
}

void RoomLauncher::OnJoinedLobby() {
  LogInfo("[RoomLauncher] OnJoinedLobby {}", UserId());
  LogInfo("[RoomLauncher] LastRoom {}", Preferences::Get().GetString(kLastRoomPreference));
}

// A connection that could not be made comes here too, so that the menu offers to try again.
void RoomLauncher::OnDisconnected(DisconnectCause cause) {
  LogInfo("[RoomLauncher] Disconnected: {} (connected to the master server: {})", static_cast<int>(cause),
          isConnectedToMaster);
  // Cleared after the log has reported it and before the listeners run, so they see the connection
  // as gone.
  isConnectedToMaster = false;
  onDisconnected();
}

void RoomLauncher::OnRoomListUpdate() {
  LogDebug("[RoomLauncher] OnReceivedRoomListUpdate {}", Rooms().roomList().size());
  onRoomListUpdate();
}

void RoomLauncher::OnJoinRandomFailed(net::RoomError error) {
  LogInfo("[RoomLauncher] OnJoinRandomFailed {} in mode {}", static_cast<int>(error),
          static_cast<int>(battleMode_));
  // A cancelled search that finds nothing makes no room.
  if (std::exchange(isDismissDue_, false)) return;
  const PlayerProfile& profile = Profile();
  RoomOptions options{.settings = MatchRoomSettings()};
  // The counterpart of FilterOf, slot by slot. A ranked creator with score 1200 and group 7
  // publishes C1 = 1200 and C2 = 7, and a player of group 3 with score 1250 and a range of 100
  // finds it, since 1200 lies within 1150 to 1350 and 7 is not 3.
  switch (battleMode_) {
    case BattleMode::Casual: options.properties = {{"C0", 0}, {"C1", profile.playerGroup}}; break;
    case BattleMode::Ranking:
      options.properties = {{"C0", 1}, {"C1", profile.playerRankScore}, {"C2", profile.playerGroup}};
      break;
    case BattleMode::FriendMatch:
      options.properties = {{"C0", 2}, {"C1", creatorId_}, {"C2", joinerId_}};
      options.pass = friendMatchPass_;
      break;
    default: break;
  }
  Rooms().CreateRoom(options);
}

void RoomLauncher::OnCreateRoomFailed(net::RoomError error) {
  isDismissDue_ = false;
  LogWarning("[RoomLauncher] No room could be made: {}", static_cast<int>(error));
}

void RoomLauncher::OnJoinedRoom() {
  // The flag is cleared first, and the client is now in a room, so DismissRoom goes on to close
  // and leave it. No listener hears of the join.
  if (std::exchange(isDismissDue_, false)) return DismissRoom();
  const JoinedRoom& room = *Rooms().room();
  LogInfo("[RoomLauncher] OnJoinedRoom {} with {} players", room.name, room.playerCount());
  onRoomJoined();
  // Tested before the players are counted, because the room of a running match may hold both of
  // them and would otherwise be announced as a new match.
  if (isRejoining) {
    const net::Properties& mine = Rooms().localPlayer().properties;
    LogInfo("[RoomLauncher] Launcher: Rejoining... {}",
            mine.Get<std::string>(player_key::kCurrentScene).value_or(""));
    Rooms().SetPlayerProperties({{player_key::kIsRejoining, true}});
    // A battle that has reconnected goes on in its own scene; the menu loads the match it is back in.
    if (GameSceneMgr::instance) {
      isRejoining = false;
      return;
    }
    return onRejoined();
  }
  // A second player is present when the random join found a waiting room. The creator of a room is
  // alone in it and hears of the opponent through OnPlayerEntered.
  if (Rooms().room()->playerCount() > 1) return onMatchFound();
  LogInfo("[RoomLauncher] Waiting for an opponent");
  Rooms().ConfigureRoom({.isOpen = true, .isVisible = true});
}

void RoomLauncher::OnPlayerEntered(const net::RoomPlayer& player) {
  LogInfo("[RoomLauncher] Player {} entered", player.actorNumber);
  if (!isInGame && !isRejoining) onMatchFound();
}

// Whatever the cause, the menu's rejoin is over. A battle that reconnects tries again on its own, and the
// flag goes when the battle is left.
void RoomLauncher::OnRejoinFailed(net::RoomError error) {
  LogWarning("[RoomLauncher] Rejoin failed: {}", static_cast<int>(error));
  if (!isRejoining || GameSceneMgr::instance) return;
  // Cleared before the event, so that a listener may start another rejoin without its flag being
  // wiped afterwards.
  isRejoining = false;
  onRejoinFailed(static_cast<int>(error));
}

void RoomLauncher::OnPlayerLeft(const net::RoomPlayer& player) {
  LogInfo("[RoomLauncher] Another player has disconnected: {}", player.actorNumber);
  onOtherPlayerDisconnected();
}

}  // namespace gemward
