/*
 * Plays battles through taps, holds and drags and checks what the board makes of them, above all
 * when input comes late, too often, or as a turn or match ends. A test lays out a position, sends
 * input through a client or a player, lets the world run or the duel settle, then reads rows,
 * hands, health and mana. Target panel and input layer are reached through GameSceneMgr::instance,
 * looked up afresh at each call.
 */
#include "engine/assets/localization.h"
#include "engine/widgets/sorting_group.h"
#include "game/board/look/drag_arrow.h"
#include "game/board/pawn.h"
#include "game/cards/card.h"
#include "game/cards/deck/deck.h"
#include "game/cards/hand/hands_controller.h"
#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/swap_card_panel.h"
#include "game/match/input/dim_selecting_panel.h"
#include "game/match/input/player_controller.h"
#include "game/match/mana/mana_zone.h"
#include "game/skills/skill_texts.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

using namespace skill_texts;
using InputLayer = PlayerController::InputLayer;

DimSelectingPanel& TargetPanel() { return *GameSceneMgr::instance->playerController->dimSelectingPanel; }

InputLayer InputLayerNow() { return GameSceneMgr::instance->playerController->inputLayer(); }

// Gives the layers of all sorting groups under the node. Comparing whole lists shows whether any
// part of it was lifted or failed to come back.
std::vector<SortingLayer> LayersOf(const Node& node) {
  std::vector<SortingLayer> layers;
  for (const Ref<SortingGroup>& group : node.GetAllInChildren<SortingGroup>()) layers.push_back(group->layer);
  return layers;
}

TEST(BattleInputTest, AnActiveSkillIsUsedOnceHoweverOftenItsButtonIsTapped) {
  const Piece user = Minion(0, 3).Skill(Do("OneOffBuff", "1,0,-1", kSelf + On("Active")));
  Duel duel(DuelForm::AgainstBot, {.mine = {.board = {user}}});
  Client& player = duel.mine().client();
  player.Hold(*duel.mine().pawn(0).ref, 0.6);
  // The point is found once and then tapped blindly, so the later taps land there even if the
  // button has gone.
  const Vec2 button = player.ReachablePoint(player.WaitFor("ActiveSkillButton/Face")).value();
  for (int i = 0; i < 3; ++i) {
    player.Tap(button);
    duel.world().Run(0.3);
  }
  duel.Settle();
  // The buff adds 1 attack to a 0/3 minion: used once it gives 1/3, used at each tap it would give
  // 3/3.
  EXPECT_EQ(duel.mine().row(), std::vector<std::string>{"1/3"});
  EXPECT_EQ(duel.mine().pawn(0)->GetActionPoint(), 0);
}

TEST(BattleInputTest, ATargetPanelReopenedAsItFadesOutPutsEveryTargetBackInItsLayer) {
  Duel duel(DuelForm::AgainstBot, {.mine = {.board = {Minion(1, 1)}}});
  const Ref<Pawn> pawn = duel.mine().pawn(0).ref;
  // Read before the panel first opens, as the layers differ while it is up.
  const std::vector<SortingLayer> resting = LayersOf(pawn->node());
  for (int i = 0; i < 2; ++i) {
    TargetPanel().ShowPanel({.targets = {pawn->node()}});
    duel.world().Run(0.5);
    EXPECT_NE(LayersOf(pawn->node()), resting);
    TargetPanel().Cancel();
    // Too short for the fade to end, so the second round opens the panel while the pawn may still
    // be lifted. Taking its layers of that moment for the resting ones would leave it lifted for
    // good.
    duel.world().Run(0.1);
  }
  duel.world().Run(1);
  EXPECT_EQ(LayersOf(pawn->node()), resting);
  EXPECT_EQ(InputLayerNow(), InputLayer::BattleGround);
}

TEST(BattleInputTest, TimeThatRunsOutDuringASwapConfirmsTheHandOnceTheSwapIsOver) {
  World world;
  Table table(world, DuelForm::AgainstBot);
  const GameRoomManager::PlayerData player{0, {}, "champ_0", std::vector<std::string>(20, "r_1")};
  table.Open({.players = {player, player}});
  Client& client = table.ClientOf(Side::Mine);
  client.WaitFor("ConfirmHand");
  // The button shows the seconds left in brackets once the countdown runs.
  world.RunUntil([&] { return client.TextOf("ConfirmHand").find('(') != std::string::npos; },
                 "the countdown");

  const Ref<Card> card = GameSceneMgr::instance->swapCardPanel->node().GetInChildren<Card>();
  client.Press(*card);
  client.MoveTo("ReplaceZone");
  // The card is held over the zone until the count reads 0, so the swap starts just as the time
  // runs out.
  world.RunUntil([&] { return client.TextOf("ConfirmHand").ends_with("(0)"); }, "the last second", 40);
  client.Release();
  table.Settle();

  EXPECT_EQ(table.SeatToAct(), Side::Mine);
  // A card lost or drawn twice by the two events together would shift one of these counts.
  EXPECT_EQ(GameSceneMgr::instance->hand(Side::Mine).totalCard(), 6);
  EXPECT_EQ(GameSceneMgr::instance->deck(Side::Mine).GetRemainingCardCount(), 12);
}

// A finger that slides along the hand takes the card under it; one that heads for the vortex, however
// slantwise, keeps the card it pressed.
TEST(BattleInputTest, ASlideAlongTheHandTakesTheCardUnderTheFingerAndADragToTheVortexKeepsItsCard) {
  Position position;
  for (const char* id : {"left", "middle", "right"}) position.mine.hand.push_back(Minion(1, 1).Named(id));
  Duel duel(DuelForm::AgainstBot, position);
  Client& player = duel.mine().client();
  // Asked anew for each use, since the cards left in the hand move and change their index when one
  // is played.
  const auto pointOf = [&](int index) {
    return player.ReachablePoint(duel.mine().card(index)->node()).value();
  };
  const Vec2 vortex = player.ReachablePoint(GameSceneMgr::instance->manazone->node()).value();

  const Vec2 left = pointOf(0);
  player.Press(left);
  // Both moves keep the height of the press, so the finger slides along the hand and ends on the
  // middle card, which is the one that goes to the vortex.
  player.MoveTo(Vec2(glm::mix(left.x, pointOf(1).x, 0.5f), left.y));
  player.MoveTo(Vec2(pointOf(1).x, left.y));
  player.MoveTo(vortex);
  player.Release();
  duel.Settle();
  EXPECT_EQ(duel.mine().hand(), (std::vector<std::string>{"left", "right"}));

  const Vec2 right = pointOf(1);
  player.Press(right);
  // Small steps in a straight line, so that the finger passes over what lies between instead of
  // jumping across it. The card first pressed must stay the chosen one.
  for (int step = 1; step <= 8; ++step) player.MoveTo(glm::mix(right, vortex, step / 8.f));
  player.Release();
  duel.Settle();
  EXPECT_EQ(duel.mine().hand(), std::vector<std::string>{"left"});
}

TEST(BattleInputTest, AComputerWhoseTurnHasTimedOutCannotActInThePlayersTurn) {
  Duel duel(DuelForm::AsBot, {.mine = {.board = {Minion(1, 1)}, .hand = {Minion(2, 2)}}});
  // The limit is a whole turn and 20 seconds more, as nobody ends the turn by hand.
  duel.world().RunUntil([&] { return duel.table().SeatToAct() == Side::Enemy; }, "the time-out",
                        GameConfigData::Get().totalTime + 20);
  duel.Settle();

  Player& computer = duel.table().PlayerOf(Side::Mine);
  // Three orders given out of turn. Had one been obeyed, the row would show the 2/2, the champion
  // would have less than 20 health, or the turn would have passed on.
  computer.Play(*duel.mine().card(0).ref, {}, 0);
  computer.Attack(*duel.mine().pawn(0).ref, *duel.NodeOf(duel.enemy().champion(), duel.mine()));
  computer.EndTurn();
  duel.world().Run(5);
  EXPECT_EQ(duel.table().SeatToAct(), Side::Enemy);
  EXPECT_EQ(duel.mine().row(), std::vector<std::string>{"1/1"});
  EXPECT_EQ(duel.enemy().health(), 20);
  EXPECT_EQ(GameSceneMgr::instance->roundNum, 2);
}

const DragArrow& Arrow(Client& player) { return *player.Find("TargetingLine/Arrow")->Get<DragArrow>(); }

// Aimed past the foe's Blocker, the line lights only the Blocker; let go on another, it says why nothing came
// of it, and the attacker may still attack.
TEST(BattleInputTest, AnAttackAimedPastABlockerLightsOnlyTheBlockerAndSaysWhyItIsTurnedDown) {
  using enum CreatureHighlightState;
  const Piece blocker = Minion(1, 5).With(StatusType::BlockBuff);
  Duel duel(DuelForm::AgainstBot,
            {.mine = {.board = {Minion(3, 3)}}, .enemy = {.board = {Minion(1, 1), blocker}}});
  Client& player = duel.mine().client();
  Pawn& attacker = *duel.mine().pawn(0).ref;
  const Ref<Creature> champion = duel.enemy().champion().ref;
  const Ref<Creature> bystander = duel.enemy().pawn(0).ref;
  const Ref<Creature> guard = duel.enemy().pawn(1).ref;
  const std::string note = Translate("GameScene/BeatBlockerFirst_Text");

  // The champion and the minion beside the Blocker must be turned down alike.
  for (const Ref<Creature>& passed : {champion, bystander}) {
    player.Press(attacker);
    player.MoveTo(Vec2(800, 450));
    player.MoveTo(passed->node());
    duel.world().Run(0.2);
    EXPECT_EQ(passed->currHighlightState, Defualt);
    EXPECT_FALSE(player.Shows("AttackMarker"));
    EXPECT_TRUE(Arrow(player).refused());
    // What lights up is the target that is allowed, not the one under the finger.
    EXPECT_EQ(guard->currHighlightState, CanBeAttacked);
    player.Release();
    duel.Settle();
    EXPECT_TRUE(player.Shows("AttackNote"));
    EXPECT_EQ(player.TextOf("AttackNote"), note);
    // The refused attack costs nothing, which is why the same attacker can be pressed again in the
    // next round and once more after the loop.
    EXPECT_EQ(attacker.GetActionPoint(), 1);
  }
  EXPECT_EQ(duel.enemy().health(), 20);
  EXPECT_EQ(duel.enemy().row(), (std::vector<std::string>{"1/1", "1/5"}));
  // The note goes by itself within three seconds. It has to be gone here, or the last check of
  // this test would find the old one.
  duel.world().Run(3);
  EXPECT_FALSE(player.Shows("AttackNote"));

  // Let go on the Blocker itself, the attack is made, and nothing is said.
  player.Press(attacker);
  player.MoveTo(Vec2(800, 450));
  player.MoveTo(guard->node());
  duel.world().Run(0.2);
  EXPECT_FALSE(Arrow(player).refused());
  EXPECT_TRUE(player.Shows("AttackMarker"));
  player.Release();
  duel.Settle();
  // The attacker's 3 damage takes the Blocker from 5 health to 2.
  EXPECT_EQ(duel.enemy().row(), (std::vector<std::string>{"1/1", "1/2"}));
  EXPECT_FALSE(player.Shows("AttackNote"));
}

// Each TEST_P below runs once for every form in kBothForms, which it gets from GetParam.
DUEL_SUITE(BattleEndInputTest, kBothForms);

TEST_P(BattleEndInputTest, AMatchThatEndsWhileTargetsAreOfferedLeavesTheBoardLocked) {
  Duel duel(GetParam(),
            {.mine = {.hand = {Spell(Do("DealXDmg", "1", kChosenFoe))}}, .enemy = {.board = {Minion(1, 1)}}});
  // Played without a target, the spell opens the panel and waits for a choice.
  duel.mine().Play(0);
  // Without an open panel the checks further down would pass and prove nothing, hence ASSERT.
  ASSERT_TRUE(TargetPanel().isSelectingTarget());

  // The client returned is not used; the call is made for its effect, ahead of the use of
  // GameSceneMgr::instance.
  duel.enemy().client();
  GameSceneMgr::instance->ApplyConceal(IsMine(duel.enemy().side()));
  Client& player = duel.mine().client();
  player.WaitFor("BattleResultPage");
  EXPECT_FALSE(TargetPanel().isSelectingTarget());
  // A panel that closes normally hands input back to the battleground, as an earlier test shows.
  // After the end of the match it must not do so.
  EXPECT_EQ(InputLayerNow(), InputLayer::Other);
  EXPECT_EQ(duel.enemy().row(), std::vector<std::string>{"1/1"});
}

TEST_P(BattleEndInputTest, ATurnThatTimesOutUnderOpenTargetsGivesTheCardBackUnpaid) {
  Duel duel(GetParam(), {.mine = {.hand = {Spell(Do("DealXDmg", "1", kChosenFoe)).Cost(2)}},
                         .enemy = {.board = {Minion(1, 1)}}});
  // Read before the card is played, so that a cost of 2 taken and not given back would show.
  const int mana = duel.mine().mana();
  duel.mine().Play(0);
  ASSERT_TRUE(TargetPanel().isSelectingTarget());

  duel.world().RunUntil([&] { return duel.table().SeatToAct() == Side::Enemy; }, "the time-out",
                        GameConfigData::Get().totalTime + 20);
  duel.Settle();
  duel.mine().client();
  EXPECT_FALSE(TargetPanel().isSelectingTarget());
  // The open choice is dropped, not made for the player: the card is back in the hand, its mana is
  // there and the foe is unhurt.
  EXPECT_EQ(duel.mine().hand().size(), 1);
  EXPECT_EQ(duel.mine().mana(), mana);
  EXPECT_EQ(duel.enemy().row(), std::vector<std::string>{"1/1"});
}

}  // namespace
}  // namespace gemward
