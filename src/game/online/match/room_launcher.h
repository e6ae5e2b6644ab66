#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "game/data/config/battle_mode.h"
#include "services/rooms/room_listener.h"

namespace gemward {

class PlayerProfile;

// The client's way into the rooms of online matches: it connects, joins the match lobby, finds or creates a
// two-player room for a mode, rejoins the last room, and passes on what happens to the room as events.
class RoomLauncher : public Component, public RoomListener {
 public:
  static constexpr char kLobby[] = "GameLobby";
  // The room that a rejoin asked for is gone.
  static constexpr int kRoomGoneCode = 32758;

  static inline Instance<RoomLauncher> instance;

  // The filter of a random join: a player meets only rooms of group 0 or of another group, and in a ranked
  // match only rooms whose creator's rank score is within `rankRange` of its own.
  static std::string FilterOf(BattleMode mode, const PlayerProfile& profile, int creatorId, int joinerId,
                              int rankRange);

  // False when the room service is connected or connecting already.
  bool Connect();
  // For the menus, once a match is over. A connection that is there already rejoins nothing.
  void Reconnect();
  // Back into the room that the connection was lost in.
  bool ReconnectAndRejoin();
  // Its room list holds the room of the match that the player dropped out of, or nothing.
  void JoinLobby(std::string name);
  // Creates a room for the mode when none fits. A new search is the player's, where another goes on with
  // the last, as when a ranked one widens its range.
  void JoinRandomRoom(BattleMode mode, int creatorId, int joinerId, int rankRange, bool isNewSearch);
  // The backend's pass to the room of the friend match that is searched next.
  void SetFriendMatchPass(std::string pass) { friendMatchPass_ = std::move(pass); }
  // The room of a match that was left running. False when there is none to ask for.
  bool RejoinLastRoom();
  void LoadGame();
  void LeftGame() { isInGame = false; }
  // Closed to joiners, unlisted and left for good, so that nobody is matched into it. Outside a room, the
  // room that a join still under way leads to goes the same way, and a failed random join creates none.
  void DismissRoom();

  bool isConnectedToMaster = false;
  // Back into a running match: from the menu, or by a battle that lost its connection.
  bool isRejoining = false;
  // From the load of an online match until its room has been left; no search is told of players then.
  bool isInGame = false;
  // The developer's "play as the second player" toggle of the menu, which keeps it here.
  bool isUsingDifUserId = false;

  Event<> onMasterConnected;
  Event<> onRoomJoined;
  Event<> onDisconnected;
  Event<> onOtherPlayerDisconnected;
  Event<> onRoomListUpdate;
  // The room holds both players of a new match.
  Event<> onMatchFound;
  // A rejoin is back in its room, or has failed with the code that the room service gave.
  Event<> onRejoined;
  Event<int> onRejoinFailed;

 private:
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  void OnConnectedToMaster() override;
  void OnDisconnected(DisconnectCause cause) override;
  void OnJoinedLobby() override;
  void OnRoomListUpdate() override;
  void OnJoinedRoom() override;
  void OnJoinRandomFailed(net::RoomError error) override;
  void OnCreateRoomFailed(net::RoomError error) override;
  void OnRejoinFailed(net::RoomError error) override;
  void OnPlayerEntered(const net::RoomPlayer& player) override;
  void OnPlayerLeft(const net::RoomPlayer& player) override;

  bool isListening_ = false;
  bool isDismissDue_ = false;
  BattleMode battleMode_ = BattleMode::Casual;
  int creatorId_ = 0;
  int joinerId_ = 0;
  std::string friendMatchPass_;
};

}  // namespace gemward
