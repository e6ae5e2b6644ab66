#pragma once

#include "game/ai/opponent_controller.h"

namespace gemward::bot {

class BotPlayProfile;
class BotRoomData;
class DeckMetadata;

// Plays the computer's turns by its room's play profile, one action at a time. When the turn ends under it,
// the move that is under way plays out and no other is begun until its next turn.
class BotAIControllerV3 : public OpponentController {
 public:
  Routine SetupOpponentLogic(std::shared_ptr<SinglePlayRoomData> roomData) override;
  void BeginAction() override;
  void OnEndTurn() override;

  const std::shared_ptr<BotRoomData>& roomData() const { return roomData_; }
  // This match's own copy.
  const std::shared_ptr<BotPlayProfile>& botPlayProfile() const { return botPlayProfile_; }
  const std::shared_ptr<DeckMetadata>& deckMetadata() const { return deckMetadata_; }

 private:
  Routine PlayTurn();

  std::shared_ptr<BotRoomData> roomData_;
  std::shared_ptr<BotPlayProfile> botPlayProfile_;
  std::shared_ptr<DeckMetadata> deckMetadata_;
  RoutineHandle turn_;
  bool isTurnRunning_ = false;
};

}  // namespace gemward::bot
