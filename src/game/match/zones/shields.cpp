/*
 * Moves cards into and out of the shields, and sends the moves that do so. The GameSceneMgr
 * methods choose the shield, hand card or deck card, at random where the caller leaves it open,
 * and send the choice so that the handlers need not choose again. The handlers check their picks
 * and then update the shield ids and the shield count in PlayerInfo, which have to change together
 * except in an exchange.
 */
#include "game/cards/deck/deck.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/hud/battle_infomation_canvas.h"
#include "game/match/player_info.h"
#include "game/match/zones/zone_move.h"

namespace gemward {
namespace zones {
namespace {

constexpr float kNewShieldSeconds = 0.2f;

// They go to the side whose cards they are.
void TurnIntoShields(GameSceneMgr& match, const CardPicks& picks) {
  PlayerInfo& info = match.info(picks.owner());
  // TakeCards empties all the picked places before the loop adds the first shield. Count and id
  // list then grow in step: three picks add three to the count and three ids to the list.
  for (const CardDataPtr& card : TakeCards(picks)) {
    info.ChangeShieldCount(1, true);
    info.AddCardIdToShield(card->cardId);
  }
  match.StartRoutine(MatchHold::For(kNewShieldSeconds));
}

}  // namespace

void OnShieldToHand(const Move& move) {
  const CardPicks pick = move.Pick(move.side, Zone::Shields, "shId");
  // The writer leaves out "handId" when it sends -1 for the shield, so this return has to come
  // before NewHandId, which would refuse the missing id.
  if (pick.size() == 0) return;
  const int uniqueId = move.NewHandId(move.body["handId"], move.side);
  // The next id follows the one just used, so id 41 leaves 42 here, whichever side sent the move.
  move.match.nextHandCardId = uniqueId + 1;
  BattleInfomationCanvas::instance->RecordShieldBreak(move.side);
  move.match.hand(move.side).AddCardFromShield(TakeCard(pick), uniqueId, move.body["shExplode"].Bool());
}

void OnShieldDestroyed(const Move& move) {
  const CardDataPtr card = TakeCard(move.Pick(move.side, Zone::Shields, "shieldIndex"));
  // Pick has already refused cards without a definition, so null here means that the index was -1.
  if (!card) return;
  move.match.info(move.side).AddToGraveyardIdList(card->cardId);
  move.match.hand(move.side).DestroyExtraCardFromShield(card);
}

// The number of shields stays the same, so none is shown breaking or arriving.
void OnShieldExchangedWithHand(const Move& move) {
  const Side owner = move.body.Has("owner") ? move.Player("owner") : move.side;
  const CardPicks handCard = move.Pick(owner, Zone::Hand, "cardUniqueId");
  const CardPicks shield = move.Pick(owner, Zone::Shields, "shieldIndex");
  // Both picks are made before either zone changes. If the hand or the shields had nothing to
  // offer, neither card moves.
  if (handCard.size() == 0 || shield.size() == 0) return;
  // The id is removed directly because TakeCard would also lower the shield count, which an
  // exchange leaves alone. The old shield's id remains available in the pick for the last step.
  move.match.info(owner).RemoveShieldCardIdAt(shield.indexes().front());
  move.match.info(owner).AddCardIdToShield(handCard.cardIds().front());
  move.match.hand(owner).ExchangeCard(handCard.indexes().front(), DefinitionOf(shield.cardIds().front()));
}

void OnDrawAndAddedToShield(const Move& move) {
  TurnIntoShields(move.match, move.Pick(move.side, Zone::Deck, "deckIndex"));
}

void OnDrawAndAddedToShieldByIndex(const Move& move) {
  TurnIntoShields(move.match, move.Picks(move.Player("owner"), Zone::Deck, "deckIndexList"));
}

void OnSpecificGraveyardCardAddedToShieldByID(const Move& move) {
  TurnIntoShields(move.match, move.Picks(move.Player("receiver"), Zone::Graveyard, "graveyardIndexList"));
}

}  // namespace zones

void GameSceneMgr::PutShieldToHand(Side side, bool isShieldExplode, std::optional<int> shieldIndex) {
  const int index = shieldIndex ? *shieldIndex : info(side).GetRandomShieldIndex();
  JsonObject body{{"shId", index}, {"shExplode", isShieldExplode}};
  // An id is generated only when a card will really reach the hand.
  if (index != -1) body["handId"] = GenerateCardUniqueId();
  zones::SendFor(side, EventCode::EvShieldToHand, EventCode::EvEnemyShieldToHand, body);
}

void GameSceneMgr::DestroyShield(Side side) {
  zones::SendFor(side, EventCode::EvDestroyShield, EventCode::EvDestroyEnemyShield,
                 {{"shieldIndex", info(side).GetRandomShieldIndex()}});
}

void GameSceneMgr::RandomExchangeShieldWithHand(Side side) {
  JsonObject body{{"cardUniqueId", hand(side).GetRandomCardUniqueId()},
                  {"shieldIndex", info(side).GetRandomShieldIndex()}};
  // There is just one code for this move, so the other side has to be named in the body. Without
  // "owner" the handler takes the sender's side.
  if (side != sendingSide()) body["owner"] = PlayerIdOf(side);
  SendMove(EventCode::EvExchangeShieldWithHand, body);
}

void GameSceneMgr::DrawAndAddToShield(Side side) {
  zones::SendFor(side, EventCode::EvAddShieldByCardId, EventCode::EvEnemyAddShieldByCardId,
                 {{"deckIndex", deck(side).DrawCardIndex()}});
}

void GameSceneMgr::DrawAndAddToShieldByIndex(const CardPicks& picks) {
  // The cards' owner is sent as a player id, not as a Side, because Mine and Enemy mean different
  // players on the two clients.
  JsonObject body{{"owner", PlayerIdOf(picks.owner())}};
  zones::PutPicks(body, "deckIndexList", picks);
  SendMove(EventCode::EvAddShieldbyIndex, body);
}

void GameSceneMgr::AddSpecificGraveyardCardToShieldByID(const CardPicks& picks) {
  JsonObject body{{"receiver", PlayerIdOf(picks.owner())}};
  zones::PutPicks(body, "graveyardIndexList", picks);
  SendMove(EventCode::EvAddSpecificGraveyardCardToShieldById, body);
}

}  // namespace gemward
