#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/data/cards/card_data.h"
#include "game/data/cards/status_type.h"
#include "game/skills/statuses/lasting_effect.h"

namespace gemward {

class SinglePlayRoomData;

// A card of a test position: one of the game's by its id, or one made up on the spot.
//
//   "r_1"      Minion(5, 5).With(StatusType::Breaker)      Spell("{action: DrawCard, actionInfo: 2}").Cost(3)
class Piece {
 public:
  Piece(const char* cardId) : cardId_(cardId) {}
  Piece(std::string cardId) : cardId_(std::move(cardId)) {}

  // These define a made-up card. It is red and costs nothing unless told otherwise.
  Piece Named(std::string cardId) const;
  Piece Cost(int cost) const { return Set("cost", cost); }
  Piece Of(CardData::Nature nature) const { return Set("nature", static_cast<int>(nature)); }
  Piece Of(CardData::Race race) const { return Set("race0", static_cast<int>(race)); }
  // Written as in content/cards.
  Piece Skill(const std::string& yaml) const;
  // Any other field of the definition.
  Piece Set(std::string_view field, Json value) const;

  // These apply to a pawn that starts on the board.
  Piece With(StatusType status, StatusParams params = {}) const;
  Piece Damaged(int amount) const;

 private:
  friend Piece Minion(int attack, int health);
  friend Piece Spell(const std::string& skillYaml);
  friend class PositionBuilder;

  std::string cardId_;
  JsonObject definition_;
  std::vector<std::pair<StatusType, StatusParams>> statuses_;
  int damage_ = 0;
};

Piece Minion(int attack, int health);
Piece Spell(const std::string& skillYaml);

// All that one player has. Pawns on the board can act at once, and have their lasting triggers; what they do
// on being summoned has not happened, so play a card from the hand to get that.
struct Camp {
  // The id of the plain 1/1 that fills decks, shields and gems. Gems also come as "filler_Blue" and so on.
  static constexpr char kFiller[] = "filler";

  std::vector<Piece> board;
  std::vector<Piece> hand;
  // From the top. Ten fillers unless given.
  std::optional<std::vector<Piece>> deck;
  std::vector<Piece> graveyard;
  // Fillers after `shieldCards` make up this number.
  int shields = 0;
  std::vector<Piece> shieldCards;
  // Fillers after `gems` make up this number, in the natures that the hand needs. All are usable.
  int mana = 5;
  std::vector<Piece> gems;
  std::optional<int> health;
  std::string champion = "champ_0";
};

// A match in the first player's first turn, just after the draw.
struct Position {
  Camp mine;
  Camp enemy;
  // Named cards that are nowhere yet, for skills to bring in.
  std::vector<Piece> cards;
  // Against the bot, the room whose bot plays the enemy; without one the computer waits to be told.
  std::shared_ptr<SinglePlayRoomData> bot;
  // Online, the places in the room; beyond two they leave room for someone who is not in the match.
  int roomPlaces = 2;
};

}  // namespace gemward
