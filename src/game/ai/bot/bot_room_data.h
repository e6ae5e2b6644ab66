#pragma once

#include "game/ai/single_play_room_data.h"

namespace gemward {
class Card;
}

namespace gemward::bot {

class BotPlayProfile;
class DeckMetadata;

// A match against the third-generation bot: how it plays, and what it knows of its deck.
class BotRoomData : public SinglePlayRoomData {
 public:
  void Describe(Binder& binder) override;
  Ref<OpponentController> CreateController(Node& host) const override;

  // 0 without metadata for the card; CardMetadata::kWrongKind for a card of another kind.
  int GetCastSpellScore(const Card& card) const;

  std::shared_ptr<BotPlayProfile> botPlayProfile;
  std::shared_ptr<DeckMetadata> deckMetadata;
};

}  // namespace gemward::bot
