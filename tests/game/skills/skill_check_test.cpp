/*
 * Runs SkillCheck::FindFaults in two directions: the game's own cards must give no fault, and
 * made-up cards that cannot work must give the fault expected of them. Both tests first create a
 * KnownCards, which signs a client in and defines the extra cards, because the cards are looked up
 * through CardDataManager::instance.
 */
#include "game/skills/checks/skill_check.h"

#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "game/skills/known_cards.h"
#include "game/skills/skill_texts.h"

namespace gemward {
namespace {

using namespace skill_texts;

// An empty result means that no fault was found. The checker is given a lookup because a skill may
// name other cards, which have to exist.
std::string FaultsOf(const CardData& card) {
  const auto find = [](const std::string& id) { return CardDataManager::instance->GetCardDataById(id); };
  return fmt::to_string(fmt::join(SkillCheck::FindFaults(card, find), "\n"));
}

TEST(SkillCheckTest, EverySkillOfEveryCardCanWork) {
  // Nothing refers to it again, but it keeps the world alive while the cards are read.
  const KnownCards known;
  const auto& cards = CardDataManager::instance->GetAllCardDataList();
  // With an empty list the loop would pass without checking anything.
  ASSERT_FALSE(cards.empty());
  for (const CardDataPtr& card : cards) {
    if (!card->isGoldCard) EXPECT_EQ(FaultsOf(*card), "") << card->cardId;
  }
}

TEST(SkillCheckTest, WhatCannotWorkIsRefused) {
  const auto minion = [](const std::string& skill) { return Minion(1, 1).Skill(skill); };
  const auto condition = [](std::string_view fields) {
    // In the format string doubled braces stand for single ones, so the fields "compareInfo: 1"
    // become "skillConditions: [{compareInfo: 1}]".
    return Spell(Do("Draw", "1", fmt::format(", skillConditions: [{{{}}}]", fields)));
  };
  const std::string aura = Do("SustainBuffAll", "1,1", kFriends + On("Summon_ThatMinion"));
  const std::string active = Do("Draw", "1", On("Active"));
  // Each card is paired with a piece of the fault that it must bring up. The last two carry the
  // same skill twice, since it is the second copy that makes the conflict.
  const std::pair<Piece, const char*> cases[] = {
      {Spell(Do("Poison")), "has no effect"},
      {Spell(Do("OneOffBuff", "1,1", kFoes)), "needs 3 parameters"},
      {Spell(Do("Draw", "1,1")), "takes only 1"},
      {Spell(Do("Draw", "two")), "is no Amount"},
      {Spell(Do("OneOffBuff", "1,1,0", kFoes)), "is no Lifetime"},
      {Spell(Do("Draw", "1", ", insightIndicatorList: [0]")), "insight cannot raise"},
      {Spell(Do("PutRandomSpecificCopyToHand", "filler,nobody,1")), "\"nobody\", is no CardId"},
      {Spell(Do("PutGraveyardToHandByCategory", "1,3,3,-1")), "must all be given"},
      {Spell(Do("OneOffSkillBuff", "Flying", kFoes)), "is no Keyword"},
      {Spell(Do("SummonFromHand", "1", Is("Race", "Dargon"))), "\"Dargon\" means nothing"},
      {Spell(Do("SummonFromHand", "1", Is("CardType", "Magic"))), "\"Magic\" means nothing"},
      {Spell(Do("OneOffBuffByGraveyard", "1,1", kFoes + Is("Race", "Dragon"))),
       "does not test that category"},
      {Spell(Do("Draw", "1", Is("Race", "Dragon"))), "reads no categories"},
      {Spell(Do("BreakerByCategory", "1", kFriends + Is("Power", "4", "LargerOrEqualTo"))),
       "only under the relation AND"},
      {condition("compareItem: Board, compareParam: RaceCount, compareInfo: [Soldier, 1]"),
       "cannot be measured"},
      {condition("compareItem: HandCard, itemOrigin: BothPlayer, compareInfo: 1"), "can never hold"},
      {condition("conditionType: Custom, customCondition: {type: Attacked}, customInfo: true"),
       "needs a source pawn"},
      {Spell(Do("DealXDmg", "1")), "needs targets"},
      {Spell(Do("Blocker", "1", kMyHero)), "kind of target"},
      {Spell(Do("ReturnToHand", "", Select("Random", "Enemy", "MinionOnly"))), "ignores the select method"},
      {Spell(Do("HealByHealthAndAttack", "true,true", kMyHero)), "needs a source pawn"},
      {minion(Do("OneOffAbsorb", "1,1,-1", kFoes + On("DeathEcho"))), "needs a source pawn"},
      {minion(Do("Draw", "1", On("StartTurn_YourTurn"))), "never fires"},
      {minion(Do("Draw", "1")), "never fires"},
      {minion(Do("Destroy", "", kChosenFoe + On("EndTurn_YourTurn"))), "nobody is asked"},
      {minion(Do("Evolve", "", Select("Choose", "My", "MinionOnly") + ", targetCount: 1")),
       "without a target condition"},
      {minion(aura).Skill(aura), "two auras"},
      {minion(active).Skill(active), "more than one active"},
  };
  std::vector<Piece> cards;
  // The position in the table becomes the card's id, by which the loop below finds it again. The
  // list must be complete before KnownCards defines the cards.
  for (size_t i = 0; i < std::size(cases); ++i) cards.push_back(cases[i].first.Named(std::to_string(i)));
  const KnownCards known(cards);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string faults = FaultsOf(*CardDataManager::instance->GetCardDataById(std::to_string(i)));
    // Looking for a part of the text lets a card have further faults as well; on a failure the
    // message shows them all.
    EXPECT_NE(faults.find(cases[i].second), std::string::npos)
        << i << ": " << cases[i].second << " is not in: " << faults;
  }
}

}  // namespace
}  // namespace gemward
