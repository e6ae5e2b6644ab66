#pragma once

#include "base/json.h"
#include "game/online/match/event_code.h"

namespace gemward {

namespace net {
class Properties;
}

// Applies the moves of a match, whoever made them.
class IGameTurnMgrListener {
 public:
  virtual ~IGameTurnMgrListener() = default;

  // The move is over when this has returned and no MatchHold is left. `move` lasts for the call only.
  virtual void OnMove(EventCode code, JsonView move, int senderId) = 0;
  // From then on only direct moves are delivered.
  virtual bool HasEnded() const = 0;
  virtual void OnRoomPropertiesChanged(const net::Properties& changes) = 0;
  // While false, counted moves are counted and dropped.
  virtual bool AcceptsCountedMoves() const { return true; }
  // The connection to the room service is lost.
  virtual void OnDisconnected() {}
  // Another player of the room has dropped, or left it.
  virtual void OnOtherPlayerDisconnected() {}
};

}  // namespace gemward
