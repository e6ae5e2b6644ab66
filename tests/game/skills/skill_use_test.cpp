/*
 * Plays short duels from set positions to check when skills fire, whom they reach, what they cost
 * and how a peer's move is vetted. The parameterized tests run once for each form in kAllForms,
 * through GetParam(); the last test sets up an online duel of its own. A position gives board,
 * hand and health, the acting side plays or uses a skill, and the outcome is read from pawns,
 * mana, health or a row of "attack/health" texts.
 */
#include "game/board/board.h"
#include "game/match/game_scene_mgr.h"
#include "game/skills/skill_manager.h"
#include "game/skills/skill_texts.h"
#include "game/skills/target_text.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

using namespace skill_texts;
using Row = std::vector<std::string>;

// A 0/9 that gains a point of attack each time its trigger fires.
Piece Counter(std::string_view trigger, const std::string& more = {}) {
  // Attack starts at 0, so GetAtk() is the number of firings; the 9 health outlasts the single
  // points of damage dealt here.
  return Minion(0, 9).Skill(Do("OneOffBuff", "1,0,-1", kSelf + On(trigger) + more));
}

DUEL_SUITE(TriggerTest, kAllForms);

// Both sides hold the same counter, so one action shows whom a trigger concerns: when the player
// ends the turn, EndTurn_EnemyTurn leaves the player's counter at 0 and brings the enemy's to 1.
TEST_P(TriggerTest, EachMomentFiresForTheSidesThatItConcerns) {
  const Piece idle = Spell(Do("Draw", "0"));
  const Piece woundsHero = Spell(Do("DealXDmg", "1", kMyHero));
  const Piece wounds = Spell(Do("DealXDmg", "1", Select("Leftmost", "My", "MinionOnly")));
  // Leftmost is the 1/5 at index 0, so the spell strikes the counter's neighbour and not the
  // counter.
  const Piece kills = Spell(Do("Destroy", "", Select("Leftmost", "My", "MinionOnly")));
  const Piece summons = Spell(Do("SummonSpecificFollowers", "filler,2,-1,-1"));
  const struct {
    const char* trigger;
    std::optional<Piece> played;  // or else the turn ends
    int mine, enemy;
  } cases[] = {
      {"CardPlay_AnyCardType", Minion(1, 1), 1, 1},
      {"CardPlay_AfterYouPlayAnyCardType", idle, 1, 0},
      {"CardPlay_WheneverSpellCast", idle, 1, 1},
      {"CardPlay_AfterSpellCast", Minion(1, 1), 0, 0},
      {"CardPlay_AfterYourSpellCast", idle, 1, 0},
      {"CardPlay_TargetAnotherMinion", Minion(1, 1), 1, 1},
      {"Summon_WheneverYouSummon", Minion(1, 1), 1, 1},
      {"Summon_AfterYouSummon", summons, 2, 0},
      {"TakingDmg_FriendlyMinion", wounds, 1, 0},
      {"TakingDmg_YourHero", woundsHero, 1, 0},
      {"Death_AnotherFriendlyMinion", kills, 1, 0},
      {"EndTurn_YourTurn", {}, 1, 0},
      {"EndTurn_EnemyTurn", {}, 0, 1},
      {"EndTurn_EachTurn", {}, 1, 1},
  };
  for (const auto& moment : cases) {
    SCOPED_TRACE(moment.trigger);
    Duel duel(GetParam(), {.mine = {.board = {Minion(1, 5), Counter(moment.trigger)},
                                    .hand = {moment.played.value_or(idle)}},
                           .enemy = {.board = {Counter(moment.trigger)}}});
    // Taken before the play, because the row that destroys pawn 0 moves the counter from index 1
    // to index 0.
    const Marked<Pawn> counter = duel.mine().pawn(1);
    moment.played ? duel.mine().Play(0) : duel.mine().EndTurn();
    EXPECT_EQ(counter->GetAtk(), moment.mine);
    EXPECT_EQ(duel.enemy().pawn(0)->GetAtk(), moment.enemy);
  }
}

TEST_P(TriggerTest, ASummonTriggerTargetsOtherNewcomersOfItsCategory) {
  const std::string notDragons =
      ", skillTriggerCategories: [{categoryType: Race, categoryOperation: NotEqualTo, categoryInfo: Dragon}]";
  const Piece trainer = Minion(1, 1).Skill(
      Do("OneOffBuff", "2,2,-1", ", selectMethod: Choose" + On("Summon_AfterYouSummon") + notDragons));
  Duel duel(GetParam(), {.mine = {.hand = {trainer, Minion(1, 1).Of(CardData::Race::Dragon), Minion(1, 1)}}});
  // Each play takes the card out of the hand, so index 0 is the trainer, then the dragon, then the
  // plain minion. Only the last is buffed, to 3/3: the trainer passes over itself, and the
  // category rules out the dragon.
  for (int i = 0; i < 3; ++i) duel.mine().Play(0);
  EXPECT_EQ(duel.mine().row(), (Row{"1/1", "1/1", "3/3"}));
}

TEST_P(TriggerTest, APawnThatHasLeftFiresNoMore) {
  const Piece striker = Minion(1, 1).Skill(Do("DealXDmg", "1", kFoeHero + On("CardPlay_WheneverSpellCast")));
  const Piece mourner = Minion(1, 1).Skill(Do("DealXDmg", "5", kFoeHero + On("CardPlay_AfterSpellCast")));
  Duel duel(GetParam(), {.mine = {.board = {striker, mourner},
                                  .hand = {Spell(Do("Destroy", "", kFriends)), Spell(Do("Draw", "0"))}}});
  duel.mine().Play(0);
  duel.mine().Play(0);
  // Only the striker's single point from the first cast lands. It fires before the spell destroys
  // both pawns; the mourner's 5 would come after, when it is gone, and the second cast finds
  // neither of them.
  EXPECT_EQ(duel.enemy().health(), 19);
}

// The other client must already know that the card has been paid for and has left the hand.
TEST_P(TriggerTest, WhatFiresBeforeACardsOwnSkillsSeesThePlayAsMade) {
  for (const Piece& played : {Spell(Do("Draw", "0")).Cost(3), Minion(1, 1).Cost(3)}) {
    const Piece sage = Minion(1, 1)
                           .Skill(Do("Draw", "1", On("CardPlay_AnyCardType")))
                           .Skill(Do("RechargeMana", "2", On("CardPlay_AnyCardType")));
    Position position{.mine = {.board = {sage}, .hand = {played}}};
    // The nine include the played card. Eight fillers stay after the play, and the sage's draw
    // makes nine again.
    position.mine.hand.resize(9, Camp::kFiller);
    Duel duel(GetParam(), position);
    duel.mine().Play(0);
    EXPECT_EQ(duel.mine().hand(), Row(9, Camp::kFiller));
    // 5 mana, less the cost of 3, plus the 2 recharged.
    EXPECT_EQ(duel.mine().mana(), 4);
  }
}

DUEL_SUITE(SkillUseTest, kAllForms);

// The user stands between two plain pawns, so left, right and self each give a different row.
// Leftmost with Anyone expects no pawn to change.
TEST_P(SkillUseTest, EachSelectMethodGathersItsTargets) {
  const std::pair<std::string, Row> cases[] = {
      {kSelf, {"0/1", "1/1", "0/1"}},
      {", selectMethod: AdjacentPawn", {"1/1", "0/1", "1/1"}},
      {", selectMethod: AdjacentLeftPawn", {"1/1", "0/1", "0/1"}},
      {", selectMethod: AdjacentRightPawn", {"0/1", "0/1", "1/1"}},
      {Select("All", "My", "MinionOnly"), {"1/1", "1/1", "1/1"}},
      {Select("All", "All", "AnyoneExceptSelfMinion"), {"1/1", "0/1", "1/1"}},
      {Select("Leftmost", "My", "Anyone"), {"0/1", "0/1", "0/1"}},
  };
  for (const auto& [selection, row] : cases) {
    const Piece user = Minion(0, 1).Skill(Do("OneOffBuff", "1,0,-1", selection + On("Active")));
    Duel duel(GetParam(), {.mine = {.board = {Minion(0, 1), user, Minion(0, 1)}}});
    duel.mine().UseActive(1);
    EXPECT_EQ(duel.mine().row(), row) << selection;
  }
}

TEST_P(SkillUseTest, ARandomSkillTakesOneTargetAndTheSameOneOnBothClients) {
  for (const std::string& selection : {Select("Random", "My", "AllMinionExceptSelfMinion"),
                                       std::string(", selectMethod: AdjacentLeftOrRightPawn")}) {
    const Piece user = Minion(0, 1).Skill(Do("OneOffBuff", "1,0,-1", selection + On("Active")));
    Duel duel(GetParam(), {.mine = {.board = {Minion(0, 1), user, Minion(0, 1)}}});
    duel.mine().UseActive(1);
    // Either neighbour may be picked, so the sum is checked: 1 means a single target, where 2
    // would mean both and 0 none.
    EXPECT_EQ(duel.mine().pawn(0)->GetAtk() + duel.mine().pawn(2)->GetAtk(), 1) << selection;
  }
}

TEST_P(SkillUseTest, AChosenPawnLosesStealthEvenIfTheEffectDoesNotNameIt) {
  const Piece hidden = Minion(1, 1).With(StatusType::BlockBuff).With(StatusType::Stealth);
  Duel duel(
      GetParam(),
      {.mine = {
           .board = {hidden},
           .hand = {Spell(Do("Draw", "1", Select("Choose", "My", "MinionOnly") + ", targetCount: 1"))}}});
  duel.mine().Play(0, {duel.mine().pawn(0)});
  const Marked<Pawn> chosen = duel.mine().pawn(0);
  EXPECT_FALSE(chosen->GetHasStealth());
  // The spell only draws a card, so being chosen is what ended the stealth. The pawn now counts
  // among its side's blockers.
  EXPECT_EQ(Board::instance->GetBlockers(chosen->side()).size(), 1);
}

TEST_P(SkillUseTest, OnlyAnActiveSkillThatChoosesEndsItsUsersStealth) {
  for (const bool chooses : {false, true}) {
    // Both rounds use the same buff and spend the action; they differ only in whether a target is
    // chosen.
    const std::string selection = chooses ? kChosenFoe : kSelf;
    const Piece user =
        Minion(0, 1).With(StatusType::Stealth).Skill(Do("OneOffBuff", "1,0,-1", selection + On("Active")));
    Duel duel(GetParam(), {.mine = {.board = {user}}, .enemy = {.board = {Minion(0, 1)}}});
    if (chooses) {
      duel.mine().UseActive(0, {duel.enemy().pawn(0)});
    } else {
      duel.mine().UseActive(0);
    }
    EXPECT_EQ(duel.mine().pawn(0)->GetHasStealth(), !chooses) << selection;
    EXPECT_EQ(duel.mine().pawn(0)->GetActionPoint(), 0) << selection;
  }
}

TEST_P(SkillUseTest, AnActiveSkillWhoseConditionFailsStillCostsItsAction) {
  // A plain 1/1 does not meet this condition, so the draw is withheld and the hand stays empty,
  // yet the action point is gone.
  const std::string never = ", skillConditions: [{compareItem: Shield, compareInfo: 9}]";
  Duel duel(GetParam(), {.mine = {.board = {Minion(1, 1).Skill(Do("Draw", "1", On("Active") + never))}}});
  duel.mine().UseActive(0);
  EXPECT_TRUE(duel.mine().hand().empty());
  EXPECT_EQ(duel.mine().pawn(0)->GetActionPoint(), 0);
}

TEST_P(SkillUseTest, ASkillThatCannotRunFailsAndPlayGoesOn) {
  for (const std::string& broken :
       {Do("Poison"), Do("OneOffSkillBuff", "Flying", kMyHero), Do("SustainBuffAll", "1,1", kFriends)}) {
    // The broken skill comes first and a working one follows on the same card. The lost point of
    // enemy health shows that the second still ran, and 3 mana left of 5 that the cost was paid.
    Duel duel(GetParam(), {.mine = {.hand = {Spell(broken).Skill(Do("DealXDmg", "1", kFoeHero)).Cost(2)}}});
    duel.mine().Play(0);
    EXPECT_FALSE(duel.world().warnings().empty()) << broken;
    EXPECT_EQ(duel.enemy().health(), 19);
    EXPECT_EQ(duel.mine().mana(), 3);
  }
}

TEST_P(SkillUseTest, InsightRaisesTheMarkedParametersOnce) {
  const Piece blight = Spell(Do("OneOffBuff", "1,-1,-1", kFoes + ", insightIndicatorList: [0, 1]"));
  const Piece balm = Spell(Do("HealByCategoryInManaZone", "0", kMyHero + ", insightIndicatorList: [0]"));
  Duel duel(GetParam(),
            {.mine = {.hand = {Spell(Do("ApplyInsight", "2", kMyHand)), blight, balm}, .health = 1},
             .enemy = {.board = {Minion(1, 9)}}});
  // The insight spell has to go first, while the two cards that it marks are still in the hand.
  for (int i = 0; i < 3; ++i) duel.mine().Play(0);
  // Insight 2 moves each listed parameter away from zero: 1 becomes 3 and -1 becomes -3, so the
  // 1/9 ends as 4/6. A second raise would show as other numbers.
  EXPECT_EQ(duel.enemy().row(), Row{"4/6"});
  EXPECT_EQ(duel.mine().health(), 11);
}

TEST(SkillMoveTest, AnUnsoundMoveOfThePeerChangesNothing) {
  Duel duel(DuelForm::Online, {.mine = {.board = {Minion(1, 5)}}, .enemy = {.board = {Minion(1, 5)}}});
  const std::string mine = TargetText(duel.mine().pawn(0)->node());
  const JsonObject sound = {
      {"sel", 3},           {"a", 0},        {"triggerType", 0}, {"ai", "2"}, {"t", JsonArray{mine}},
      {"cardId", "filler"}, {"isMine", true}};
  const auto action = [](SkillAction value) { return static_cast<int>(value); };
  // Each entry holds just the fields that differ from the sound move. Some are wrong in form, some
  // parse but are out of range, such as 2147483647, the largest 32-bit int, and some do not suit
  // their action. One bad target beside a good one is enough to refuse the whole move.
  const JsonObject faults[] = {
      {{"a", 999}},
      {{"a", action(SkillAction::Poison)}},
      {{"sel", -7}},
      {{"cardId", "nobody"}},
      {{"ai", "much"}},
      {{"ai", "2147483647"}},
      {{"ai", "-2"}},
      {{"insightVal", -5}, {"insightIndicator", JsonArray{0}}},
      {{"a", action(SkillAction::GainMana)}, {"ai", "nobody,1"}},
      {{"a", action(SkillAction::TurnIntoSpecificFollower)}, {"ai", "nobody,-1,-1"}},
      {{"a", action(SkillAction::OneOffBuff)}, {"ai", "1,1,0"}},
      {{"a", action(SkillAction::RandomAttack)}, {"ai", "everyone"}},
      {{"t", JsonArray{mine, "1_card"}}},
      {{"t", JsonArray{5}}},
      {{"source", mine}},
      {{"insightVal", 1}, {"insightIndicator", JsonArray{4}}},
      {{"a", action(SkillAction::SustainBuffAll)}, {"ai", "1,1"}},
      {{"a", action(SkillAction::ReturnToHand)}},
      {{"a", action(SkillAction::BreakShieldThenDealDmgByExactCost)},
       {"ai", "1,1"},
       {"extraData", JsonObject{{"shId", 3}}}},
  };
  for (const JsonObject& fault : faults) {
    Json move = sound;
    for (const auto& [key, value] : fault) move.as_object()[key] = value;
    EXPECT_FALSE(SkillManager::IsValidMove(move)) << ToText(fault);
    // The handler gets the move even though the check has refused it, and must begin nothing that
    // holds the match.
    SkillManager::instance->SkillUsedInEnemyTurn(move);
    EXPECT_FALSE(MatchHold::AnyHeld()) << ToText(fault);
  }

  // A target that has gone is only skipped.
  Json move = sound;
  move.as_object()["t"] = JsonArray{"1_99", mine};
  SkillManager::instance->SkillUsedInEnemyTurn(move);
  duel.world().Run(3);
  // The sound move deals 2, from 1/5 to 1/3. As the pawn is the same throughout, this also shows
  // that no fault before it did damage.
  EXPECT_EQ(duel.mine().row(), Row{"1/3"});
}

}  // namespace
}  // namespace gemward
