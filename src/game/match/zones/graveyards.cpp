/*
 * Sends cards to the graveyard, either straight from the deck or by id. As with the other zones, a
 * GameSceneMgr method sends the move and a handler applies it to the player's graveyard list.
 */
#include "game/cards/deck/deck.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/player_info.h"
#include "game/match/zones/zone_move.h"

namespace gemward {
namespace zones {

void OnDrawAndAddedToGraveyard(const Move& move) {
  const Side side = move.body.Has("discardTargetID") ? move.Player("discardTargetID") : move.side;
  const CardDataPtr card = TakeCard(move.Pick(side, Zone::Deck, "deckIndex"));
  // With no card to take, the move ends here: nothing is discarded and no fatigue follows.
  if (!card) return;
  move.match.info(side).AddToGraveyardIdList(card->cardId);
  move.match.hand(side).DrawCardAndDiscard(card);
}

void OnAddedToGraveyard(const Move& move) {
  const bool becameMana = move.body["valid"].Bool();
  if (becameMana) return;
  const CardDataPtr card = move.Definition("cardId");
  Require(card != nullptr, "names a card without a definition");
  move.match.info(move.Player("playerId")).AddToGraveyardIdList(card->cardId);
}

}  // namespace zones

void GameSceneMgr::DrawAndAddToGraveyard(Side side) {
  SendMove(EventCode::EvAddToGraveyardByCardId,
           JsonObject{{"deckIndex", deck(side).DrawCardIndex()}, {"discardTargetID", PlayerIdOf(side)}});
}

void GameSceneMgr::AddToGraveyard(Side side, const std::string& cardId) {
  // std::exchange reads the flag and clears it in one step, so it applies to a single card. When
  // it was set, OnAddedToGraveyard leaves the graveyard list alone.
  SendMove(EventCode::EvAddToGraveyard, JsonObject{{"cardId", cardId},
                                                   {"playerId", PlayerIdOf(side)},
                                                   {"valid", std::exchange(isManaChargerValid_, false)}});
}

}  // namespace gemward
