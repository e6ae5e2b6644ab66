#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/core/per_app.h"
#include "engine/scene/component.h"
#include "game/data/config/battle_mode.h"
#include "services/rooms/room_client.h"

namespace gemward {

// The client's way into a match: it connects to the rooms, joins the match lobby, finds a room for two or
// makes one, rejoins the last room, and loads the battle once the match is made. One lives across scenes.
//
//   RoomLauncher::GetOrCreate().Connect();   ...   launcher.JoinRandomRoom(BattleMode::Ranking, 0, 0, 100);
class RoomLauncher : public Component, public RoomListener {
 public:
  static constexpr char kMatchLobby[] = "GameLobby";
  static constexpr int kMaxPlayers = 2;

  static inline Instance<RoomLauncher> instance;
  static RoomLauncher& GetOrCreate();

  // Raised with no arguments. The first is for a connection, the second for a room joined or made, the
  // third for a lost connection, the fourth for an opponent that dropped.
  static inline PerApp<Event<>> OnMasterConnected;
  static inline PerApp<Event<>> OnRoomJoined;
  static inline PerApp<Event<>> OnPhotonDisconnected;
  static inline PerApp<Event<>> OnOtherPhotonPlayerDisconnected;
  static inline PerApp<Event<>> OnReceivedRoomListUpdateCallback;
  // For the main menu: both players are in the room; a rejoin is back in its room; the room to rejoin is
  // gone.
  static inline PerApp<Event<>> OnMatchFound;
  static inline PerApp<Event<>> OnRejoinedRoom;
  static inline PerApp<Event<>> OnRejoinRoomFailed;

  // The lobby filter of a search, and the properties of the room that a search makes when it finds none.
  static std::string RoomFilter(BattleMode mode, int playerGroup, int rankScore, int rankRange, int creatorId,
                                int joinerId);
  static RoomOptions NewRoomOptions(BattleMode mode, int playerGroup, int rankScore, int creatorId,
                                    int joinerId);

  void Describe(Binder& binder) override {}

  void Connect();
  // Connects, and then goes back into the match.
  void Reconnect();
  bool ReconnectAndRejoin();
  void JoinLobby(const std::string& name);
  // Of the lobby joined last. A ranked search takes rooms whose maker's score is within the range of its own.
  void JoinRandomRoom(BattleMode mode, int creatorId, int joinerId, int rankRange);
  // The room named by the stored preference.
  void RejoinLastRoom();
  void SetIsRejoining(bool rejoining) { isRejoining = rejoining; }
  void LoadGame();
  void LeftGame() { isInGame = false; }
  // Closes and hides the joined room and leaves it for good.
  void DismissRoom();

  bool GetIsConnectedToMaster() const { return isConnectedToMaster; }
  void SetIsConnectedToMaster(bool connected) { isConnectedToMaster = connected; }

  bool isConnectedToMaster = false;
  bool isRejoining = false;
  // An online battle is loaded or loading.
  bool isInGame = false;
  std::string currentLobby;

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
  BattleMode battleMode_ = BattleMode::Casual;
  int creatorId_ = 0;
  int joinerId_ = 0;
};

}  // namespace gemward
