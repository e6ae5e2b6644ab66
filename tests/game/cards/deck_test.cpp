/*
 * Feeds small decks by hand and reads back what a lookup, an insertion or a removal leaves.
 * Positions count from 0 at the top, and two counters tell how many cards at each end are still
 * known.
 */
#include "game/cards/deck/deck.h"

#include <gtest/gtest.h>

namespace gemward {
namespace {

using Ids = std::vector<std::string>;
using Counters = std::pair<int, int>;

Counters CountersOf(const Deck& deck) { return {deck.GetTopCardsCounter(), deck.GetBottomCardsCounter()}; }

TEST(DeckTest, AnEmptyDeckOffersNothing) {
  const Deck deck;
  EXPECT_EQ(deck.DrawCardIndex(), -1);
  EXPECT_EQ(deck.DrawCard(), "");
  EXPECT_TRUE(deck.DrawMultiCardsIndex(3).empty());
  EXPECT_EQ(deck.GetSpecificCardIndex("a", false), -1);
}

TEST(DeckTest, LookingTakesNothingAndFindsGoldAndPlainCopiesAlike) {
  Deck deck;
  deck.SetCurrentDeck({"a", "b", "b_g"});
  EXPECT_EQ(deck.DrawMultiCardsIndex(5), (std::vector{0, 1, 2}));
  EXPECT_EQ(deck.GetSpecificCardIndex("b_g", false), 1);
  // The search above answers 1 for "b_g" by stopping at the plain "b", but removal goes by the
  // exact id, so "b" stays. An absent id changes nothing.
  deck.RemoveCardFromDeckById("b_g");
  deck.RemoveCardFromDeckById("absent");
  EXPECT_EQ(deck.GetDeckCardsIdList(), (Ids{"a", "b"}));
}

// Of five cards, the top two and the last one lie where they do knowingly.
TEST(DeckTest, TheKnownEndsFollowInsertionsAndRemovals) {
  struct Case {
    std::optional<DeckPosition> insertion;
    int index;
    Counters after;
  };
  using enum DeckPosition;
  // An insertion at 1 splits the known top pair and lengthens it to 3. At 2 it lands just below
  // the pair, so the counter stays at 2. Removing index 1 shortens the pair to 1.
  const Case cases[] = {{Top, 0, {3, 1}},    {Random, 1, {3, 1}}, {Random, 2, {2, 1}}, {Random, 4, {2, 1}},
                        {Bottom, 5, {2, 2}}, {{}, 1, {1, 1}},     {{}, 2, {2, 1}},     {{}, 4, {2, 0}}};
  for (const auto& [insertion, index, after] : cases) {
    Deck deck;
    deck.SetCurrentDeck({"a", "b", "c", "d", "e"}, 2, 1);
    insertion ? deck.AddCardToDeckByIndex("x", index, *insertion) : deck.RemoveCardFromDeckByIndex(index);
    EXPECT_EQ(CountersOf(deck), after) << "at " << index;
  }
}

}  // namespace
}  // namespace gemward
