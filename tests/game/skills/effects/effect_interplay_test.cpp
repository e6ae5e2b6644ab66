/*
 * Plays short duels between made-up cards and reads back the rows, hands, gems, health and
 * statuses that are left. A test describes both camps, hands them to a Duel in the form that
 * GetParam() names, and moves through the seats mine() and enemy(). Several tests rest on a card's
 * skills running in the order in which they were added. Hands close up when a card leaves, so
 * repeated Play(0) works through them from left to right.
 */
#include "game/skills/skill_texts.h"
#include "support/match/duel.h"

// What the table of cases cannot show: effects meeting keywords, each other, and the turns that follow.
namespace gemward {
namespace {

using namespace skill_texts;
using enum StatusType;
using Row = std::vector<std::string>;

// Adds one skill that fires when the minion is summoned. The minion comes in by value, so calls
// can be nested: the innermost skill is added first, and the caller's piece stays as it was.
Piece OnPlay(Piece minion, std::string_view action, std::string_view info, const std::string& rest) {
  return minion.Skill(Do(action, info, rest + On("Summon_ThatMinion")));
}

DUEL_SUITE(EffectInterplayTest, kAllForms);

TEST_P(EffectInterplayTest, DamageTakesOnItsSourcesKeywords) {
  const Piece user =
      Minion(1, 2).Skill(Do("DealDmgByHealthAndAttack", "false,true", kChosenFoe + On("Active")));
  Duel duel(GetParam(), {.mine = {.board = {user.With(DamageAdjacent), user.With(Assassin)}},
                         .enemy = {.board = {Minion(1, 5), Minion(2, 5), Minion(3, 5)}}});
  duel.mine().UseActive(0, {duel.enemy().pawn(0)});
  // The damage is the user's attack, 1. The first hit took 1 from its target and 1 from the
  // neighbour, 5 to 4 twice. This one also deals 1, yet the third pawn leaves the row, since
  // Assassin works through the source of the damage.
  duel.mine().UseActive(1, {duel.enemy().pawn(2)});
  EXPECT_EQ(duel.enemy().row(), (Row{"1/4", "2/4"}));
}

TEST_P(EffectInterplayTest, SplitHitsAreNotWastedOnTheDoomed) {
  const Piece seals = Spell(Do("SplitLightSealByFollowerOnBattlefield", "", kFoes));
  for (const Piece& spell : {Spell(Do("SplitDmg", "6", kFoes)), seals}) {
    // Both spells have exactly 6 to share out, the seals because six friends are on the board. The
    // foes have 1 and 5 health, so one point too many on the first would leave the second alive.
    Duel duel(GetParam(), {.mine = {.board = std::vector<Piece>(6, Camp::kFiller), .hand = {spell}},
                           .enemy = {.board = {Minion(1, 1), Minion(1, 5)}}});
    duel.mine().Play(0);
    EXPECT_EQ(duel.enemy().row(), Row());
  }
}

TEST_P(EffectInterplayTest, AHitThatDoesNotKillSpawnsNothing) {
  Duel duel(GetParam(),
            {.mine = {.hand = {Spell(Do("DealDmgNSpawn", "1", kFoes))}}, .enemy = {.board = {Minion(1, 2)}}});
  duel.mine().Play(0);
  EXPECT_EQ(duel.enemy().row(), Row{"1/1"});
  EXPECT_EQ(duel.mine().row(), Row());
}

TEST_P(EffectInterplayTest, TheShieldOfAnExactCostBreaksFirstAndItsTriggerFires) {
  const Piece shield = Minion(1, 1).Cost(4).Skill(Do("Trigger", "Normal", kSelf + On("ShieldTrigger")));
  const Piece echo = Minion(1, 4).Skill(Do("EnemyDraw", "1", On("DeathEcho")));
  Duel duel(GetParam(), {.mine = {.hand = {Spell(Do("BreakShieldThenDealDmgByExactCost", "1,0", kFoes))},
                                  .shieldCards = {shield.Named("shield")}},
                         .enemy = {.board = {echo}}});
  duel.mine().Play(0);
  // The foe's 4 health equals the shield's cost, and its death makes the player draw. As the
  // shield stands ahead of the drawn filler, it reached the hand before the foe died. It costs 1
  // for the rest of this turn and 4 again afterwards.
  EXPECT_EQ(duel.mine().hand(), (Row{"shield", Camp::kFiller}));
  EXPECT_EQ(duel.mine().card(0)->cardManaVal, 1);
  duel.mine().EndTurn();
  EXPECT_EQ(duel.mine().card(0)->cardManaVal, 4);
}

TEST_P(EffectInterplayTest, ASealFromHealthAndAttackRunsOutAlone) {
  const Piece sealer = OnPlay(OnPlay(Minion(1, 1), "ApplyLightSealByHealthAndAttack", "true,false", kFriends),
                              "Assassin", "", kFriends);
  Duel duel(GetParam(), {.mine = {.board = {Minion(1, 1)}, .hand = {sealer}}});
  duel.mine().Play(0);
  duel.mine().EndTurn();
  EXPECT_FALSE(duel.mine().pawn(0)->ContainStatus(LightSeal));
  EXPECT_TRUE(duel.mine().pawn(0)->GetHasAssassin());
}

TEST_P(EffectInterplayTest, NewNumbersOutlastTheBuffsBeforeThem) {
  // The buff makes the 1/2 a 4/5 for one turn before the second skill sets in. A -1 leaves a
  // number alone, so "-1,5" ends as 1/5 once the buff's 3 attack are gone. The swap turns 4/5 into
  // 5/4, and the expired buff takes nothing off that.
  for (const auto& [skill, numbers] : {std::pair(Do("OneOffSetStats", "2,5", kFriends), "2/5"),
                                       {Do("OneOffSetStats", "-1,5", kFriends), "1/5"},
                                       {Do("OneOffSetStats", "2,-1", kFriends), "2/2"},
                                       {Do("SwapHealthAndAttack", "", kFriends), "5/4"}}) {
    Duel duel(GetParam(), {.mine = {.board = {Minion(1, 2)},
                                    .hand = {Spell(Do("OneOffBuff", "3,3,1", kFriends)).Skill(skill)}}});
    duel.mine().Play(0);
    duel.mine().EndTurn();
    EXPECT_EQ(duel.mine().row(), Row{numbers});
  }
}

TEST_P(EffectInterplayTest, AChampionTakesOnlyTheKeywordsThatNeedNoPawn) {
  const Piece giver = OnPlay(OnPlay(OnPlay(Minion(1, 1), "OneOffSkillBuff", "Blocker", kMyHero),
                                    "SustainSkillBuffAll", "Breaker", kMyHero),
                             "OneOffSkillBuff", "Elusive", kMyHero);
  Duel duel(GetParam(), {.mine = {.hand = {giver}}});
  duel.mine().Play(0);
  // Three keywords were given and one status is left, so Blocker and Breaker did not stick.
  // Elusive comes last and thereby shows that the skills after a refused one still run.
  EXPECT_EQ(duel.mine().champion()->GetStatusList().size(), 1);
  EXPECT_TRUE(duel.mine().champion()->GetHasElusive());
}

TEST_P(EffectInterplayTest, AnAuraReachesLaterPawnsOnlyAsItsTargetSaysAndEndsWithItsSource) {
  // A row lists the old pawn, the source and the pawn played after it. kFriends leaves out the
  // source but takes in the newcomer. The second selection covers the source, 0/5 to 1/6, but not
  // the newcomer. The third passes over the newcomer although it stands next to the source.
  const std::pair<std::string, Row> cases[] = {
      {kFriends, {"2/2", "0/5", "2/2"}},
      {Select("All", "My", "MinionOnly"), {"2/2", "1/6", "1/1"}},
      {", selectMethod: AdjacentPawn, side: My, target: AllMinionExceptSelfMinion", {"2/2", "0/5", "1/1"}},
  };
  for (const auto& [selection, row] : cases) {
    SCOPED_TRACE(selection);
    const Piece kill = Spell(Do("Destroy", "", Select("Choose", "My", "MinionOnly") + ", targetCount: 1"));
    Duel duel(
        GetParam(),
        {.mine = {.board = {Minion(1, 1)},
                  .hand = {OnPlay(Minion(0, 5), "SustainBuffAll", "1,1", selection), Minion(1, 1), kill}}});
    duel.mine().Play(0);
    duel.mine().Play(0);
    EXPECT_EQ(duel.mine().row(), row);
    duel.mine().Play(0, {duel.mine().pawn(1)});
    EXPECT_EQ(duel.mine().row(), (Row{"1/1", "1/1"}));
  }
}

TEST_P(EffectInterplayTest, APawnTakesAllItsAurasWithIt) {
  Piece lord = OnPlay(OnPlay(Minion(0, 5), "SustainBuffAll", "1,1", kFriends), "SustainSkillBuffAll",
                      "Assassin", kFriends);
  lord = OnPlay(OnPlay(lord, "SustainCardBuffAll", "1,0,0", kMyHand), "SustainCardBuffAll", "0,1,0", kMyHand);
  // The draw comes first, so the new card arrives while the lord's auras still hold. Then the
  // lord, as the rightmost pawn, goes into the deck.
  const Piece banish =
      Spell(Do("Draw", "1")).Skill(Do("ReturnToDeck", "", Select("Rightmost", "My", "MinionOnly")));
  Duel duel(GetParam(), {.mine = {.board = {Minion(1, 1)}, .hand = {lord, banish, Minion(1, 1)}}});
  duel.mine().Play(0);
  // Card 1 is the minion behind the spell. Without this check, the empty lists below would also
  // pass if the auras had reached nothing.
  ASSERT_EQ(duel.mine().card(1)->cardStatusList.size(), 2);
  duel.mine().Play(0);
  EXPECT_TRUE(duel.mine().pawn(0)->GetStatusList().empty());
  EXPECT_TRUE(duel.mine().card(0)->cardStatusList.empty());
  EXPECT_TRUE(duel.mine().card(1)->cardStatusList.empty());
}

TEST_P(EffectInterplayTest, ChargeAndRushLetANewcomerAttack) {
  Duel duel(
      GetParam(),
      {.mine = {.hand = {OnPlay(Minion(2, 2), "Charge", "", kSelf), OnPlay(Minion(2, 2), "Rush", "", kSelf)}},
       .enemy = {.board = {Minion(0, 5)}}});
  duel.mine().Play(0);
  duel.mine().Play(0);
  EXPECT_FALSE(duel.mine().pawn(1)->GetCanAttackChampion());
  duel.mine().Attack(0, duel.enemy().champion());
  duel.mine().Attack(1, duel.enemy().pawn(0));
  EXPECT_EQ(duel.enemy().health(), 18);
  EXPECT_EQ(duel.enemy().row(), Row{"0/3"});
}

TEST_P(EffectInterplayTest, AForcedAttackNeedsSomethingToAttack) {
  const Piece charge = Spell(Do("RandomAttack", "minion", kFriends));
  Duel duel(GetParam(), {.mine = {.board = {Minion(2, 5)}, .hand = {charge, charge}},
                         .enemy = {.board = {Minion(1, 2).With(Stealth)}}});
  duel.mine().Play(0);
  duel.mine().Play(0);
  // The first charge meets the 1/2 in spite of its Stealth, kills it and costs 1 health. The
  // second finds the row empty and does not turn to the champion instead. The action point is
  // still there, as a forced attack does not spend it.
  EXPECT_EQ(duel.mine().row(), Row{"2/4"});
  EXPECT_EQ(duel.mine().pawn(0)->GetActionPoint(), 1);
  EXPECT_EQ(duel.enemy().health(), 20);
}

// The side of a replayed attack is the attacker's, and only the opponent's own attack costs it a point.
TEST_P(EffectInterplayTest, APawnThatIsMadeToAttackHitsTheOtherSideAndKeepsItsPoint) {
  const Piece provoke = Spell(Do("RandomAttack", "hero", Select("Leftmost", "Enemy", "MinionOnly")));
  Duel duel(GetParam(), {.mine = {.hand = {provoke}}, .enemy = {.board = {Minion(3, 3)}}});
  duel.mine().Play(0);
  EXPECT_EQ(duel.mine().health(), 17);
  EXPECT_EQ(duel.enemy().health(), 20);
  EXPECT_EQ(duel.enemy().pawn(0)->GetActionPoint(), 1);
}

TEST_P(EffectInterplayTest, ARandomSkillWithNobodyToDrawAffectsNobody) {
  const std::string anyFoe = Select("Random", "Enemy", "MinionOnly") + ", targetCount: 2";
  Piece spell = Spell(Do("Destroy", "", anyFoe));
  for (const auto& [action, info] : {std::pair("BlockAttack", "1"),
                                     {"ApplyStealth", "1"},
                                     {"ApplyLightSeal", "1"},
                                     {"ApplyLightSealThenDraw", "1"},
                                     {"RemoveStatus", "Blocker"},
                                     {"DealDmgToPawnThenExcessToChamp", "1,false"},
                                     {"PutPawnToShield", ""},
                                     {"BreakShieldByChoosing", "1"}})
    spell = spell.Skill(Do(action, info, anyFoe));
  Duel duel(GetParam(), {.mine = {.hand = {spell.Skill(Do("DealXDmg", "1", kFoeHero))}}});
  duel.mine().Play(0);
  // Exactly 1 damage shows that the queue got past the skills without targets to the last one, and
  // that no excess damage reached the champion on the way. The empty hand shows that sealing
  // nobody draws nothing.
  EXPECT_EQ(duel.enemy().health(), 19);
  EXPECT_EQ(duel.mine().hand(), Row());
}

TEST_P(EffectInterplayTest, SomeActionsDrawSeveralTargets) {
  Duel duel(GetParam(),
            {.mine = {.hand = {Spell(Do("PutPawnToShield", "",
                                        Select("Random", "Enemy", "MinionOnly") + ", targetCount: 2"))}},
             .enemy = {.board = {Minion(1, 1), Minion(2, 2), Minion(3, 3)}}});
  duel.mine().Play(0);
  EXPECT_EQ(duel.enemy().row().size(), 1);
  EXPECT_EQ(duel.enemy().shields().size(), 2);
}

TEST_P(EffectInterplayTest, APawnThatFindsTheManaFullDies) {
  Duel duel(GetParam(),
            {.mine = {.hand = {Spell(Do("PutPawnToMana", "", kFoes))}},
             .enemy = {.board = {Minion(1, 1).Named("first"), Minion(1, 1).Named("second")}, .mana = 9}});
  duel.mine().Play(0);
  // Mana 9 leaves one place below the limit of 10. The first pawn fills it, and the second goes to
  // the graveyard.
  EXPECT_EQ(duel.enemy().gems().back(), "first");
  EXPECT_EQ(duel.enemy().graveyard(), Row{"second"});
}

TEST_P(EffectInterplayTest, APawnRevivesWeakerUntilNothingIsLeft) {
  const Piece ghoul =
      Minion(3, 2).Skill(Do("Revive", "1,1,-1", On("DeathEcho") + Is("CardId", "ghoul"))).Named("ghoul");
  const Piece kill = Spell(Do("Destroy", "", kFoes));
  Duel duel(GetParam(), {.mine = {.hand = {kill, kill}}, .enemy = {.board = {ghoul}}});
  duel.mine().Play(0);
  // The return adds 1 attack and takes 1 health: 3/2 comes back as 4/1. After the next death no
  // health would be left, so the pawn stays in the graveyard.
  EXPECT_EQ(duel.enemy().row(), Row{"4/1"});
  duel.mine().Play(0);
  EXPECT_EQ(duel.enemy().row(), Row());
  EXPECT_EQ(duel.enemy().graveyard(), Row{"ghoul"});
}

TEST_P(EffectInterplayTest, ASkillOutOfTurnUsesItsOwnersZones) {
  const std::string trigger = On("CardPlay_AfterSpellCast");
  const Piece watcher = Minion(1, 1)
                            .Skill(Do("DrawSpell", "1", trigger))
                            .Skill(Do("TurnIntoFollowerFromManaZoneByCategory", "-1,-1", kSelf + trigger));
  // The player's spell draws nothing itself but sets off both skills of the watcher. The card
  // drawn and the 7/7 come from the opponent's deck and gems, and the 7/7 takes the watcher's
  // place in the row.
  Duel duel(GetParam(), {.mine = {.hand = {Spell(Do("Draw", "0"))}},
                         .enemy = {.board = {watcher},
                                   .deck = {{Camp::kFiller, Spell(Do("Draw", "0")).Named("spell")}},
                                   .mana = 1,
                                   .gems = {Minion(7, 7)}}});
  duel.mine().Play(0);
  EXPECT_EQ(duel.enemy().hand(), Row{"spell"});
  EXPECT_EQ(duel.enemy().row(), Row{"7/7"});
}

}  // namespace
}  // namespace gemward
