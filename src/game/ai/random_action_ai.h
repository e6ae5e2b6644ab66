#pragma once

#include "game/ai/opponent_controller.h"

namespace gemward {

// The simplest computer: a card to the mana zone, then every card that it can play, then an attack by every
// pawn that can, each choice at random and each move with a pause of its own; then the end of its turn.
class RandomPosibleActionAI : public OpponentController {
 public:
  Routine SetupOpponentLogic(std::shared_ptr<SinglePlayRoomData> roomData) override;
  void BeginAction() override;
  void OnEndTurn() override;

 private:
  Routine RunTurn();

  RoutineHandle turn_;
};

}  // namespace gemward
