/*
 * Checks drawing, burning, milling, searching, reviewing and refilling a deck, in each form of
 * duel. A test lays out the zones by card id, makes its moves inside Write as the side `me`, and
 * looks at hands, decks, graveyards and health once Write has let the match settle. The front of a
 * deck list is its top.
 */
#include "game/cards/deck/deck.h"
#include "game/match/player_info.h"
#include "game/match/zones/zone_test.h"

namespace gemward {
namespace {

DUEL_SUITE(DrawTest, kAllForms);

TEST_P(DrawTest, EachMissingCardIsOneFatigueForTheSideThatDrew) {
  Duel duel(GetParam(), {.mine = {.deck = Named({"a"})}, .enemy = {.deck = Named({"b"})}});
  Write(duel, [](GameSceneMgr& match, Side me) {
    for (int i = 0; i < 3; ++i) match.DrawCardFromDeck(me);
    match.DrawCardFromDeck(Other(me));
  });
  EXPECT_EQ(duel.mine().hand(), Ids{"a"});
  // The first draw takes "a"; the second and third find no card and cost 1 and then 2.
  EXPECT_EQ(duel.mine().health(), 20 - 1 - 2);
  EXPECT_EQ(duel.enemy().health(), 20);
  // An empty draw uses up no id.
  EXPECT_EQ(duel.enemy().card(0).uniqueId, duel.mine().card(0).uniqueId + 1);

  Write(duel, [](GameSceneMgr& match, Side me) { match.DrawCardFromDeck(me); });
  // The fatigue count carries over from one write to the next, so the fourth draw costs 3 and not
  // 1.
  EXPECT_EQ(duel.mine().health(), 17 - 3);
}

TEST_P(DrawTest, ARepeatedStartOfTurnDrawIsIgnoredEvenFromAnEmptyDeck) {
  Duel duel(GetParam(), {.mine = {.deck = Named({})}, .enemy = {.deck = Named({"a", "b"})}});
  Write(duel, [](GameSceneMgr& match, Side me) {
    // The deck of `me` is empty, so a draw that went through would cost 1 health. The 20 below
    // shows that the call was ignored and not counted as fatigue.
    match.StartTurnDrawCard(me);
    // With true the call counts as the draw of the turn's start: the first takes "a", the second
    // is ignored and "b" stays in the deck.
    for (int i = 0; i < 2; ++i) match.DrawCardFromDeck(Other(me), true);
  });
  EXPECT_EQ(duel.mine().health(), 20);
  EXPECT_EQ(duel.enemy().hand(), Ids{"a"});
}

TEST_P(DrawTest, CardsThatFindTheHandFullBurnInOrder) {
  Duel duel(GetParam(),
            {.mine = {.hand = std::vector<Piece>(8, Camp::kFiller), .deck = Named({"a", "b", "c", "d"})}});
  Write(duel, [](GameSceneMgr& match, Side me) {
    // A hand holds nine cards. With eight there, "a" still fits while "b" and "c" burn; "d" is
    // then milled and lands behind them.
    for (int i = 0; i < 3; ++i) match.DrawCardFromDeck(me);
    match.DrawAndAddToGraveyard(me);
  });
  EXPECT_EQ(duel.mine().hand().size(), 9);
  EXPECT_EQ(duel.mine().hand().back(), "a");
  EXPECT_EQ(duel.mine().graveyard(), (Ids{"b", "c", "d"}));
}

TEST_P(DrawTest, ASearchFindsTheTopmostMatchOrNothing) {
  std::vector<Piece> deck = Named({"a", "b_g", "b"});
  deck.push_back(Spell("{action: SpendAllMana}").Named("spell"));
  Duel duel(GetParam(), {.mine = {.deck = deck}});
  Write(duel, [](GameSceneMgr& match, Side me) {
    // With false, "b" also matches "b_g", which lies higher and is therefore the one taken; the
    // card named exactly "b" stays.
    match.DrawSpecificCardFromDeck(me, "b", false);
    match.DrawSpecificCardFromDeck(me, "absent", true);
    // The deck holds a single spell, so the second search comes back with nothing. It neither
    // takes another card nor costs health.
    for (int i = 0; i < 2; ++i) match.DrawSpellFromDeck(me);
  });
  EXPECT_EQ(duel.mine().hand(), (Ids{"b_g", "spell"}));
  EXPECT_EQ(duel.mine().deck(), (Ids{"a", "b"}));
  EXPECT_EQ(duel.mine().health(), 20);
}

TEST_P(DrawTest, MillingGivesNoFatigueAndWakesADiscardSkillOnce) {
  const Piece restless = Minion(1, 1)
                             .Named("restless")
                             .Skill(
                                 "{triggerType: DeckDiscard_ThatCard, selectMethod: All, side: Enemy, "
                                 "target: HeroOnly, action: DealXDmg, "
                                 "actionInfo: 3}");
  Duel duel(GetParam(), {.enemy = {.deck = {{Camp::kFiller, restless}}}});
  Write(duel, [](GameSceneMgr& match, Side me) {
    // Three mills meet a deck of two, and the third passes without effect.
    for (int i = 0; i < 3; ++i) match.DrawAndAddToGraveyard(Other(me));
  });
  EXPECT_EQ(duel.enemy().graveyard(), (Ids{Camp::kFiller, "restless"}));
  EXPECT_EQ(duel.enemy().health(), 20);
  // The skill's Enemy is seen from the card's owner, so the 3 damage falls on `mine`. A second
  // waking would leave 14.
  EXPECT_EQ(duel.mine().health(), 17);
}

TEST_P(DrawTest, ACardBurntAtAFullHandIsDiscardedAndWakesItsDiscardSkillOnce) {
  std::vector<Piece> myDeck = Named({"a", "b"}), enemyDeck = Named({"a"});
  // The deck now reads "a", "p_12", "b": "a" takes the ninth place in the hand, "p_12" burns and
  // "b" is not reached.
  myDeck.insert(myDeck.begin() + 1, "p_12");
  enemyDeck.insert(enemyDeck.begin(), "p_5");
  Duel duel(GetParam(), {.mine = {.hand = std::vector<Piece>(8, Camp::kFiller), .deck = myDeck},
                         .enemy = {.hand = std::vector<Piece>(9, Camp::kFiller), .deck = enemyDeck}});
  // A skill's draw of two: the second card meets a hand of nine and deals its 2 past the empty row.
  Write(duel, [](GameSceneMgr& match, Side me) {
    for (int i = 0; i < 2; ++i) match.DrawCardFromDeck(me);
  });
  EXPECT_EQ(duel.mine().graveyard(), Ids{"p_12"});
  EXPECT_EQ(duel.enemy().health(), 18);
  EXPECT_EQ(duel.mine().health(), 20);

  // The turn's own draw into a full hand: the shade burns, then rises.
  duel.mine().EndTurn();
  EXPECT_EQ(duel.enemy().hand().size(), 9);
  EXPECT_EQ(duel.enemy().rowIds(), Ids{"p_5"});
  // Rising takes the card out of the graveyard again, so it must be found on the row and nowhere
  // else.
  EXPECT_EQ(duel.enemy().graveyard(), Ids{});
}

TEST_P(DrawTest, AReviewedCardGoesToTheBottomOrIntoTheHand) {
  Duel duel(GetParam(), {.mine = {.deck = Named({"a", "b", "c"})}});
  Write(duel, [](GameSceneMgr& match, Side me) {
    // Here placeAt 1 means the bottom, not index 1: "a", "b", "c" becomes "b", "c", "a". The next
    // review then takes "b", index 7 is past the end and changes nothing, and the draw takes "c".
    match.ReviewDeckCard(me, 0, {{"placeAt", 1}});
    match.ReviewDeckCard(me, 0, {{"toHand", true}});
    match.ReviewDeckCard(me, 7, {});
    match.DrawCardFromDeck(me);
  });
  EXPECT_EQ(duel.mine().deck(), Ids{"a"});
  EXPECT_EQ(duel.mine().hand(), (Ids{"b", "c"}));

  // Whoever saw the first card's face sees neither now.
  for (const int index : {0, 1}) {
    const Ref<Node> seen = duel.NodeOf(duel.mine().card(index), duel.enemy());
    EXPECT_EQ(seen->Find("Face")->activeSelf(), seen->Get<Card>()->isMine);
  }
}

TEST_P(DrawTest, CardsGoIntoADeckWhereTheyAreTold) {
  Duel duel(GetParam(), {.mine = {.graveyard = Named({"x", "y", "z", "w"})},
                         .enemy = {.deck = Named({"a"})},
                         .cards = Named({"top"})});
  Write(duel, [](GameSceneMgr& match, Side me) {
    match.AddSpecificCardToDeckByID(Other(me), "top", DeckPosition::Top);
    // An index counts the cards that earlier picks have left: 1 is "y", and once "y" is taken, 1
    // is "z". In the same way {0, 0} further down picks "x" and then "w".
    match.AddSpecificGraveyardCardToDeckByID(Other(me), PicksAt(me, Zone::Graveyard, {1, 1}),
                                             DeckPosition::Bottom);
    // Read before the match settles, so the count must already be right while moves are still
    // being written: 1 + 1 + 2.
    EXPECT_EQ(match.info(Other(me)).GetDeckCardCount(), 4);
  });
  EXPECT_EQ(duel.enemy().deck(), (Ids{"top", "a", "y", "z"}));

  Write(duel, [](GameSceneMgr& match, Side me) {
    match.AddSpecificGraveyardCardToDeckByID(Other(me), PicksAt(me, Zone::Graveyard, {0, 0}),
                                             DeckPosition::Random);
  });
  EXPECT_EQ(duel.enemy().deck().size(), 6);
  // A random place lies above the cards that were put at the bottom, so "z" is last whatever the
  // shuffle gives.
  EXPECT_EQ(duel.enemy().deck().back(), "z");
  EXPECT_EQ(duel.mine().graveyard(), Ids{});
}

TEST_P(DrawTest, ASyncCarriesTheWholeDeckEvenAnEmptyOne) {
  Duel duel(GetParam(), {.mine = {.deck = Named({"a", "b"})}});
  Write(duel, [](GameSceneMgr& match, Side me) {
    // SetCurrentDeck changes the deck on the writing client; the SyncDeckData calls below carry
    // the result across.
    match.deck(me).SetCurrentDeck({"b", "a"}, 1, 1);
    match.deck(Other(me)).SetCurrentDeck({});
    for (const Side side : kSides) match.SyncDeckData(side, false);
  });
  // The enemy's seat is asked before GameSceneMgr::instance is read, as Write does for `mine`, so
  // that the checks look at what arrived on the enemy's client.
  const Side side = Other(duel.enemy().side());
  EXPECT_EQ(GameSceneMgr::instance->deck(side).GetDeckCardsIdList(), (Ids{"b", "a"}));
  EXPECT_EQ(GameSceneMgr::instance->deck(side).GetBottomCardsCounter(), 1);
  EXPECT_EQ(GameSceneMgr::instance->info(Other(side)).GetDeckCardCount(), 0);
}

}  // namespace
}  // namespace gemward
