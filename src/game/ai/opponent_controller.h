#pragma once

#include "engine/scene/component.h"

namespace gemward {

class SinglePlayRoomData;

// Decides the computer's moves, and makes them through SinglePlayModeManager.
class OpponentController : public Component {
 public:
  // The match starts when this has ended.
  virtual Routine SetupOpponentLogic(std::shared_ptr<SinglePlayRoomData> roomData) = 0;
  // Its turn has begun and its card has been drawn.
  virtual void BeginAction() = 0;
  // Its turn is over, by its own choice or by the timer. The host refuses its moves from here on.
  virtual void OnEndTurn() = 0;
};

}  // namespace gemward
