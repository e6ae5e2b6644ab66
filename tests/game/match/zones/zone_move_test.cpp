/*
 * Moves cards between hand, deck, graveyard, gems, shields and the row, and checks both the zone
 * that gains a card and the one that loses it. The parameterized tests write their moves through
 * Write, which settles the match before anything is compared, and name cards by CardPicks, whose
 * indexes count what earlier picks have left. The last test works from the other end: it hands
 * moves that cannot be carried out to OnMove, as if the opponent had sent them, and expects one
 * warning each and no change.
 */
#include "game/cards/hand/hands_controller.h"
#include "game/match/zones/zone_test.h"
#include "game/skills/skill_texts.h"

namespace gemward {
namespace {

using namespace skill_texts;

// Draws one card for the side the pawn stands on, so the size of a hand tells whether the skill
// ran and for whom.
constexpr char kDrawOnArrival[] = "{triggerType: Summon_ThatMinion, action: Draw, actionInfo: 1}";

DUEL_SUITE(ZoneMoveTest, kAllForms);

TEST_P(ZoneMoveTest, CardsReachAHandFromNowhereTheGraveyardAndMana) {
  Duel duel(GetParam(), {.mine = {.mana = 0, .gems = Named({"g0", "g1"})},
                         .enemy = {.graveyard = Named({"a", "b", "c"})},
                         .cards = {Minion(4, 4).Named("new")}});
  Write(duel, [](GameSceneMgr& match, Side me) {
    // An id that no card has is passed over without spoiling the rest of its list: this call adds
    // nothing, and the next still adds "new".
    match.AddSpecificCardToHandByID(me, {"unknown"});
    match.AddSpecificCardToHandByID(me, {"unknown", "new"}, {.attack = 2});
    // Picks "b" and then "c", which has moved up to index 1, out of the other side's graveyard.
    // The three numbers apply to each card picked, so "c", third in the hand, has 8 health.
    match.AddSpecificGraveyardCardToHandByID(me, PicksAt(Other(me), Zone::Graveyard, {1, 1}), {7, 8, 9});
    // No receiver is given here; the gem goes to the hand of the side that owns the picks.
    match.AddSpecificManaCardToHandByID(PicksAt(me, Zone::Mana, {0}));
  });
  EXPECT_EQ(duel.mine().hand(), (Ids{"new", "b", "c", "g0"}));
  EXPECT_EQ(duel.enemy().graveyard(), Ids{"a"});
  EXPECT_EQ(duel.mine().gems(), Ids{"g1"});
  // Other numbers count only when all three are given.
  EXPECT_EQ(duel.mine().card(0)->cardAtkVal, 4);
  EXPECT_EQ(duel.mine().card(2)->origCardHPVal, 8);
}

TEST_P(ZoneMoveTest, OnlyAnExplodingShieldIsDiscountedAndOnlyOnce) {
  const Piece trigger = Minion(1, 1).Cost(8).Skill(
      "{triggerType: ShieldTrigger, selectMethod: Self, action: Trigger, actionInfo: Normal}");
  Duel duel(GetParam(), {.enemy = {.shieldCards = {trigger, trigger}}});
  Write(duel, [](GameSceneMgr& match, Side me) {
    // Three calls meet two shields. The first explodes and arrives at 8 - 3 = 5, the second does
    // not and keeps its 8, and the third finds no shield: it adds no card and takes nothing more
    // off the first.
    for (const bool explodes : {true, false, true}) match.PutShieldToHand(Other(me), explodes);
  });
  // Asserted, not just expected, because the lines below reach for both cards by index.
  ASSERT_EQ(duel.enemy().hand().size(), 2);
  EXPECT_EQ(duel.enemy().card(0)->cardManaVal, 5);
  EXPECT_EQ(duel.enemy().card(1)->cardManaVal, 8);
}

// The end of the turn takes back only the discounts of cards still in the hand, and not the cost changes of
// a card that has come since, even one shown by the same object.
TEST_P(ZoneMoveTest, APlayedDiscountIsNotTakenBackFromTheCardThatCameAfterIt) {
  const Piece trigger = Minion(1, 1).Cost(8).Skill(
      "{triggerType: ShieldTrigger, selectMethod: Self, action: Trigger, actionInfo: Normal}");
  Duel duel(GetParam(), {.mine = {.hand = {Spell(Do("Draw", "1")).Cost(0),
                                           Spell(Do("OneOffCardBuff", "0,0,-1", kMyHand)).Cost(0)},
                                  .deck = std::vector<Piece>{Minion(1, 1).Cost(3).Named("drawn")},
                                  .shieldCards = {trigger}}});
  Write(duel, [](GameSceneMgr& match, Side me) { match.PutShieldToHand(me, true); });
  ASSERT_EQ(duel.mine().card(2)->cardManaVal, 5);
  // The discounted card must leave the hand before the draw, so that its discount is still waiting
  // for the end of the turn when another card comes in.
  duel.mine().Play(2);
  // The first spell draws "drawn" at its cost of 3. The second has then moved to index 0 and takes
  // 1 off every card in the hand, which leaves "drawn" at 2.
  for (int i = 0; i < 2; ++i) duel.mine().Play(0);
  ASSERT_EQ(duel.mine().hand(), Ids{"drawn"});
  EXPECT_EQ(duel.mine().card(0)->cardManaVal, 2);

  duel.mine().EndTurn();
  // If the shield's discount of 3 were taken back from this card, it would cost 5 here.
  EXPECT_EQ(duel.mine().card(0)->cardManaVal, 2);
}

TEST_P(ZoneMoveTest, ShieldsComeFromTheDeckAndTheGraveyardAndGoToIt) {
  Duel duel(GetParam(), {.mine = {.shieldCards = Named({"s"})},
                         .enemy = {.deck = Named({"a", "b", "c"}), .graveyard = Named({"x"})}});
  Write(duel, [](GameSceneMgr& match, Side me) {
    // There is one shield to destroy; the second call finds none and does nothing.
    for (int i = 0; i < 2; ++i) match.DestroyShield(me);
    // Takes "c" and then "b". Picking the higher index first leaves the lower one where it was,
    // and the shields line up in the order of the picks.
    match.DrawAndAddToShieldByIndex(PicksAt(Other(me), Zone::Deck, {2, 1}));
    match.AddSpecificGraveyardCardToShieldByID(PicksAt(Other(me), Zone::Graveyard, {0}));
    // Only "a" is left in the deck, so the second call adds no shield.
    for (int i = 0; i < 2; ++i) match.DrawAndAddToShield(Other(me));
  });
  EXPECT_EQ(duel.mine().graveyard(), Ids{"s"});
  EXPECT_EQ(duel.mine().champion()->GetShieldCount(), 0);
  EXPECT_EQ(duel.enemy().shields(), (Ids{"c", "b", "x", "a"}));
  // The champion's own count has to agree with the list: two from the deck by index, one from the
  // graveyard and one drawn make 4.
  EXPECT_EQ(duel.enemy().champion()->GetShieldCount(), 4);
}

TEST_P(ZoneMoveTest, AnExchangedHandCardKeepsItsId) {
  // One card in each hand and one shield for each side leave the random exchange a single outcome.
  Duel duel(GetParam(), {.mine = {.hand = Named({"h"}), .shieldCards = Named({"s"})},
                         .enemy = {.hand = Named({"eh"}), .shieldCards = Named({"es"})}});
  const int uniqueId = duel.mine().card(0).uniqueId;
  Write(duel, [](GameSceneMgr& match, Side) {
    for (const Side side : kSides) match.RandomExchangeShieldWithHand(side);
  });
  EXPECT_EQ(duel.mine().hand(), Ids{"s"});
  EXPECT_EQ(duel.mine().shields(), Ids{"h"});
  // The id stays with the place in the hand: "s" now carries the number that "h" had.
  EXPECT_EQ(duel.mine().card(0).uniqueId, uniqueId);
  EXPECT_EQ(duel.enemy().hand(), Ids{"es"});
}

TEST_P(ZoneMoveTest, SummonsFromEveryZoneLineUpOnEitherSide) {
  // Both sides start with the same ids, so one expected row serves for both. With 0 mana the named
  // gems are the only ones.
  const Camp camp{.hand = Named({"h0", "h1"}),
                  .deck = Named({"d0", "d1", "d2"}),
                  .graveyard = Named({"g0", "g1"}),
                  .mana = 0,
                  .gems = Named({"m0", "m1"})};
  Duel duel(GetParam(), {.mine = camp, .enemy = camp});
  Write(duel, [](GameSceneMgr& match, Side) {
    for (const Side side : kSides) {
      // A side may summon out of the other's deck: {1, 1} takes "d1" and "d2" from there, and "d0"
      // is left for its owner.
      match.SpecialSummonFromZone(side, PicksAt(Other(side), Zone::Deck, {1, 1}));
      match.SpecialSummonFromZone(side, PicksAt(side, Zone::Graveyard, {1}));
      match.SpecialSummonFromZone(side, PicksAt(side, Zone::Mana, {1}));
      CardPicks fromHand(side, Zone::Hand);
      EXPECT_TRUE(fromHand.Pick("h1"));
      // A card can be picked once only, and the hand has no second "h1".
      EXPECT_FALSE(fromHand.Pick("h1"));
      match.SpecialSummonFromZone(side, fromHand);
      // This summon goes by card id and not by zone, so the "d0" in the deck stays there. The
      // given stats replace the 1/1 that Named makes.
      match.SpecialSummon(side, {"d0", ""}, PawnStats{3, 4});
    }
  });
  for (const Seat* seat : {&duel.mine(), &duel.enemy()}) {
    EXPECT_EQ(seat->rowIds(), (Ids{"d1", "d2", "g1", "m1", "h1", "d0"}));
    EXPECT_EQ(seat->row().back(), "3/4");
    EXPECT_EQ((std::vector{seat->deck(), seat->graveyard(), seat->gems(), seat->hand()}),
              (std::vector<Ids>{{"d0"}, {"g0"}, {"m0"}, {"h0"}}));
  }
}

TEST_P(ZoneMoveTest, ASummonedPawnUsesItsArrivalSkillAndWatchesOnlyLaterSummons) {
  // The three skills draw 1, 5 and 2, so the size of the hand shows which of them ran.
  const Piece watcher = Minion(1, 1)
                            .Named("watcher")
                            .Skill(kDrawOnArrival)
                            .Skill("{triggerType: CardPlay_ThatMinion, action: Draw, actionInfo: 5}")
                            .Skill("{triggerType: Summon_AfterYouSummon, action: Draw, actionInfo: 2}");
  Duel duel(GetParam(),
            {.mine = {.hand = {Spell("{action: SummonSpecificFollowers, actionInfo: [watcher, 2, -1, -1]}")}},
             .cards = {watcher}});
  duel.mine().Play(0);
  // Each of the two watchers draws 1 on arrival. They were summoned, not played, so the skill that
  // draws 5 stays quiet, and watchers that arrive together do not count each other.
  EXPECT_EQ(duel.mine().hand().size(), 2);
  Write(duel, [](GameSceneMgr& match, Side me) { match.SpecialSummon(me, {Camp::kFiller}); });
  // The later pawn wakes the third skill of both watchers, 2 cards each, for 6 in all.
  EXPECT_EQ(duel.mine().hand().size(), 2 + 2 * 2);
}

TEST_P(ZoneMoveTest, AReviveMakesCopiesOfOneGraveyardCard) {
  Duel duel(GetParam(), {.enemy = {.graveyard = Named({"a", "b", "b"})}});
  Write(duel, [](GameSceneMgr& match, Side me) {
    // Zero copies summon nothing, and "a" is not used up either.
    match.ReviveFromGraveyard(PicksAt(Other(me), Zone::Graveyard, {0}), 0, {1, 1}, 0, "");
    // Both pawns come from the one "b" that was picked, so the other "b" is still in the graveyard
    // afterwards. The 3 is the death count that each copy starts with.
    match.ReviveFromGraveyard(PicksAt(Other(me), Zone::Graveyard, {1}), 2, {5, 6}, 3, "");
  });
  EXPECT_EQ(duel.enemy().row(), (Ids{"5/6", "5/6"}));
  EXPECT_EQ(duel.enemy().pawn(1)->GetDeathCount(), 3);
  EXPECT_EQ(duel.enemy().graveyard(), (Ids{"a", "b"}));
}

TEST_P(ZoneMoveTest, TurnedPawnsKeepTheirIdsAndActForTheirOwnSide) {
  Duel duel(GetParam(), {.mine = {.board = {Minion(1, 1)}},
                         .enemy = {.board = {Minion(2, 2)}},
                         .cards = {Minion(3, 3).Named("frog").Skill(kDrawOnArrival)}});
  // Taken before the move, so that the enemy pawn's id can be compared with the one it had.
  const Marked<Pawn> own = duel.mine().pawn(0), other = duel.enemy().pawn(0);
  Write(duel, [&](GameSceneMgr& match, Side) { match.TurnPawn({own.ref, other.ref}, "frog", {}, ""); });
  EXPECT_EQ(duel.enemy().row(), Ids{"3/3"});
  EXPECT_EQ(duel.enemy().pawn(0).uniqueId, other.uniqueId);
  // A turned pawn uses its arrival skill as a summoned one does. One move turns both pawns, yet
  // each draws for the side it stands on.
  EXPECT_EQ(duel.mine().hand().size(), 1);
  EXPECT_EQ(duel.enemy().hand().size(), 1);
}

TEST_P(ZoneMoveTest, TheEleventhGemIsRefusedInEachMovesOwnWay) {
  Duel duel(GetParam(),
            {.mine = {.deck = Named({"d0", "d1", "d2"}), .graveyard = Named({"g0", "g1"}), .mana = 7},
             .cards = Named({"n0", "n1", "spell"})});
  Write(duel, [](GameSceneMgr& match, Side me) {
    // Ten gems are the limit. The first round brings 7 up to 10 with "n0", "g0" and "d0", so the
    // second round and the calls after it all meet a full set.
    for (const std::string n : {"0", "1"}) {
      match.AddManaByCardId(me, "n" + n, false);
      match.AddManaByCardIdFromGraveyard(me, "g" + n, true);
      match.DrawAndAddMana(me);
    }
    match.DrawAndAddMana(me);
    match.ManaCharger(me, "spell");
    match.AddToGraveyard(me, "spell");
  });
  const Ids gems = duel.mine().gems();
  EXPECT_EQ(Ids(gems.begin() + 7, gems.end()), (Ids{"n0", "g0", "d0"}));
  // There are ten gems but only 9 mana: one of the three new gems did not raise it.
  EXPECT_EQ(duel.mine().mana(), 9);
  // A refused "g1" never leaves the graveyard, while "n1" and the drawn "d1" and "d2" are put into
  // it. The refused charge leaves "spell" to be buried like any other card.
  EXPECT_EQ(duel.mine().graveyard(), (Ids{"g1", "n1", "d1", "d2", "spell"}));
}

TEST_P(ZoneMoveTest, AChargedSpellBecomesAGemOfTheSideThatIsNamed) {
  Duel duel(GetParam(), {.mine = {.mana = 0}, .enemy = {.mana = 0}, .cards = Named({"a", "b"})});
  Write(duel, [](GameSceneMgr& match, Side me) {
    // The charge has to be written before the card goes to the graveyard. "a" was named and ends
    // as a gem of the enemy, though `me` buries it; "b" was not and stays buried.
    match.ManaCharger(Other(me), "a");
    match.AddToGraveyard(me, "a");
    match.AddToGraveyard(me, "b");
  });
  EXPECT_EQ(duel.enemy().gems(), Ids{"a"});
  // The gem arrives without mana to spend.
  EXPECT_EQ(duel.enemy().mana(), 0);
  EXPECT_EQ(duel.mine().graveyard(), Ids{"b"});
}

TEST_P(ZoneMoveTest, DestroyedGemsGoToTheGraveyard) {
  Duel duel(GetParam(), {.enemy = {.mana = 0, .gems = Named({"a", "b", "c", "d"})}});
  Write(duel, [](GameSceneMgr& match, Side me) {
    // Takes "c" and then "b", and the graveyard receives them in that order.
    match.RemoveMultipleMana(PicksAt(Other(me), Zone::Mana, {2, 1}));
  });
  EXPECT_EQ(duel.enemy().gems(), (Ids{"a", "d"}));
  EXPECT_EQ(duel.enemy().graveyard(), (Ids{"c", "b"}));
}

TEST(PeerZoneMoveTest, AMoveThatDoesNotFitIsLoggedAndChangesNothing) {
  // The sizes decide what does not fit. The deck ends at index 1, so 2 is one past it. Graveyard
  // indexes count what is left, so [0, 1] fails once "g" is gone, while [0, 0] is a good pair;
  // there it is deck index 4 that fails, as the deck has only three cards when "g2" arrives.
  const Camp camp{.board = Named({"p"}),
                  .hand = Named({"h"}),
                  .deck = Named({"a", "b"}),
                  .graveyard = Named({"g", "g2"}),
                  .shields = 1};
  Duel duel(DuelForm::Online, {.mine = camp, .enemy = camp});
  const int heldId = duel.mine().card(0).uniqueId, pawnId = duel.mine().pawn(0).uniqueId;
  duel.enemy().client();
  GameSceneMgr& match = *GameSceneMgr::instance;
  // The moves are received on the enemy's client, where Side::Enemy is `mine`. That is why the
  // held card and the pawn above are taken from `mine`.
  const int peer = match.PlayerIdOf(Side::Enemy);

  using enum EventCode;
  // In these, "@" is the sender's id, "#" that of a card in its hand and "%" that of its pawn.
  const std::pair<EventCode, std::string> moves[] = {
      {EvDrawCard, R"({"target": @, "deckIndex": 2, "handUniqueId": 90})"},
      {EvDrawCard, R"({"target": @, "deckIndex": -1})"},
      {EvDrawCard, R"({"target": 77, "deckIndex": 0, "handUniqueId": 90})"},
      {EvDrawSpecificCard, R"({"target": @, "deckIndex": 0, "handUniqueId": #})"},
      {EvShieldToHand, R"({"shId": 0, "handId": 2147483647})"},
      {EvDestroyEnemyShield, R"({"shieldIndex": -2})"},
      {EvAddSpecificCardToHandById, R"({"receiver": @, "cardIdList": ["a", "b"], "uniqueIdList": [90, 90]})"},
      {EvAddSpecificGraveyardCardToHandById,
       R"({"receiver": @, "graveyardOwnerId": @, "graveyardIndexList": [0], "cardIdList": ["g"]})"},
      {EvAddSpecificCardToDeckByIdWithoutShuffle,
       R"({"receiverID": @, "cardId": "a", "deckIndex": 0, "deckPosition": "Middle"})"},
      {EvAddSpecificGraveyardCardToDeckByIdWithoutShuffle,
       R"({"receiverID": @, "graveyardOwnerId": @, "deckPosition": "Top", "graveyardIndexList": [0, 0],
           "cardIdList": ["g", "g2"], "deckIndexList": [0, 4]})"},
      {EvSyncDeckData, R"({"deckOwner": @, "deckList": ["unknown"]})"},
      {EvReviewDeckCard, R"({"target": @, "deckIndex": 0, "placeAt": 9})"},
      {EvSpecialSummonFromGraveyard, R"({"graveyardIndexList": [0, 1], "cardIdList": ["g", "g2"]})"},
      {EvSpecialSummonFromDeck, R"({"deckOwnerId": @, "deckIndexList": [0], "cardIdList": ["b"]})"},
      {EvSpecialSummonFromHand, R"({"cardUniqueIdList": [#, #], "cardIdList": ["h", "h"]})"},
      {EvSpecialSummon, R"({"cardIdList": ["a", "a", "a", "a", "a", "a", "a", "a"]})"},
      {EvSpecialSummon, R"({"cardIdList": ["a", "a", "a", "a", "a", "a", "a"]})"},
      {EvReviveFromGraveyard, R"({"cardIdList": ["g"]})"},
      {EvTurnPawn, R"({"cardId": "a", "pawnIdList": [%, 99]})"},
      {EvAddMana, R"({"cardUniqueId": 90})"},
      {EvRemoveMultipleMana, R"({"owner": @, "removeIndexList": [5], "cardIdList": ["filler"]})"},
      {EvAddToGraveyardByCardId, R"({"discardTargetID": @, "deckIndex": 9})"},
  };
  const std::map<char, int> ids = {{'@', peer}, {'#', heldId}, {'%', pawnId}};
  for (const auto& [code, pattern] : moves) {
    std::string text;
    // The marks are replaced wherever they stand, so a pattern cannot use these characters for
    // anything else.
    for (const char c : pattern) text += ids.contains(c) ? std::to_string(ids.at(c)) : std::string(1, c);
    const Json move = ParseJson(text).value();
    const size_t warnings = duel.world().warnings().size();
    duel.enemy().client();
    match.OnMove(code, move, peer);
    EXPECT_EQ(duel.world().warnings().size(), warnings + 1) << text;
    // Nothing is reset between rounds, so a move that was carried out by half would show here and
    // in the rounds after it.
    EXPECT_EQ(duel.table().Difference(), "") << text;
  }
  duel.Settle();
}

}  // namespace
}  // namespace gemward
