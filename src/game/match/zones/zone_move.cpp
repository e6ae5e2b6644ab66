/*
 * Receives the moves that shift cards between zones and holds the tools that their writers and
 * handlers share. OnZoneMove finds the handler for a code in kRoutes, works out which side the
 * move concerns and runs the handler on a Move. The handler reads its input through Move's
 * methods, which throw BadMove on anything that does not fit the match, and then removes cards
 * through TakeCards. SendFor and PutPicks are the writing half: they choose the code and lay out
 * the lists that Move::Picks checks.
 */
#include "game/match/zones/zone_move.h"

#include "base/log.h"
#include "engine/core/enum_names.h"
#include "game/cards/deck/deck.h"
#include "game/cards/hand/hands_controller.h"
#include "game/data/cards/card_data_manager.h"
#include "game/match/player_info.h"
#include "game/ui/effects/vfx_manager.h"

namespace gemward {
namespace zones {
namespace {

// Far more than any skill moves at once, or any match deals.
constexpr size_t kMostCardsInAMove = 100;
// The bound also keeps the "id + 1" that OnShieldToHand stores far from overflowing.
constexpr int kHighestHandId = 1'000'000;

// `other` stays empty for moves with a single code, where the body names the player if one is
// needed.
struct Route {
  void (*handler)(const Move&);
  EventCode own;
  // For the same move on the side opposite the sender.
  std::optional<EventCode> other;
};

using enum EventCode;
// A new move needs its entry here, or OnZoneMove reports the code as not its own. The search takes
// the first match, so a code should stand in one entry only.
constexpr Route kRoutes[] = {
    {OnCardDrawn, EvDrawCard},
    {OnSpecificCardDrawn, EvDrawSpecificCard},

    {OnSpecificCardAddedToHandByID, EvAddSpecificCardToHandById},
    {OnSpecificGraveyardCardAddedToHandByID, EvAddSpecificGraveyardCardToHandById},
    {OnSpecificManaCardAddedToHandByID, EvAddSpecificManaCardToHandById},

    {OnSpecificCardAddedToDeckByIDWithoutShuffle, EvAddSpecificCardToDeckByIdWithoutShuffle},
    {OnSpecificGraveyardCardAddedToDeckByIDWithoutShuffle,
     EvAddSpecificGraveyardCardToDeckByIdWithoutShuffle},
    {OnSyncDeckData, EvSyncDeckData},
    {OnReviewDeckCard, EvReviewDeckCard},

    {OnShieldToHand, EvShieldToHand, EvEnemyShieldToHand},
    {OnShieldDestroyed, EvDestroyShield, EvDestroyEnemyShield},
    {OnShieldExchangedWithHand, EvExchangeShieldWithHand},
    {OnDrawAndAddedToShield, EvAddShieldByCardId, EvEnemyAddShieldByCardId},
    {OnDrawAndAddedToShieldByIndex, EvAddShieldbyIndex},
    {OnSpecificGraveyardCardAddedToShieldByID, EvAddSpecificGraveyardCardToShieldById},

    {OnSpecialSummon, EvSpecialSummon, EvEnemySpecialSummon},
    {OnSpecialSummonFromDeck, EvSpecialSummonFromDeck, EvEnemySpecialSummonFromDeck},
    {OnSpecialSummonFromGraveyard, EvSpecialSummonFromGraveyard, EvEnemySpecialSummonFromGraveyard},
    {OnSpecialSummonFromManaZone, EvSpecialSummonFromManaZone, EvSpecialSummonFromEnemyManaZone},
    {OnSpecialSummonFromHand, EvSpecialSummonFromHand, EvSpecialSummonFromEnemyHand},
    {OnReviveFromGraveyard, EvReviveFromGraveyard, EvEnemyReviveFromGraveyard},
    {OnTurnPawn, EvTurnPawn},

    {OnManaAdded, EvAddMana},
    {OnManaAddedByCardId, EvAddManaByCardId, EvAddEnemyManaByCardId},
    {OnManaAddedByCardIdFromGraveyard, EvAddManaByCardIdFromGraveyard, EvAddEnemyManaByCardIdFromGraveyard},
    {OnDrawAndManaAdded, EvAddManaByCardIndex, EvEnemyAddManaByCardIndex},
    {OnManaCharger, EvManaCharger},
    {OnRemoveMultipleMana, EvRemoveMultipleMana},

    {OnDrawAndAddedToGraveyard, EvAddToGraveyardByCardId, EvEnemyAddToGraveyardByCardId},
    {OnAddedToGraveyard, EvAddToGraveyard},
};

void PickOrRefuse(CardPicks& picks, int index) {
  Require(picks.PickAt(index), "names a card that is not there");
  // back() is the card just picked. Thanks to this check, handlers may use the result of TakeCard
  // without a null test once they know that the pick is not empty.
  Require(DefinitionOf(picks.cardIds().back()) != nullptr, "names a card without a definition");
}

void TakeFromHand(HandsController& hand, int uniqueId) {
  const Ref<Card> card = hand.GetCardInHandByUniqueId(uniqueId);
  // A card in the player's grip is let go first, so that no drag goes on with a card that has left
  // the hand.
  if (card->isSelectedInHand || card->isOnDrag) card->OnEndDrag();
  VFXManager::instance->SpawnVfxAtPosition("VFX_BornNewCard", card->node().position());
  hand.RemoveCard(card);
}

// For the hand, `index` is the card's unique id; for the other zones it is a position. The deck
// and the shields keep a count beside their cards, which has to change along with them.
void TakeAt(Side owner, Zone zone, int index) {
  const GameSceneMgr& match = *GameSceneMgr::instance;
  PlayerInfo& info = match.info(owner);
  switch (zone) {
    case Zone::Deck: info.ChangeCardCount(-1); return match.deck(owner).RemoveCardFromDeckByIndex(index);
    case Zone::Hand: return TakeFromHand(match.hand(owner), index);
    case Zone::Graveyard: return info.RemoveFromGraveyardIdListByIndex(index);
    case Zone::Mana: return info.RemoveMana(index);
    case Zone::Shields: info.ChangeShieldCount(-1, true); return info.RemoveShieldCardIdAt(index);
  }
}

}  // namespace

// The complaint finishes a sentence begun in OnZoneMove, so it starts with a verb: "The move
// EvTurnPawn names a pawn that is not there".
void Require(bool condition, const char* complaint) {
  if (!condition) throw BadMove(complaint);
}

Side Move::Player(std::string_view key) const {
  const std::optional<int> id = body[key].AsInt();
  // An empty optional equals neither id, so a missing or non-numeric value is refused here and *id
  // below has a value.
  Require(id == match.PlayerIdOf(Side::Mine) || id == match.PlayerIdOf(Side::Enemy), "names no player");
  return match.SideOfPlayer(*id);
}

CardDataPtr Move::Definition(std::string_view key) const { return DefinitionOf(body[key].String()); }

std::vector<CardDataPtr> Move::Definitions() const {
  const std::vector<JsonView> ids = body["cardIdList"].Items();
  // The size is checked before reserve, so an overlong list costs no further memory. Unknown ids
  // keep their place as null, and the result is as long as the list.
  Require(ids.size() <= kMostCardsInAMove, "names too many cards");
  std::vector<CardDataPtr> cards;
  cards.reserve(ids.size());
  for (const JsonView id : ids) cards.push_back(DefinitionOf(id.String()));
  return cards;
}

DeckPosition Move::Position() const {
  const auto position = EnumFromName<DeckPosition>(body["deckPosition"].String());
  Require(position.has_value(), "names no position in a deck");
  return *position;
}

int Move::NewHandId(JsonView id, Side receiver) const {
  const int value = id.Int(-1);
  // A missing id becomes -1 and fails the first test. 0 and 1,000,000 are both allowed, but an id
  // already in the receiver's hand is not, since cards are looked up by it.
  Require(value >= 0 && value <= kHighestHandId && !match.hand(receiver).GetCardInHandByUniqueId(value),
          "gives a card an id that it cannot have");
  return value;
}

CardPicks Move::Pick(Side owner, Zone zone, std::string_view indexKey) const {
  CardPicks pick(owner, zone);
  // -1 is how a writer says that it found no card, so it gives an empty pick rather than a
  // refusal.
  if (const int index = body[indexKey].Int(); index != -1) PickOrRefuse(pick, index);
  return pick;
}

CardPicks Move::Picks(Side owner, Zone zone, std::string_view indexListKey) const {
  CardPicks picks(owner, zone);
  for (const JsonView index : body[indexListKey].Items()) PickOrRefuse(picks, index.Int(-1));
  // The comparison includes order and length: indexes 4 and 1 need the id at 4 first, then the id
  // at 1. It catches a move whose sender saw other cards in that zone. When both lists are left
  // out, two empty lists match.
  Require(picks.cardIds() == body["cardIdList"].Strings(), "names other cards than lie at its indexes");
  return picks;
}

void SendFor(Side side, EventCode own, EventCode other, JsonObject body) {
  GameSceneMgr& match = *GameSceneMgr::instance;
  // OnZoneMove reverses this choice. A sender who means the opponent uses `other`, and the
  // receiver turns the sender's side round again to find the same player.
  match.SendMove(side == match.sendingSide() ? own : other, std::move(body));
}

void PutPicks(JsonObject& body, std::string_view indexListKey, const CardPicks& picks) {
  PutList(body, indexListKey, picks.indexes());
  PutList(body, "cardIdList", picks.cardIds());
}

CardDataPtr DefinitionOf(const std::string& cardId) {
  return CardDataManager::instance->GetCardDataById(cardId);
}

std::vector<CardDataPtr> TakeCards(const CardPicks& picks) {
  std::vector<CardDataPtr> cards;
  for (int i = 0; i < picks.size(); ++i) {
    TakeAt(picks.owner(), picks.zone(), picks.indexes()[i]);
    // The definition comes from the id kept in the pick, so it can still be found after the card
    // has left its zone.
    cards.push_back(DefinitionOf(picks.cardIds()[i]));
  }
  return cards;
}

CardDataPtr TakeCard(const CardPicks& pick) { return pick.size() == 0 ? nullptr : TakeCards(pick).front(); }

}  // namespace zones

std::vector<std::string> GameSceneMgr::GetCardIdList(Side side, Zone zone) const {
  switch (zone) {
    case Zone::Deck: return deck(side).GetDeckCardsIdList();
    case Zone::Hand: return hand(side).GetAllCardId();
    case Zone::Graveyard: return info(side).GetGraveyardIdList();
    case Zone::Mana: return info(side).GetManaCardIdList();
    case Zone::Shields: return info(side).GetShieldCardIdList();
  }
  // Reached only by a value that is none of the five zones.
  return {};
}

bool GameSceneMgr::OnZoneMove(EventCode code, JsonView move, int senderId) {
  // An empty `other` equals no code, so single-code routes match on `own` alone.
  const auto route = std::ranges::find_if(
      zones::kRoutes, [code](const zones::Route& route) { return route.own == code || route.other == code; });
  if (route == std::end(zones::kRoutes)) return false;
  const Side sender = SideOfPlayer(senderId);
  try {
    // If the peer sends EvShieldToHand, the side is the peer's; with EvEnemyShieldToHand it is the
    // local player's.
    route->handler({*this, move, route->own == code ? sender : Other(sender)});
  } catch (const zones::BadMove& fault) {
    // The main action among these is held to the rules; the others are what a skill of the sender's did.
    if (code == EventCode::EvAddMana && IsFromPeer(senderId)) {
      EndByOpponentFault(fmt::format("card for the mana zone, which {}", fault.what()), move);
      return true;
    }
    WriteLog(IsFromPeer(senderId) ? LogLevel::Warning : LogLevel::Error,
             fmt::format("[GameSceneMgr] The move {} {}", EnumName(code), fault.what()));
  }
  // True means that the code belongs to the zones, even if the move was refused; false is kept for
  // codes without a route.
  return true;
}

}  // namespace gemward
