#pragma once

#include <stdexcept>

#include "game/cards/deck/deck_position.h"
#include "game/data/cards/card_data.h"
#include "game/match/game_scene_mgr.h"

// What the sources of this folder share. A writer only decides and sends; its move's handler then makes the
// change, on the writer's client just as on the peer's, so the two cannot come to differ.
namespace gemward::zones {

// A move that does not fit the match. Handlers read all of a move before they change anything.
struct BadMove : std::runtime_error {
  using std::runtime_error::runtime_error;
};
void Require(bool condition, const char* complaint);

// A move being applied. Its readers throw BadMove.
struct Move {
  Side Player(std::string_view key) const;
  // Empty for an id without a definition.
  CardDataPtr Definition(std::string_view key) const;
  // Of "cardIdList", likewise.
  std::vector<CardDataPtr> Definitions() const;
  DeckPosition Position() const;
  // For a card that is to join that side's hand.
  int NewHandId(JsonView id, Side receiver) const;
  // The card at that index, or none for -1.
  CardPicks Pick(Side owner, Zone zone, std::string_view indexKey) const;
  // The cards at those indexes, which must be those of "cardIdList".
  CardPicks Picks(Side owner, Zone zone, std::string_view indexListKey) const;

  GameSceneMgr& match;
  JsonView body;
  // The sender's side, or the other one for the second code of a pair.
  Side side;
};

// Sends whichever code of the pair names that side from where the sender sits.
void SendFor(Side side, EventCode own, EventCode other, JsonObject body);
// An empty list is left out.
template <class List>
void PutList(JsonObject& body, std::string_view key, const List& list) {
  if (!list.empty()) body[key] = ToJsonArray(list);
}
void PutPicks(JsonObject& body, std::string_view indexListKey, const CardPicks& picks);

CardDataPtr DefinitionOf(const std::string& cardId);
// The one way out of every zone.
std::vector<CardDataPtr> TakeCards(const CardPicks& picks);
// Empty when nothing was picked.
CardDataPtr TakeCard(const CardPicks& pick);

// draws.cpp
void OnCardDrawn(const Move& move);
void OnSpecificCardDrawn(const Move& move);
// hands.cpp
void OnSpecificCardAddedToHandByID(const Move& move);
void OnSpecificGraveyardCardAddedToHandByID(const Move& move);
void OnSpecificManaCardAddedToHandByID(const Move& move);
// decks.cpp
void OnSpecificCardAddedToDeckByIDWithoutShuffle(const Move& move);
void OnSpecificGraveyardCardAddedToDeckByIDWithoutShuffle(const Move& move);
void OnSyncDeckData(const Move& move);
void OnReviewDeckCard(const Move& move);
// shields.cpp
void OnShieldToHand(const Move& move);
void OnShieldDestroyed(const Move& move);
void OnShieldExchangedWithHand(const Move& move);
void OnDrawAndAddedToShield(const Move& move);
void OnDrawAndAddedToShieldByIndex(const Move& move);
void OnSpecificGraveyardCardAddedToShieldByID(const Move& move);
// summons.cpp
void OnSpecialSummon(const Move& move);
void OnSpecialSummonFromDeck(const Move& move);
void OnSpecialSummonFromGraveyard(const Move& move);
void OnSpecialSummonFromManaZone(const Move& move);
void OnSpecialSummonFromHand(const Move& move);
void OnReviveFromGraveyard(const Move& move);
void OnTurnPawn(const Move& move);
// mana.cpp
void OnManaAdded(const Move& move);
void OnManaAddedByCardId(const Move& move);
void OnManaAddedByCardIdFromGraveyard(const Move& move);
void OnDrawAndManaAdded(const Move& move);
void OnManaCharger(const Move& move);
void OnRemoveMultipleMana(const Move& move);
// graveyards.cpp
void OnDrawAndAddedToGraveyard(const Move& move);
void OnAddedToGraveyard(const Move& move);

}  // namespace gemward::zones
