/*
 * Plays cards and attacks from small prepared positions, then reads a side back as "attack/health"
 * strings in slot order, so auras, deaths and evolving are judged by their final result. BoardTest
 * repeats its tests for the duel forms of its suite. PawnTest uses one form and mostly calls
 * Board, Pawn or the pawn's face directly, and so has to settle or update the board itself where a
 * played card would have done it. The drag line is tested in a bare World without a duel.
 */
#include "game/board/board.h"

#include "engine/assets/assets.h"
#include "engine/scene/camera.h"
#include "engine/widgets/image.h"
#include "game/board/look/drag_arrow.h"
#include "game/board/look/pawn_face.h"
#include "game/board/pawn.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/cards/card_data_manager.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

using Row = std::vector<std::string>;

// The aura skips its own source, so a 0/1 giving +2/+1 stays 0/1 in the expected rows. The side is
// a parameter because "My" must leave the enemy's row untouched.
Piece WithAura(Piece piece, std::string_view side, int attack, int health) {
  return piece.Skill(
      fmt::format("{{triggerType: Summon_ThatMinion, selectMethod: All, side: {}, "
                  "target: AllMinionExceptSelfMinion, action: SustainBuffAll, actionInfo: [{}, {}]}}",
                  side, attack, health));
}

// Quotes around the info keep a list such as 0,-2,-1 together as one value inside the braces.
Piece OnAMinion(std::string_view action, std::string_view info) {
  return Spell(
      fmt::format("{{selectMethod: Choose, side: All, target: MinionOnly, targetCount: 1, action: {}, "
                  "actionInfo: '{}'}}",
                  action, info));
}

// The condition of more than 0 health lets living minions through, so these tests turn on what
// evolving does and not on who qualifies.
Piece Evolving(Piece piece, std::string_view action, int targets) {
  return piece.Skill(fmt::format(
      "{{selectMethod: Choose, side: My, target: MinionOnly, targetCount: {}, action: {},"
      " targetConditions: [{{targetCompareParam: Hp, targetCompareOp: LargerThan, targetInfo: 0}}]}}",
      targets, action));
}

DUEL_SUITE(BoardTest, kAllForms);

TEST_P(BoardTest, APlayedMinionTakesItsSlotAndSleepsForTheTurn) {
  Duel duel(GetParam(), {.mine = {.board = {Minion(1, 1), Minion(2, 2)}, .hand = {Minion(3, 3)}}});
  // Slot 1 lies between the two pawns, so the old 2/2 has to move up to slot 2.
  duel.mine().Play(0, {}, 1);
  EXPECT_EQ(duel.mine().row(), (Row{"1/1", "3/3", "2/2"}));
  EXPECT_EQ(duel.mine().pawn(1)->pawnUniqueId(), 3);
  EXPECT_FALSE(duel.mine().pawn(1)->GetCanAtk());
  // Sleep ends with the owner's own turn: the pawn already counts as able to attack while the
  // enemy is to act.
  duel.mine().EndTurn();
  EXPECT_TRUE(duel.mine().pawn(1)->GetCanAtk());
  // A row is centred on its parent: three pawns, 1.36 apart, lie at -1.36, 0 and 1.36.
  EXPECT_NEAR(duel.mine().pawn(0)->node().localPosition().x, -1.36f, 0.001f);
  EXPECT_NEAR(duel.mine().pawn(2)->node().localPosition().x, 1.36f, 0.001f);
}

TEST_P(BoardTest, AnAuraReachesNewcomersOfItsSideAndEndsWithItsSource) {
  Duel duel(GetParam(),
            {.mine = {.board = {Minion(1, 1)}, .hand = {WithAura(Minion(0, 1), "My", 2, 1), Minion(3, 3)}},
             .enemy = {.board = {Minion(1, 5)}, .hand = {Minion(4, 4)}}});
  duel.mine().Play(0);
  // The first card has left the hand, so index 0 is now the 3/3. It arrives after the aura began
  // and still becomes 5/4.
  duel.mine().Play(0);
  EXPECT_EQ(duel.mine().row(), (Row{"3/2", "0/1", "5/4"}));
  duel.mine().EndTurn();
  duel.enemy().Play(0);
  EXPECT_EQ(duel.enemy().row(), (Row{"1/5", "4/4"}));
  // The 1/5 kills the 0/1 source. The survivors drop to their own 1/1 and 3/3 at once.
  duel.enemy().Attack(0, duel.mine().pawn(1));
  EXPECT_EQ(duel.mine().row(), (Row{"1/1", "3/3"}));
}

TEST_P(BoardTest, APawnThatOnlyAnAuraKeptAliveDiesInTheSameSettling) {
  // The aura makes the 1/2 a 1/4 and this spell takes it to 1/2, all of it borrowed health. When
  // the last spell kills the 0/1 source, 2 - 2 leaves 0, and the pawn must fall before play goes
  // on.
  const Piece wither = OnAMinion("OneOffBuff", "0,-2,-1");
  Duel duel(GetParam(),
            {.mine = {.board = {Minion(1, 2)},
                      .hand = {WithAura(Minion(0, 1), "My", 0, 2), wither, OnAMinion("DealXDmg", "1")}}});
  duel.mine().Play(0);
  duel.mine().Play(0, {duel.mine().pawn(0)});
  ASSERT_EQ(duel.mine().row(), (Row{"1/2", "0/1"}));
  duel.mine().Play(0, {duel.mine().pawn(1)});
  EXPECT_EQ(duel.mine().row(), Row{});
}

TEST_P(BoardTest, TheThirdLightSealBanishesWithoutADeathEcho) {
  // The echo would draw a card for its owner, so an empty enemy hand at the end proves that it
  // stayed silent.
  const Piece echoing = Minion(1, 9).Skill("{triggerType: DeathEcho, action: Draw, actionInfo: 1, side: My}");
  Duel duel(GetParam(),
            {.mine = {.hand = {OnAMinion("ApplyLightSeal", "2"), OnAMinion("ApplyLightSeal", "1")}},
             .enemy = {.board = {echoing}}});
  duel.mine().Play(0, {duel.enemy().pawn(0)});
  // Two seals leave the pawn on the board but unable to attack. The third sends it out of the
  // game, past the graveyard.
  EXPECT_FALSE(duel.enemy().pawn(0)->GetCanAtk());
  duel.mine().Play(0, {duel.enemy().pawn(0)});
  EXPECT_EQ(duel.enemy().row(), Row{});
  EXPECT_EQ(duel.enemy().outOfGame().size(), 1);
  EXPECT_TRUE(duel.enemy().graveyard().empty());
  EXPECT_TRUE(duel.enemy().hand().empty());
}

TEST_P(BoardTest, AnEvolveConsumesItsTargetsAndKeepsTheActionPoint) {
  Duel duel(GetParam(),
            {.mine = {.board = {Minion(1, 1), Minion(2, 2).With(StatusType::BlockBuff), Minion(3, 3)},
                      .hand = {Evolving(Minion(6, 6), "Evolve", 2)}}});
  // The targets are picked right to left, yet the evolved pawn stands in slot 0 and the untouched
  // 3/3 closes up behind it.
  duel.mine().Play(0, {duel.mine().pawn(1), duel.mine().pawn(0)});
  EXPECT_EQ(duel.mine().row(), (Row{"6/6", "3/3"}));
  EXPECT_EQ(duel.mine().outOfGame().size(), 2);
  const auto evolved = duel.mine().pawn(0);
  // It is a new pawn with the next id after the three on the board, not one of its targets
  // renamed. Unlike a minion played normally, it can attack in the same turn.
  EXPECT_EQ(evolved->pawnUniqueId(), 4);
  EXPECT_EQ(evolved->evolveCounter(), 1);
  EXPECT_TRUE(evolved->GetCanAtk());
  // The BlockBuff of the consumed 2/2 must not pass to the new pawn, nor linger in the board's
  // list of blockers.
  EXPECT_TRUE(Board::instance->GetBlockers(evolved->side()).empty());
}

TEST_P(BoardTest, ASpecialEvolveAddsWhatIsLeftOfItsTarget) {
  // Damage counts: the 3/5 has 2 health left, so 2/2 + 3/2 gives 5/4, where its full health would
  // give 5/7.
  Duel duel(GetParam(), {.mine = {.board = {Minion(3, 5).Damaged(3)},
                                  .hand = {Evolving(Minion(2, 2), "EvolveSpecial", 1)}}});
  duel.mine().Play(0, {duel.mine().pawn(0)});
  EXPECT_EQ(duel.mine().row(), Row{"5/4"});
}

TEST(PawnTest, ATurnedPawnKeepsOnlyItsSlotAndItsId) {
  Duel duel(DuelForm::AgainstBot,
            {.mine = {.board = {Minion(1, 1).Named("old").With(StatusType::BlockBuff), Minion(2, 2)}}});
  const auto pawn = duel.mine().pawn(0);
  // The card comes from the neighbour, but 7 and 8 override its 2/2. The pawn object stays the
  // same, so the status and the old card have to be cleared away explicitly: the blocking ends,
  // and "old" goes out of the game.
  Board::instance->TurnPawn(*pawn.ref, PawnSetup::Of(duel.mine().pawn(1)->GetCardData(), 7, 8));
  duel.Settle();
  EXPECT_EQ(duel.mine().row(), (Row{"7/8", "2/2"}));
  EXPECT_EQ(pawn->pawnUniqueId(), pawn.uniqueId);
  EXPECT_FALSE(pawn->GetIsBlocking());
  EXPECT_TRUE(pawn->HasSummonSickness());
  EXPECT_EQ(duel.mine().outOfGame(), Row{"old"});
}

TEST(PawnTest, NewStatsGoUnderTheAurasAndLeaveAnUnchangedOneAlone) {
  Duel duel(DuelForm::AgainstBot,
            {.mine = {.board = {Minion(2, 5).Damaged(1)}, .hand = {WithAura(Minion(0, 3), "My", 1, 1)}}});
  // Own stats of 2/4 with a maximum of 5 now show as 3/5 with a maximum of 6.
  duel.mine().Play(0);
  const auto pawn = duel.mine().pawn(0);
  // Only the attack is replaced: 7 + 1 from the aura shows 8, and the point of damage stays.
  pawn->SetStats(7, Creature::kUnchanged, 0);
  EXPECT_EQ(duel.mine().row()[0], "8/5");
  EXPECT_EQ(pawn->GetMaxHp(), 6);
  // New health starts undamaged: 2 + 1 from the aura shows 3.
  pawn->SetStats(Creature::kUnchanged, 2, 0);
  EXPECT_EQ(duel.mine().row()[0], "8/3");
  // The swap takes the totals on show, aura included, as the new own stats: 8/3 becomes 3/8, and
  // the aura on top makes 4/9.
  pawn->SwapStats(0);
  EXPECT_EQ(duel.mine().row()[0], "4/9");

  // The source's 0/3 turns into 3/0. A direct call settles nothing, so the board is told to
  // update; the source then falls and its aura with it, which leaves 3/8.
  duel.mine().pawn(1)->SwapStats(0);
  Board::instance->UpdateBoardContent();
  EXPECT_EQ(duel.mine().row(), Row{"3/8"});
}

TEST(PawnTest, TheGapOpensAtTheSlotNearestTheFinger) {
  Duel duel(DuelForm::AgainstBot, {.mine = {.board = {Minion(1, 1), Minion(2, 2)}}});
  const float middle = duel.mine().pawn(0)->node().parent()->position().x;
  Board& board = *Board::instance;
  // Three slots, a cell (1.36) apart: -1.36, 0 and 1.36 from the middle.
  board.SetPawnPlaceholder(middle - 5);
  // A finger far outside the row still gets an end slot.
  EXPECT_EQ(board.GetPlaceholderSlot(), 0);
  // The border between slots 0 and 1 is half a cell, -0.68: at -0.8 the gap stays in slot 0, at
  // -0.5 it moves to slot 1.
  board.OnPawnPlaceholderDrag(middle - 0.8f);
  EXPECT_EQ(board.GetPlaceholderSlot(), 0);
  board.OnPawnPlaceholderDrag(middle + 5);
  EXPECT_EQ(board.GetPlaceholderSlot(), 2);
  board.OnPawnPlaceholderDrag(middle - 0.5f);
  EXPECT_EQ(board.GetPlaceholderSlot(), 1);
  duel.world().Run(1);
  EXPECT_NEAR(duel.mine().pawn(1)->node().localPosition().x, 1.36f, 0.001f);
  board.RemovePawnPlaceholder();
  duel.world().Run(1);
  EXPECT_NEAR(duel.mine().pawn(1)->node().localPosition().x, 0.68f, 0.001f);
}

TEST(PawnTest, APictureThatArrivesLateIsDroppedIfThePawnHasBecomeAnotherCard) {
  Duel duel(DuelForm::AgainstBot, {.mine = {.board = {Minion(1, 1)}}});
  CardDataManager& cards = *CardDataManager::instance;
  const CardDataPtr first = cards.GetAllCardDataList().front();
  CardData pictureless = *first;
  pictureless.cardId = "pictureless";
  pictureless.id = 99999;
  // Both the cached sprite and its bundle must go, or the picture would be there at once and
  // nothing could arrive late.
  cards.ReleaseCachedSprite();
  AssetBundleManager::instance->UnloadAssetBundle("image_card_ingame");

  const Ref<Pawn> pawn = duel.mine().pawn(0).ref;
  PawnFace& face = *pawn->node().GetInChildren<PawnFace>();
  const Image& picture = *pawn->node().Find("Picture")->Get<Image>();
  face.ShowCard(first);
  // Without this the test would prove nothing: the load must still be under way when the card
  // changes.
  ASSERT_EQ(picture.sprite, nullptr);
  face.ShowCard(cards.AddCardData(pictureless));
  duel.world().Run(1);
  EXPECT_EQ(picture.sprite, nullptr);

  // The sprite is there without another run of the world, so the picture did arrive earlier and
  // was only kept off the pawn.
  face.ShowCard(first);
  EXPECT_NE(picture.sprite, nullptr);
}

TEST(DragLineTest, ItStretchesFromThePressToThePointer) {
  World world;
  Client& client = world.AddClient({.launch = false});
  const Ref<DragArrow> arrow = Instantiate<DragArrow>(Assets::Get().FindTemplate("battle/drag_line"));
  client.Press(Camera::WorldToScreen({1, 0, 0}));
  client.MoveTo(Camera::WorldToScreen({1, 3, 0}));
  client.Release();
  // After the release the line must stop following. If it still did, it would measure 5 at 180
  // degrees, not 3 at 90.
  client.MoveTo(Camera::WorldToScreen({-4, 0, 0}));
  EXPECT_NEAR(arrow->length(), 3, 0.01f);
  EXPECT_NEAR(arrow->node().localEulerAngles.z, 90, 0.1f);
}

}  // namespace
}  // namespace gemward
