/*
 * Adds cards to a deck, replaces a deck's whole list, and shows a deck card before it goes to the
 * hand or back into the deck. Each action has two halves: a GameSceneMgr method works out the
 * indexes and ids and sends them as a move, and a handler in zones reads that move, checks it and
 * then changes the match. The indexes describe the deck at the time of sending, so a move has to
 * go out before the deck changes again.
 */
#include "engine/core/enum_names.h"
#include "game/cards/deck/deck.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/player_info.h"
#include "game/match/zones/zone_move.h"

namespace gemward {
namespace zones {
namespace {

constexpr float kLookSeconds = 0.3f;
constexpr float kLookAndTakeSeconds = 0.5f;
// How long the guardian's skill shows a card, by its result: none, a match, a miss.
constexpr std::array kGuardianSeconds = {0.5f, 1.4f, 1.f};

// Each index must be a place in the deck as the earlier insertions leave it.
void RequireRoom(const Deck& deck, const std::vector<int>& indexes) {
  // The limit grows by one with each index that passes. A deck of 3 cards takes {3, 4}, since the
  // first card makes room for the second, but not {4, 3}. An index equal to the count is allowed
  // and lies just past the last card.
  int count = deck.GetRemainingCardCount();
  for (const int index : indexes) Require(index >= 0 && index <= count++, "names no place in the deck");
}

// Changes the deck and the player's card count together, so that the two stay in step. The index
// has to be checked beforehand.
void PutIntoDeck(GameSceneMgr& match, Side side, const CardData& card, int index, DeckPosition position) {
  match.deck(side).AddCardToDeckByIndex(card.cardId, index, position);
  match.info(side).ChangeCardCount(1);
}

}  // namespace

void OnSpecificCardAddedToDeckByIDWithoutShuffle(const Move& move) {
  const Side receiver = move.Player("receiverID");
  const CardDataPtr card = move.Definition("cardId");
  const int index = move.body["deckIndex"].Int();
  Require(card != nullptr, "names a card without a definition");
  RequireRoom(move.match.deck(receiver), {index});
  PutIntoDeck(move.match, receiver, *card, index, move.Position());
}

void OnSpecificGraveyardCardAddedToDeckByIDWithoutShuffle(const Move& move) {
  const Side receiver = move.Player("receiverID");
  const DeckPosition position = move.Position();
  const CardPicks picks = move.Picks(move.Player("graveyardOwnerId"), Zone::Graveyard, "graveyardIndexList");
  const std::vector<int> indexes = move.body["deckIndexList"].Ints();
  Require(std::ssize(indexes) == picks.size(), "does not give each card a place");
  RequireRoom(move.match.deck(receiver), indexes);
  // The cards leave the graveyard only after the checks on the number of places and on their
  // range, so a move that fails those still finds every card where it was.
  const std::vector<CardDataPtr> cards = TakeCards(picks);
  for (size_t i = 0; i < cards.size(); ++i)
    PutIntoDeck(move.match, receiver, *cards[i], indexes[i], position);
}

void OnSyncDeckData(const Move& move) {
  const Side owner = move.Player("deckOwner");
  const std::vector<std::string> cardIds = move.body["deckList"].Strings();
  const int count = static_cast<int>(cardIds.size());
  const int topCounter = move.body["deckTopCounter"].Int();
  const int bottomCounter = move.body["deckBottomCounter"].Int();
  Require(std::ranges::all_of(cardIds, [](const std::string& id) { return DefinitionOf(id) != nullptr; }),
          "names a card without a definition");
  Require(topCounter >= 0 && bottomCounter >= 0, "has a negative counter");
  move.match.deck(owner).SetCurrentDeck(cardIds, topCounter, bottomCounter);
  // The list replaces the whole deck, so the count is set outright, not moved by one as in
  // PutIntoDeck.
  move.match.info(owner).SetDeckCardCount(count);
  if (move.body["isProphetSkill"].Bool()) move.match.onProphetDeckSynced(owner);
}

void OnReviewDeckCard(const Move& move) {
  GameSceneMgr& match = move.match;
  const Side owner = move.Player("target");
  const CardPicks pick = move.Pick(owner, Zone::Deck, "deckIndex");
  const bool toHand = move.body["toHand"].Bool();
  const std::optional<int> result = move.body["extraInfo"]["LostGuardianSkill"].AsInt();
  // Unlike a draw, a review has no fallback for an empty pick: there has to be a card to show.
  Require(pick.size() == 1, "names no card");
  Require(!result || (*result >= 0 && *result < std::ssize(kGuardianSeconds)), "has no such result");

  // A guardian result decides the time even when the card goes to the hand: result 1 shows it for
  // 1.4 seconds, while without a result it is 0.5 to the hand and 0.3 back into the deck.
  const float seconds = result ? kGuardianSeconds[*result] : toHand ? kLookAndTakeSeconds : kLookSeconds;
  const auto onReview = [match = Ref(match), result](Ref<Card> card) {
    if (result) match->onGuardianCardReviewed(std::move(card), *result);
  };
  if (toHand) {
    // The id is read before TakeCard, so the card is still in the deck while the id is being
    // checked.
    const int uniqueId = move.NewHandId(move.body["handUniqueId"], owner);
    match.nextHandCardId = uniqueId + 1;
    return match.hand(owner).ReviewDeckCardAndPutToHand(TakeCard(pick), uniqueId, seconds, onReview);
  }
  // Each client would choose another random place.
  const auto placeAt = static_cast<DeckPosition>(move.body["placeAt"].Int());
  Require(placeAt == DeckPosition::Top || placeAt == DeckPosition::Bottom, "names neither end of the deck");
  const CardDataPtr card = TakeCard(pick);
  // The card has already been taken out, so the index is worked out on a deck that is one card
  // shorter. Asking for it earlier would count the card itself.
  PutIntoDeck(match, owner, *card, match.deck(owner).GetAddCardToDeckIndex(placeAt), placeAt);
  match.hand(owner).ReviewDeckCard(card, placeAt, seconds, onReview);
}

}  // namespace zones

void GameSceneMgr::AddSpecificCardToDeckByID(Side receiver, const std::string& cardId,
                                             DeckPosition position) {
  if (cardId.empty()) return;
  // The index is fixed here and sent along with the position's name, so the handler uses it as
  // given and doesn't choose a place again.
  SendMove(EventCode::EvAddSpecificCardToDeckByIdWithoutShuffle,
           JsonObject{{"cardId", cardId},
                      {"receiverID", PlayerIdOf(receiver)},
                      {"deckIndex", deck(receiver).GetAddCardToDeckIndex(position)},
                      {"deckPosition", EnumName(position)}});
}

void GameSceneMgr::AddSpecificGraveyardCardToDeckByID(Side receiver, const CardPicks& picks,
                                                      DeckPosition position) {
  JsonObject body{{"receiverID", PlayerIdOf(receiver)},
                  {"graveyardOwnerId", PlayerIdOf(picks.owner())},
                  {"deckPosition", EnumName(position)}};
  std::vector<int> deckIndexes;
  deckIndexes.reserve(picks.size());
  for (int earlier = 0; earlier < picks.size(); ++earlier) {
    // `earlier` is the number of this move's cards that go in before this one, as the deck itself
    // doesn't change during the loop. RequireRoom allows for the same growth on the handler's
    // side.
    deckIndexes.push_back(deck(receiver).GetAddCardToDeckIndex(position, earlier));
  }
  zones::PutPicks(body, "graveyardIndexList", picks);
  zones::PutList(body, "deckIndexList", deckIndexes);
  SendMove(EventCode::EvAddSpecificGraveyardCardToDeckByIdWithoutShuffle, body);
}

void GameSceneMgr::SyncDeckData(Side side, bool isProphetSkill) {
  JsonObject body{{"isProphetSkill", isProphetSkill},
                  {"deckOwner", PlayerIdOf(side)},
                  {"deckTopCounter", deck(side).GetTopCardsCounter()},
                  {"deckBottomCounter", deck(side).GetBottomCardsCounter()}};
  zones::PutList(body, "deckList", deck(side).GetDeckCardsIdList());
  SendMove(EventCode::EvSyncDeckData, body);
}

void GameSceneMgr::ReviewDeckCard(Side side, int deckIndex, const JsonObject& extraInfo) {
  // An index outside the deck, which includes -1 and any index into an empty deck, sends nothing.
  if (deckIndex < 0 || deckIndex >= deck(side).GetRemainingCardCount()) return;
  const Json extra = extraInfo;
  const bool toHand = JsonView(extra)["toHand"].Bool();
  JsonObject body{{"deckIndex", deckIndex},
                  {"target", PlayerIdOf(side)},
                  {"placeAt", JsonView(extra)["placeAt"].Int()},
                  {"toHand", toHand}};
  if (!extraInfo.empty()) body["extraInfo"] = extra;
  // The handler reads this id only when the card goes to the hand, so none is used up for a card
  // that goes back into the deck.
  if (toHand) body["handUniqueId"] = GenerateCardUniqueId();
  SendMove(EventCode::EvReviewDeckCard, body);
}

}  // namespace gemward
