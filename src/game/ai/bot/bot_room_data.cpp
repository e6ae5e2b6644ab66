/*
 * Binds a bot match's configuration, creates the controller that plays it, and scores a spell
 * through the deck's metadata for its card.
 */
#include "game/ai/bot/bot_room_data.h"

#include "engine/assets/binder.h"
#include "game/ai/bot/bot_controller.h"
#include "game/ai/bot/bot_play_profile.h"
#include "game/ai/bot/card_metadata.h"
#include "game/cards/card.h"

namespace gemward::bot {
namespace {

// Takes the score as a member pointer, so one lookup can serve any CardMetadata score of this
// signature. The score is asked with an empty set of targets.
template <class Score>
int ScoreOf(const DeckMetadata* deck, const Card& card, Score score) {
  const CardMetadata* metadata = deck ? deck->GetCardMetadata(card.myCardData->cardId) : nullptr;
  return metadata ? (metadata->*score)(card, Creatures{}) : 0;
}

}  // namespace

REGISTER_TYPE(BotRoomData);

void BotRoomData::Describe(Binder& binder) {
  SinglePlayRoomData::Describe(binder);
  FIELDS(botPlayProfile);
  OPTIONAL_FIELDS(deckMetadata);
}

Ref<OpponentController> BotRoomData::CreateController(Node& host) const {
  return Node::Create("BotController", host).Add<BotAIControllerV3>();
}

int BotRoomData::GetCastSpellScore(const Card& card) const {
  return ScoreOf(deckMetadata.get(), card, &CardMetadata::GetCastSpellScore);
}

}  // namespace gemward::bot
