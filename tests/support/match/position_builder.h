#pragma once

#include "game/match/side.h"
#include "support/match/position.h"

namespace gemward {

// Puts a position into the current client's match. Each client of a match does so alike.
class PositionBuilder {
 public:
  // Names the made-up cards and fills the camps up.
  explicit PositionBuilder(Position position);

  // Before the match: tells the client of the made-up cards.
  void DefineCards() const;
  // During it: replaces all that both players have. `mySide` is the side of the camp `mine` on this client.
  void Place(Side mySide) const;

 private:
  void Define(Piece& piece);
  void Complete(Camp& camp);
  CardData::Nature NatureOf(const Piece& piece) const;
  static std::vector<std::string> IdsOf(const std::vector<Piece>& pieces);
  static void PlaceZones(const Camp& camp, Side side);
  static void PlacePawn(const Piece& piece, Side side);

  Position position_;
  std::vector<CardData> madeUp_;
};

}  // namespace gemward
