/*
 * Adds cards to a hand: new ones by id, or ones that leave a graveyard or the mana zone. HandMove
 * builds the part of the message that the three senders share, and AddToHand applies it for all
 * three handlers. Ids for the new hand cards are made by the sender and must arrive in rising
 * order.
 */
#include "game/cards/hand/hands_controller.h"
#include "game/match/zones/zone_move.h"
#include "game/ui/effects/vfx_manager.h"

namespace gemward {
namespace zones {
namespace {

JsonObject HandMove(GameSceneMgr& match, Side receiver, const std::vector<std::string>& cardIds,
                    CardOverrides overrides, const std::string& cardGenVfx = {}) {
  JsonObject body{{"receiver", match.PlayerIdOf(receiver)}};
  std::vector<int> uniqueIds(cardIds.size());
  std::ranges::generate(uniqueIds, [&match] { return match.GenerateCardUniqueId(); });
  PutList(body, "cardIdList", cardIds);
  PutList(body, "uniqueIdList", uniqueIds);

  JsonObject extra;
  const auto [attack, health, cost] = overrides;
  // -1 means that a value is not overridden. If one is set, all three are sent: a cost of 0 alone
  // gives attack -1, health -1, cost 0. AddToHand also falls back to -1 when a value is absent.
  if (attack != -1 || health != -1 || cost != -1)
    extra = {{"attack", attack}, {"health", health}, {"cost", cost}};
  if (!cardGenVfx.empty()) extra["cardGenVfx"] = cardGenVfx;
  if (!extra.empty()) body["extra"] = std::move(extra);
  return body;
}

// The cards leave `source`, if they have one, once the rest of the move has proved sound.
void AddToHand(const Move& move, const std::optional<CardPicks>& source) {
  const Side receiver = move.Player("receiver");
  const std::vector<CardDataPtr> cards = move.Definitions();
  std::vector<int> uniqueIds;
  for (const JsonView id : move.body["uniqueIdList"].Items())
    uniqueIds.push_back(move.NewHandId(id, receiver));
  // Finds a neighbour that is not larger than the one before it, so ids must strictly rise: 7, 8,
  // 10 passes, while 7, 7 and 8, 7 fail. That rules out duplicates and keeps the counter below
  // from stepping back.
  Require(uniqueIds.size() == cards.size() &&
              std::ranges::adjacent_find(uniqueIds, std::greater_equal()) == uniqueIds.end(),
          "does not give each card an id of its own");

  const JsonView extra = move.body["extra"];
  const CardOverrides overrides{extra["attack"].Int(-1), extra["health"].Int(-1), extra["cost"].Int(-1)};
  const Template effect = extra["cardGenVfx"].String() == "heroHunter"
                              ? VFXManager::instance->GetVFXTemplate("VFXHero5_CardGen")
                              : nullptr;
  // The returned cards are dropped, because the hand cards are built from the move's own
  // definitions. The picks only say what leaves the zone.
  if (source) TakeCards(*source);
  for (size_t i = 0; i < cards.size(); ++i) {
    // The counter moves on even for a card without a definition, which is then passed over. After
    // ids 7, 8, 10 it stands at 11.
    move.match.nextHandCardId = uniqueIds[i] + 1;
    if (cards[i]) move.match.hand(receiver).AddCardFromXZone(cards[i], uniqueIds[i], overrides, effect);
  }
}

}  // namespace

void OnSpecificCardAddedToHandByID(const Move& move) { AddToHand(move, std::nullopt); }

void OnSpecificGraveyardCardAddedToHandByID(const Move& move) {
  AddToHand(move, move.Picks(move.Player("graveyardOwnerId"), Zone::Graveyard, "graveyardIndexList"));
}

void OnSpecificManaCardAddedToHandByID(const Move& move) {
  // The receiver is also the owner of the mana zone here, so mana cards return only to their own
  // player's hand.
  AddToHand(move, move.Picks(move.Player("receiver"), Zone::Mana, "manaBarIndexList"));
}

}  // namespace zones

void GameSceneMgr::AddSpecificCardToHandByID(Side receiver, const std::vector<std::string>& cardIds,
                                             CardOverrides overrides, const std::string& cardGenVfx) {
  SendMove(EventCode::EvAddSpecificCardToHandById,
           zones::HandMove(*this, receiver, cardIds, overrides, cardGenVfx));
}

void GameSceneMgr::AddSpecificGraveyardCardToHandByID(Side receiver, const CardPicks& picks,
                                                      CardOverrides overrides) {
  JsonObject body = zones::HandMove(*this, receiver, picks.cardIds(), overrides);
  // The graveyard's owner is sent separately, as it may be the other player than the receiver.
  body["graveyardOwnerId"] = PlayerIdOf(picks.owner());
  zones::PutList(body, "graveyardIndexList", picks.indexes());
  SendMove(EventCode::EvAddSpecificGraveyardCardToHandById, body);
}

void GameSceneMgr::AddSpecificManaCardToHandByID(const CardPicks& picks, CardOverrides overrides) {
  JsonObject body = zones::HandMove(*this, picks.owner(), picks.cardIds(), overrides);
  zones::PutList(body, "manaBarIndexList", picks.indexes());
  SendMove(EventCode::EvAddSpecificManaCardToHandById, body);
}

}  // namespace gemward
