/*
 * Applies the moves that put gems into a mana zone or take them out, and sends those moves. The
 * GameSceneMgr methods at the end decide what has to be settled once, such as a deck index or
 * whether the mana is full, and put it in the move. The handlers above them then change the shared
 * ManaZone, PlayerInfo and hand. For the moves sent by skills a full zone is an ordinary outcome
 * that costs the card or does nothing, while OnManaAdded refuses the move.
 */
#include "game/cards/deck/deck.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/mana/mana_bar.h"
#include "game/match/mana/mana_zone.h"
#include "game/match/player_info.h"
#include "game/match/zones/zone_move.h"
#include "game/ui/effects/vfx_manager.h"

namespace gemward {
namespace zones {
namespace {

constexpr float kManaDestroySeconds = 1;

// False when the side has all the gems it can have.
bool AddGem(const Move& move, Side side, const CardData& card, bool isUsable) {
  ManaZone& zone = *move.match.manazone;
  if (!zone.AddManaByCard(card, isUsable, side, false)) return false;
  zone.GenerateManaEffect(side);
  return true;
}

}  // namespace

// The local player's card is in the zone by the time it is reported.
void OnManaAdded(const Move& move) {
  if (IsMine(move.side)) return;
  HandsController& hand = move.match.hand(move.side);
  const Ref<Card> card = hand.GetCardInHandByUniqueId(move.body["cardUniqueId"].Int());
  const Ref<ManaZone> zone = move.match.manazone;
  Require(card != nullptr, "names a card that is not there");
  Require(move.match.canAddMana, "adds a second card in one turn");
  // This condition adds the gem as well as testing for room, so it has to stay behind the other
  // two. A card that is missing from the hand, or a second one in a turn, is then refused before
  // the zone has changed.
  Require(zone->AddManaByCard(*card->myCardData, true, move.side, true), "adds a gem too many");
  hand.ShowCardAndMoveToManaZone(card, [zone] { zone->CloseBlackHoleAfterAddMana(); });
}

// The card comes from no zone, so nothing has to be taken first. When AddGem finds no room, the id
// goes to the graveyard instead; an id without a definition does nothing.
void OnManaAddedByCardId(const Move& move) {
  const CardDataPtr card = move.Definition("cardId");
  if (!card || AddGem(move, move.side, *card, move.body["isUsable"].Bool())) return;
  move.match.info(move.side).AddToGraveyardIdList(card->cardId);
}

void OnManaAddedByCardIdFromGraveyard(const Move& move) {
  const CardPicks pick = move.Pick(move.side, Zone::Graveyard, "graveyardIndex");
  // Fullness is tested before TakeCard, so a card that finds no room stays in the graveyard.
  if (pick.size() == 0 || move.match.info(move.side).IsManaFull()) return;
  AddGem(move, move.side, *TakeCard(pick), move.body["isUsable"].Bool());
}

// The card leaves the deck before the zone is asked for room. With a full zone it therefore cannot
// stay where it was: it goes to the graveyard and the hand shows it destroyed. An index of -1
// picks nothing and ends the move here.
void OnDrawAndManaAdded(const Move& move) {
  const CardDataPtr card = TakeCard(move.Pick(move.side, Zone::Deck, "deckIndex"));
  if (!card) return;
  HandsController& hand = move.match.hand(move.side);
  if (move.match.manazone->AddManaByCard(*card, true, move.side, false))
    return hand.DrawCardAndTurnToMana(card);
  move.match.info(move.side).AddToGraveyardIdList(card->cardId);
  hand.DestroyExtraCard(card);
}

void OnManaCharger(const Move& move) {
  if (!move.body["valid"].Bool()) return;
  const CardDataPtr card = move.Definition("cardId");
  Require(card != nullptr, "names a card without a definition");
  // "isMine" is seen from the sender, not from the client that applies the move. If the peer sends
  // false, move.side is the peer's side and Other gives the gem to the local player.
  AddGem(move, move.body["isMine"].Bool() ? move.side : Other(move.side), *card, false);
}

void OnRemoveMultipleMana(const Move& move) {
  const CardPicks picks = move.Picks(move.Player("owner"), Zone::Mana, "removeIndexList");
  if (picks.size() == 0) return;
  PlayerInfo& info = move.match.info(picks.owner());
  // The effects need the gems' positions, so they are spawned while the indexes still point at
  // gems. TakeCards below removes them.
  for (const int index : picks.indexes()) {
    VFXManager::instance->SpawnVfxAtPosition("Mana_Destroy",
                                             info.manaBar->GetManaObjectByIndex(index).position());
  }
  for (const CardDataPtr& card : TakeCards(picks)) info.AddToGraveyardIdList(card->cardId);
  move.match.StartRoutine(MatchHold::For(kManaDestroySeconds));
}

}  // namespace zones

void GameSceneMgr::AddMana(Side side, int cardUniqueId) {
  if (IsMine(side)) RefreshUsable();
  SendMove(EventCode::EvAddMana, JsonObject{{"cardUniqueId", cardUniqueId}});
}

void GameSceneMgr::AddManaByCardId(Side side, const std::string& cardId, bool isUsable) {
  zones::SendFor(side, EventCode::EvAddManaByCardId, EventCode::EvAddEnemyManaByCardId,
                 {{"cardId", cardId}, {"isUsable", isUsable}});
}

void GameSceneMgr::AddManaByCardIdFromGraveyard(Side side, const std::string& cardId, bool isUsable) {
  // -1 tells the handler to pick nothing, so a full side still sends a move but keeps its
  // graveyard as it is.
  const int index = info(side).IsManaFull() ? -1 : info(side).GetSpecificGraveyardIndex(cardId, true);
  zones::SendFor(side, EventCode::EvAddManaByCardIdFromGraveyard,
                 EventCode::EvAddEnemyManaByCardIdFromGraveyard,
                 {{"cardId", cardId}, {"isUsable", isUsable}, {"graveyardIndex", index}});
}

void GameSceneMgr::DrawAndAddMana(Side side) {
  zones::SendFor(side, EventCode::EvAddManaByCardIndex, EventCode::EvEnemyAddManaByCardIndex,
                 {{"deckIndex", deck(side).DrawCardIndex()}});
}

void GameSceneMgr::ManaCharger(Side side, const std::string& cardId) {
  // Validity is judged here and travels with the move, so the handler follows the sender's answer
  // instead of testing for room first.
  isManaChargerValid_ = !info(side).IsManaFull();
  SendMove(EventCode::EvManaCharger,
           JsonObject{{"cardId", cardId}, {"valid", isManaChargerValid_}, {"isMine", side == sendingSide()}});
}

void GameSceneMgr::RemoveMultipleMana(const CardPicks& picks) {
  JsonObject body{{"owner", PlayerIdOf(picks.owner())}};
  zones::PutPicks(body, "removeIndexList", picks);
  SendMove(EventCode::EvRemoveMultipleMana, body);
}

}  // namespace gemward
