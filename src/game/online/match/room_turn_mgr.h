#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "engine/scene/component.h"
#include "game/match/side.h"
#include "game/online/match/event_code.h"

namespace gemward {

// Carries moves to the opponent's client. Every move that is sent is also applied here, inside the send and
// from the same text, so that both clients run the same handlers on the same data.
class RoomTurnMgr : public Component {
 public:
  // The move waits in a cache until the action queue has drained.
  void SendAction(EventCode code, const Json& move = nullptr);
  // These overtake the cache: the first is for counted moves, the second for direct ones.
  void SendActionImmediately(EventCode code, const Json& move = nullptr);
  void SendNonRoomCacheAction(EventCode code, const Json& move = nullptr) {
    SendActionImmediately(code, move);
  }
  // A move of the computer opponent.
  void OpponentPlayerSendAction(EventCode code, const Json& move = nullptr);

  void RaiseCachedEvent();
  void ClearCachedEvent() { cachedEventInfo_.clear(); }
  bool HasCachedEvent() const { return !cachedEventInfo_.empty(); }

  int myPlayerId() const { return playerIds_.mine; }
  int opponentPlayerId() const { return playerIds_.enemy; }
  int PlayerIdOf(Side side) const { return playerIds_[side]; }
  // Every id but the local player's is the enemy's.
  Side SideOfPlayer(int playerId) const { return SideOf(playerId == myPlayerId()); }

  // Nothing touches the network.
  bool singlePlayMode = false;
  // While the connection is lost, local moves are dropped.
  bool isDisconnecting = false;
  int firstPlayerId = -1;
  int currentPlayerId = -1;

 protected:
  using Content = std::optional<std::string>;

  void Awake() override;
  virtual void OnEvent(EventCode code, const Content& content, int senderId) = 0;
  // False while this client's match waits to be replaced by a snapshot.
  virtual bool HoldsTrustedMatch() const { return true; }

 private:
  struct EventInfo {
    EventCode evCode;
    Content infoStr;
  };

  bool Drops(EventCode code) const;
  void Raise(const EventInfo& event) const;

  PerSide<int> playerIds_;
  std::vector<EventInfo> cachedEventInfo_;
};

}  // namespace gemward
