/*
 * Copies the room's play profile for the match, then plays each turn as a routine that takes an
 * action from the profile, awaits it and reports its outcome. SetupOpponentLogic has to succeed
 * first, as BeginAction starts no routine without a profile.
 */
#include "game/ai/bot/bot_controller.h"

#include "base/log.h"
#include "game/ai/bot/bot_play_profile.h"
#include "game/ai/bot/bot_room_data.h"
#include "game/ai/single_play_mode_manager.h"

namespace gemward::bot {

Routine BotAIControllerV3::SetupOpponentLogic(std::shared_ptr<SinglePlayRoomData> roomData) {
  roomData_ = std::dynamic_pointer_cast<BotRoomData>(roomData);
  if (!roomData_ || !roomData_->botPlayProfile) {
    LogError("[BotAIControllerV3] The room has no play profile");
    co_return;
  }
  botPlayProfile_ = roomData_->botPlayProfile->Clone();
  deckMetadata_ = roomData_->deckMetadata;
  botPlayProfile_->botAIController = this;
  botPlayProfile_->deckMetadata = deckMetadata_;
}

void BotAIControllerV3::BeginAction() {
  turn_.Stop();
  isTurnRunning_ = true;
  if (botPlayProfile_) turn_ = StartRoutine(PlayTurn());
}

void BotAIControllerV3::OnEndTurn() { isTurnRunning_ = false; }

Routine BotAIControllerV3::PlayTurn() {
  botPlayProfile_->OnTurnStart();
  while (isTurnRunning_) {
    ActionBase* const action = botPlayProfile_->NextAction();
    if (!action) break;
    co_await action->DoAction();
    // OnEndTurn may have cleared the flag during the wait.
    if (isTurnRunning_) botPlayProfile_->OnActionEnd(action->madeMove());
  }
  // A turn that was ended from outside must not be ended a second time.
  if (isTurnRunning_) SinglePlayModeManager::instance->OpponentEndTurn();
}

}  // namespace gemward::bot
