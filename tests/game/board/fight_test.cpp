/*
 * Stages attacks between small prepared rows and checks what is left: rows, graveyards, champion
 * health, and the targets that remain open. Attacks mostly go through a player of the duel, whose
 * calls need no settling here. Skills are counted by letting them draw into a hand that starts
 * empty. The last test skips the players and hands ids straight to Board, to show that a refused
 * order changes nothing.
 */
#include "game/board/board.h"
#include "game/match/game_scene_mgr.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

using enum StatusType;
using Row = std::vector<std::string>;

constexpr char kDrawACard[] = "action: Draw, actionInfo: 1, side: My";

// Draws for the side of the piece itself, so the size of a hand tells how often the trigger fired
// there.
Piece Drawing(Piece piece, std::string_view trigger) {
  return piece.Skill(fmt::format("{{triggerType: {}, {}}}", trigger, kDrawACard));
}

// The enemy's slots that a pawn may attack, with "champion" last.
Row TargetsOf(const Marked<Pawn>& attacker) {
  Row targets;
  for (const Ref<Creature>& target : Board::instance->GetAttackableTargets(*attacker.ref)) {
    // The cast gives null for a creature that is no pawn, which among the targets means the
    // champion.
    const Ref<Pawn> pawn = target.As<Pawn>();
    targets.push_back(pawn ? std::to_string(Board::instance->GetSlotOf(*pawn)) : "champion");
  }
  return targets;
}

DUEL_SUITE(FightTest, kAllForms);

TEST_P(FightTest, BlowsAreExchangedAsTheKeywordsSay) {
  // Rows follow from the numbers: Range deals 3 to a 5/5 and keeps its 1 health; one point from an
  // Assassin kills 9 health, but an attack of 0 does not. Gut keeps the defending 5/3 alive at 1,
  // while the attacker with the same status dies in its own turn. With a gutValue of 2, a pawn at
  // exactly 2 health is not saved.
  const struct {
    const char* name;
    Piece attacker, defender;
    Row attackerAfter, defenderAfter;
  } cases[] = {
      {"both hit", Minion(3, 5), Minion(2, 4), {"3/3"}, {"2/1"}},
      {"both die", Minion(3, 2), Minion(2, 3), {}, {}},
      {"range takes nothing back", Minion(3, 1).With(Range), Minion(5, 5), {"3/1"}, {"5/2"}},
      {"an assassin kills", Minion(1, 9).With(Assassin), Minion(1, 9), {"1/8"}, {}},
      {"also in defence", Minion(1, 9), Minion(1, 9).With(Assassin), {}, {"1/8"}},
      {"but not without attack", Minion(1, 9), Minion(0, 9).With(Assassin), {"1/9"}, {"0/8"}},
      {"gut saves only out of turn", Minion(5, 3).With(Gut), Minion(5, 3).With(Gut), {}, {"5/1"}},
      {"and only from above its value", Minion(5, 9), Minion(1, 2).With(Gut, {{"gutValue", 2}}), {"5/8"}, {}},
  };
  for (const auto& fight : cases) {
    SCOPED_TRACE(fight.name);
    Duel duel(GetParam(), {.mine = {.board = {fight.attacker}}, .enemy = {.board = {fight.defender}}});
    duel.mine().Attack(0, duel.enemy().pawn(0));
    EXPECT_EQ(duel.mine().row(), fight.attackerAfter);
    EXPECT_EQ(duel.enemy().row(), fight.defenderAfter);
    // The one defender is either in its row or in the graveyard, so the two sizes add up to 1.
    EXPECT_EQ(duel.enemy().graveyard().size(), 1 - fight.defenderAfter.size());
  }
}

TEST_P(FightTest, AnAttackCostsOneActionPointUntilTheNextTurn) {
  Duel duel(GetParam(), {.mine = {.board = {Minion(2, 2)}}});
  duel.mine().Attack(0, duel.enemy().champion());
  EXPECT_EQ(duel.enemy().health(), 18);
  // The point is spent by the attack and comes back only after both sides have ended a turn.
  EXPECT_EQ(duel.mine().pawn(0)->GetActionPoint(), 0);
  duel.mine().EndTurn();
  duel.enemy().EndTurn();
  EXPECT_TRUE(duel.mine().pawn(0)->GetCanAtk());
}

TEST_P(FightTest, ASweepingBlowHitsOnlyTheDefendersNeighbours) {
  Duel duel(GetParam(), {.mine = {.board = {Minion(2, 9).With(DamageAdjacent)}},
                         .enemy = {.board = {Minion(1, 2), Minion(1, 5), Minion(1, 5), Minion(1, 5)}}});
  // The blow of 2 lands on slots 0, 1 and 2 and spares slot 3. The 1/2 dies, so the row closes up
  // to three pawns. Only the defender strikes back: the attacker loses 1, not 3.
  duel.mine().Attack(0, duel.enemy().pawn(1));
  EXPECT_EQ(duel.enemy().row(), (Row{"1/3", "1/3", "1/5"}));
  EXPECT_EQ(duel.mine().row(), Row{"2/8"});
}

TEST_P(FightTest, ABlockerMustBeAttackedUntilItsBlocksAreUsedUp) {
  Duel duel(
      GetParam(),
      {.mine = {.board = {Minion(1, 9), Minion(1, 9), Minion(1, 9).With(AttackIgnoreBlocker).With(Rush)}},
       .enemy = {.board = {Minion(1, 9), Minion(1, 9).With(BlockBuff, {{"blockerValue", 2}}),
                           Minion(1, 9).With(Stealth)}}});
  // Ignoring blockers opens slot 0 beside the blocker, but the hidden pawn in slot 2 stays off the
  // list.
  EXPECT_EQ(TargetsOf(duel.mine().pawn(2)), (Row{"0", "1"}));
  duel.mine().Attack(0, duel.enemy().pawn(1));
  // One of two blocks is used up, so the blocker still stands in the way. After the second attack
  // the plain pawn and the champion are open, and the stealthy one still is not.
  EXPECT_EQ(TargetsOf(duel.mine().pawn(1)), Row{"1"});
  duel.mine().Attack(1, duel.enemy().pawn(1));
  EXPECT_EQ(TargetsOf(duel.mine().pawn(1)), (Row{"0", "1", "champion"}));
  duel.mine().EndTurn();
  // The blocks are renewed when the turn ends, even though the blocker has taken damage.
  EXPECT_EQ(TargetsOf(duel.mine().pawn(1)), Row{"1"});
}

TEST_P(FightTest, AHiddenBlockerBlocksOnceItsStealthEndsInAnyWay) {
  const Piece blocker = Minion(1, 9).With(BlockBuff);
  // The two lose their stealth differently, the first by attacking and the second when its
  // lifetime runs out at the end of the turn. Either way the block must start to count at that
  // moment.
  Duel duel(GetParam(), {.mine = {.board = {blocker.With(Stealth), blocker.With(Stealth, {{"lifetime", 1}})}},
                         .enemy = {.board = {Minion(1, 9)}}});
  EXPECT_EQ(TargetsOf(duel.enemy().pawn(0)), Row{"champion"});
  duel.mine().Attack(0, duel.enemy().champion());
  EXPECT_EQ(TargetsOf(duel.enemy().pawn(0)), Row{"0"});
  duel.mine().EndTurn();
  EXPECT_EQ(TargetsOf(duel.enemy().pawn(0)), (Row{"0", "1"}));
}

TEST_P(FightTest, EachShieldSoaksAPointAndABreakerBreaksSeveral) {
  Duel duel(GetParam(),
            {.mine = {.board = {Minion(5, 5).With(Breaker), Minion(1, 1).With(Breaker), Minion(30, 1)}},
             .enemy = {.shields = 3}});
  // Three shields soak 3 of the 5 points, so 20 falls to 18. The Breaker breaks two of them, and
  // broken shields go to their owner's hand.
  duel.mine().Attack(0, duel.enemy().champion());
  EXPECT_EQ(duel.enemy().health(), 18);
  EXPECT_EQ(duel.enemy().hand().size(), 2);
  // The last shield soaks the whole blow and is still broken: no damage, but a third card in hand.
  duel.mine().Attack(1, duel.enemy().champion());
  EXPECT_EQ(duel.enemy().health(), 18);
  EXPECT_EQ(duel.enemy().hand().size(), 3);
  duel.mine().Attack(2, duel.enemy().champion());
  // Health stops at 0, although 30 against 18 would go below it.
  EXPECT_EQ(duel.enemy().health(), 0);
  duel.mine().client();
  // The result is told from the seat of Side::Mine, so the same victory reads as Lose where this
  // camp sits on the other side.
  EXPECT_EQ(GameSceneMgr::instance->finalResult,
            IsMine(duel.mine().side()) ? GameSceneMgr::EndGameState::Win : GameSceneMgr::EndGameState::Lose);
}

TEST_P(FightTest, AFightFiresTheSkillsOfItsMomentsOnce) {
  // The 5/5 survives a fight with the 1/1 and the 1/1 never does, which fixes the winner whoever
  // attacks. Skills of both sides are listed where only one may fire, and a second firing would
  // show as a hand of 2.
  const Piece strong = Minion(5, 5);
  const Piece weak = Minion(1, 1);
  const struct {
    const char* name;
    Piece attacker, defender;
    size_t myCards, enemyCards;
  } cases[] = {
      {"after attacking", Drawing(strong, "AfterAtk_Minions"), Drawing(weak, "AfterAtk_Minions"), 1, 0},
      {"not a champion", Drawing(strong, "AfterAtkHero_Minions"), weak, 0, 0},
      {"the attacker wins", Drawing(strong, "AfterWinBattle"), Drawing(weak, "AfterWinBattle"), 1, 0},
      {"the defender wins", Drawing(weak, "AfterWinBattle"), Drawing(strong, "AfterWinBattle"), 0, 1},
      {"hurt, and killed", Drawing(strong, "TakingDmg_ThisMinion"), Drawing(weak, "DeathEcho"), 1, 1},
  };
  for (const auto& fight : cases) {
    SCOPED_TRACE(fight.name);
    Duel duel(GetParam(), {.mine = {.board = {fight.attacker}}, .enemy = {.board = {fight.defender}}});
    duel.mine().Attack(0, duel.enemy().pawn(0));
    EXPECT_EQ(duel.mine().hand().size(), fight.myCards);
    EXPECT_EQ(duel.enemy().hand().size(), fight.enemyCards);
  }
}

TEST(FightIdsTest, IdsThatNameNoPawnsAreRefused) {
  Duel duel(DuelForm::AgainstBot,
            {.mine = {.board = {Minion(1, 1)}, .hand = {Minion(1, 1)}}, .enemy = {.board = {Minion(1, 1)}}});
  const int mine = duel.mine().pawn(0).uniqueId;
  const int enemy = duel.enemy().pawn(0).uniqueId;
  Board& board = *Board::instance;
  EXPECT_FALSE(board.PawnAttack(enemy, 99, true));
  EXPECT_FALSE(board.PawnAttack(enemy, enemy, true));
  EXPECT_FALSE(board.PawnAttackChampion(99, true));
  // In turn: no pawn at all, a pawn of the wrong side, the same pawn twice, and a real one beside
  // an unknown id. The last must not consume the real one before the unknown is noticed.
  for (const std::vector<int>& ids : {std::vector<int>(), {mine}, {enemy, enemy}, {enemy, 99}}) {
    EXPECT_FALSE(board.EnemyEvolvePawn(*duel.mine().card(0).ref, ids, false));
  }
  // Refusal has to come before any effect: nothing is left running, the attack point is unspent
  // and no pawn was removed.
  EXPECT_TRUE(GameSceneMgr::instance->IsIdle());
  EXPECT_EQ(duel.enemy().pawn(0)->GetActionPoint(), 1);
  EXPECT_TRUE(duel.enemy().outOfGame().empty());
}

}  // namespace
}  // namespace gemward
