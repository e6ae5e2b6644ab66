#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "base/json.h"
#include "game/ai/v1/bot_ai_controller.h"
#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "support/match/duel.h"

// The computers that play from a script, and the one that plays at random, on the real host.
namespace gemward {
namespace {

// A room whose computer is made from a template given in its packed form.
std::shared_ptr<v1::BotRoomData> RoomOf(const std::string& templateJson) {
  // A template reads its JSON when the bot is made, which is after this returns.
  static std::deque<Json> kept;
  kept.push_back(ParseJson(templateJson).value());
  auto source = std::make_shared<TemplateInfo>();
  source->root = kept.back();
  auto room = std::make_shared<v1::BotRoomData>();
  room->opponentAI = source;
  return room;
}

// A controller of scripted turns, each a JSON list of actions.
std::shared_ptr<v1::BotRoomData> TurnsRoom(const std::vector<std::string>& turns) {
  std::string list;
  for (const std::string& actions : turns)
    list += fmt::format("{}{{\"type\": \"BotAITurnData\", \"actionList\": [{}]}}", list.empty() ? "" : ",",
                        actions);
  return RoomOf(fmt::format(
      R"({{"name": "AI", "components": {{"BotAIControllerV1": {{"aiData": {{"type": "BotAITurnsGroup", "turns": [{}]}}}}}}}})",
      list));
}

Position Against(std::shared_ptr<SinglePlayRoomData> room, Position position) {
  position.bot = std::move(room);
  return position;
}

// Ends the player's turn and waits for the bot's to end; gives how long the bot took.
double PlayBotTurn(Duel& duel, double patience = World::kPatience) {
  duel.mine().EndTurn();
  const double start = duel.world().seconds();
  duel.world().RunUntil([&] { return duel.table().SeatToAct() == Side::Mine || duel.table().HasEnded(); },
                        "the bot's turn", patience);
  duel.Settle();
  return duel.world().seconds() - start;
}

// Well before the turn's time is up, so the bot ended its turn itself.
void ExpectItsOwnEnd(double seconds) { EXPECT_LT(seconds, GameConfigData::Get().totalTime / 2); }

Piece Cheap(int attack, int health) {
  return Minion(attack, health).Cost(1).Named(fmt::format("c{}{}", attack, health));
}

constexpr char kGem[] = R"({"type": "AddMana", "delayAction": 0, "actionDuration": 0})";
constexpr char kMinion[] =
    R"({"type": "UseMinionCardInHand", "delayAction": 0, "actionDuration": 0, "selectHandCard": {"selectType": "RandomUsable"}})";
constexpr char kEnd[] = R"({"type": "EndTurn", "delayAction": 0, "actionDuration": 0})";

// Its k-th turn plays the k-th list; past the lists it makes no move, and ends its turn rather than wait
// for the timer. A refused action is passed over.
TEST(ScriptedBotTest, EachTurnPlaysItsListAndAnEmptyTurnEndsAtOnce) {
  Duel duel(
      DuelForm::AgainstBot,
      Against(
          TurnsRoom({fmt::format("{},{}", kGem, kEnd),
                     fmt::format(R"({{"type": "UseTokenActiveSkill"}},{},{},{})", kGem, kMinion, kEnd)}),
          {.enemy = {
               .hand = {Cheap(1, 1), Cheap(2, 2)}, .deck = std::vector<Piece>(5, Cheap(3, 3)), .mana = 1}}));
  ExpectItsOwnEnd(PlayBotTurn(duel));
  EXPECT_EQ(duel.enemy().gems().size(), 2);
  EXPECT_TRUE(duel.enemy().row().empty());

  ExpectItsOwnEnd(PlayBotTurn(duel));
  EXPECT_EQ(duel.enemy().gems().size(), 3);
  EXPECT_EQ(duel.enemy().row().size(), 1);

  const size_t hand = duel.enemy().hand().size();
  ExpectItsOwnEnd(PlayBotTurn(duel));
  EXPECT_EQ(duel.enemy().gems().size(), 3);
  EXPECT_EQ(duel.enemy().row().size(), 1);
  EXPECT_EQ(duel.enemy().hand().size(), hand + 1);
}

// When the timer ends its turn, the action under way and the rest of the list stop with it: nothing of them
// happens in the player's turn.
TEST(ScriptedBotTest, TheTimerStopsTheTurnsActions) {
  // Longer than a turn lasts.
  constexpr double late = 150;
  Duel duel(
      DuelForm::AgainstBot,
      Against(
          TurnsRoom({fmt::format(
              R"({{"type": "UseMinionCardInHand", "delayAction": {}, "selectHandCard": {{"selectType": "RandomUsable"}}}},{},{})",
              late, kMinion, kEnd)}),
          {.enemy = {.hand = {Cheap(1, 1), Cheap(2, 2)}}}));
  ASSERT_LT(GameConfigData::Get().totalTime, late);
  PlayBotTurn(duel, late);
  duel.world().Run(late);
  EXPECT_TRUE(duel.enemy().row().empty());
  EXPECT_TRUE(duel.world().warnings().empty());
}

// The Commander's strike goes at a pawn of the player with 1 health; once it has played out, the list goes
// on, so the turn ends by its own action.
TEST(ScriptedBotTest, TheCommandersStrikeKillsAFragilePawnAndTheTurnGoesOn) {
  Duel duel(
      DuelForm::AgainstBot,
      Against(
          TurnsRoom({fmt::format(
              R"({{"type": "UseCommanderSkill", "delayAction": 0, "actionDuration": 0}},{})", kEnd)}),
          {.mine = {.board = {Minion(5, 5), Minion(2, 1)}}, .enemy = {.mana = 5, .champion = "champ_0"}}));
  ExpectItsOwnEnd(PlayBotTurn(duel));
  EXPECT_EQ(duel.mine().row(), (std::vector<std::string>{"5/5"}));
}

// The Mecha's first charge strikes the strongest of the player's pawns that it kills; the Plague Doctor's
// remedy is the pool card of the nature of the bot's own pawn.
TEST(ScriptedBotTest, TheMechaAndPlagueDoctorActionsChooseAsTheyAreTold) {
  Duel mecha(
      DuelForm::AgainstBot,
      Against(TurnsRoom({fmt::format(R"({{"type": "UseMechaSkill", "delayAction": 0, "actionDuration": 0,
                 "enableStack1": true, "stack1Options": [{{"side": "OpponentSide", "choosePawn": true,
                 "filterByHp": true, "minHp": 1, "maxHP": 1, "chooseOperation": "MaxAtkMinion"}}]}},{})",
                                     kEnd)}),
              {.mine = {.board = {Minion(1, 1), Minion(3, 1), Minion(5, 5)}},
               .enemy = {.mana = 5, .champion = "champ_8"}}));
  ExpectItsOwnEnd(PlayBotTurn(mecha));
  EXPECT_EQ(mecha.mine().row(), (std::vector<std::string>{"1/1", "5/5"}));

  Duel plague(
      DuelForm::AgainstBot,
      Against(
          TurnsRoom({fmt::format(R"({{"type": "UsePlagueSkill", "delayAction": 0, "actionDuration": 0}},{})",
                                 kEnd)}),
          {.enemy = {.board = {Minion(1, 1).Of(CardData::Nature::Blue)}, .mana = 5, .champion = "champ_1"}}));
  ExpectItsOwnEnd(PlayBotTurn(plague));
  EXPECT_EQ(std::ranges::count(plague.enemy().hand(), "b_31"), 1);
}

// At 2 mana, of the scenarios [up to 3 mana: a card of cost 4 or more; any mana: any card], the first applies
// and gives the dear card; the walk stops there.
TEST(ScriptedBotTest, ItMakesAGemOfTheCardThatTheFirstApplyingScenarioGives) {
  Duel duel(
      DuelForm::AgainstBot,
      Against(
          TurnsRoom({fmt::format(R"({{"type": "AddManaByCurrentMana", "delayAction": 0, "actionDuration": 0,
                "manaScenarioDatas": [
                  {{"manaRange": [0, 3], "requiedCost": [{{"type": "LargerOrEqual", "checkValue": 4}}]}},
                  {{"manaRange": [0, 10]}}]}},{})",
                                 kEnd)}),
          {.enemy = {.hand = {Minion(2, 2).Cost(2).Named("two"), Minion(5, 5).Cost(5).Named("five")},
                     .deck = std::vector<Piece>(5, Minion(2, 2).Cost(2).Named("two")),
                     .mana = 2}}));
  ExpectItsOwnEnd(PlayBotTurn(duel));
  EXPECT_EQ(std::ranges::count(duel.enemy().hand(), "five"), 0);
  EXPECT_EQ(duel.enemy().gems().size(), 3);
}

// A spell of two targets takes one from each pass of its choosers, never the same twice; when a pass finds
// none the action refuses and the spell stays in the hand.
TEST(ScriptedBotTest, ASpellTakesATargetFromEachPassOfItsChoosers) {
  const Piece blast =
      Spell(
          "{selectMethod: Choose, targetCount: 2, side: All, target: MinionOnly, action: DealXDmg, "
          "actionInfo: 5}")
          .Named("blast")
          .Cost(1);
  const std::string cast = fmt::format(
      R"({{"type": "UseMagicCardInHand", "delayAction": 0, "actionDuration": 0, "selectHandCard": {{"selectType": "CardId", "cardId": "blast"}}, "chooseTargetPriority": [{{"chooseType": "MaxHpMinion", "side": "Player1"}}]}},{})",
      kEnd);
  const struct {
    std::vector<Piece> playerBoard;
    std::vector<std::string> playerRow;
    bool isCast;
  } cases[] = {{{Minion(1, 4), Minion(2, 6)}, {"2/1"}, true}, {{Minion(2, 6)}, {"2/6"}, false}};
  for (const auto& [board, row, isCast] : cases) {
    SCOPED_TRACE(isCast);
    Duel duel(DuelForm::AgainstBot,
              Against(TurnsRoom({cast}), {.mine = {.board = board},
                                          .enemy = {.board = {Minion(1, 9)}, .hand = {blast}, .mana = 1}}));
    ExpectItsOwnEnd(PlayBotTurn(duel));
    EXPECT_EQ(duel.mine().row(), row);
    EXPECT_EQ(duel.enemy().row(), (std::vector<std::string>{"1/9"}));
    EXPECT_EQ(std::ranges::count(duel.enemy().hand(), "blast"), isCast ? 0 : 1);
  }
}

// An evolve card goes onto the bot's own pawn that its chooser picks.
TEST(ScriptedBotTest, AnEvolveCardGoesOntoThePawnThatItsChooserPicks) {
  Duel duel(
      DuelForm::AgainstBot,
      Against(
          TurnsRoom({fmt::format(
              R"({{"type": "UseEvolveCardInHand", "delayAction": 0, "actionDuration": 0, "selectHandCard": {{"selectType": "RandomUsable"}}, "chooseTargetPriority": [{{"chooseType": "Random", "side": "Player2"}}]}},{})",
              kEnd)}),
          {.enemy = {.board = {Minion(1, 1).Cost(1).Named("small")}, .hand = {"g_12"}, .mana = 3}}));
  ExpectItsOwnEnd(PlayBotTurn(duel));
  EXPECT_EQ(duel.enemy().rowIds(), (std::vector<std::string>{"g_12"}));
}

struct AttackCase {
  std::string name;
  std::string action;
  Camp player;
  Camp bot;
  std::vector<std::string> playerRow;
  int playerHealth;
};

class ScriptedAttackTest : public testing::TestWithParam<AttackCase> {};

TEST_P(ScriptedAttackTest, ItAttacksAsItsActionSays) {
  const AttackCase& attack = GetParam();
  Duel duel(DuelForm::AgainstBot,
            Against(TurnsRoom({attack.action + "," + kEnd}), {.mine = attack.player, .enemy = attack.bot}));
  ExpectItsOwnEnd(PlayBotTurn(duel));
  EXPECT_EQ(duel.mine().row(), attack.playerRow);
  EXPECT_EQ(duel.mine().health(), attack.playerHealth);
}

constexpr char kSizeUp[] = R"({"type": "AllTokenAttack_v2", "delayAction": 0, "actionDuration": 0})";

INSTANTIATE_TEST_SUITE_P(
    , ScriptedAttackTest,
    testing::Values(
        // The champion is in reach of the strongest pawn: every pawn goes at it.
        AttackCase{"Lethal",
                   kSizeUp,
                   {.board = {Minion(1, 1)}, .health = 6},
                   {.board = {Minion(2, 2), Minion(6, 6)}},
                   {"1/1"},
                   0},
        // A blocker stands in the way, and the weakest of the player's blockers is attacked first.
        AttackCase{
            "Blocker",
            kSizeUp,
            {.board = {Minion(1, 3).With(StatusType::BlockBuff), Minion(1, 1).With(StatusType::BlockBuff)},
             .health = 6},
            {.board = {Minion(6, 6)}},
            {"1/3"},
            6},
        // A pawn that has just arrived with Rush may not attack the champion yet: it attacks the pawn that it
        // may, and the attacks end when none is left.
        AttackCase{"Rush",
                   std::string(kMinion) + "," + kSizeUp,
                   {.board = {Minion(1, 1)}, .health = 30},
                   {.hand = {Minion(3, 3).Cost(1).Named("rusher").Skill(
                        "{triggerType: Summon_ThatMinion, selectMethod: Self, action: Rush}")}},
                   {},
                   30},
        // The strongest ready pawn goes at the champion, which is within the style's range of health.
        AttackCase{
            "OneAttack",
            R"({"type": "TokenAttack", "delayAction": 0, "actionDuration": 0, "attacker": {"chooseType": "MaxAtkMinion", "side": "Player2"}, "attackTokenPriority": [{"attackStyle": "Champion", "championHpRange": [0, 5]}]})",
            {.board = {Minion(1, 1)}, .health = 5},
            {.board = {Minion(1, 2), Minion(3, 2)}},
            {"1/1"},
            2},
        // The first style that finds a target wins: a trade within one of the attacker's attack.
        AttackCase{
            "Trade",
            R"({"type": "AllTokenAttack", "delayAction": 0, "actionDuration": 0, "attackTokenPriority": [{"attackStyle": "TradeOff_Absolute", "tradeOffAbsoluteValue": 1}, {"attackStyle": "Champion", "championHpRange": [0, 5]}]})",
            {.board = {Minion(1, 5), Minion(1, 4), Minion(1, 2)}, .health = 30},
            {.board = {Minion(3, 6)}},
            {"1/5", "1/1", "1/2"},
            30}),
    [](const testing::TestParamInfo<AttackCase>& info) { return info.param.name; });

// Two phases, A and B, each with a turn of actions and a condition that leads to the other.
std::shared_ptr<v1::BotRoomData> PhasesRoom(const std::string& aTurn, const std::string& aCondition,
                                            const std::string& bTurn, const std::string& bCondition) {
  return RoomOf(fmt::format(R"({{
    "name": "AI",
    "components": {{"BotAIDataController": {{"beginPhase": "$A", "phaseList": ["$A", "$B"]}}}},
    "children": [
      {{"name": "A", "components": {{"BotAIPhaseData": {{
          "turns": [{{"type": "BotAITurnData", "actionList": [{}]}}], "endPhaseConditions": ["$ToB"]}}}},
        "children": [{{"name": "ToB", "components": {{{}}}}}]}},
      {{"name": "B", "components": {{"BotAIPhaseData": {{
          "turns": [{{"type": "BotAITurnData", "actionList": [{}]}}], "endPhaseConditions": ["$ToA"]}}}},
        "children": [{{"name": "ToA", "components": {{{}}}}}]}}
    ]}})",
                            aTurn, fmt::format(fmt::runtime(aCondition), "\"$B\""), bTurn,
                            fmt::format(fmt::runtime(bCondition), "\"$A\"")));
}

constexpr char kAfterATurn[] = R"("WaitTurnEnd": {{"targetPhase": {}}})";
constexpr char kAlways[] =
    R"("CheckPawnCount": {{"side": "Player1", "compairCount": {{"type": "LargerOrEqual", "checkValue": 0}}, "targetPhase": {}}})";

// A's first turn ends it, and the bot's next turn is B's. An action that is refused at once is passed over,
// and the next one acts.
TEST(PhaseBotTest, ATurnsEndSwitchesPhasesAndTheNextTurnIsTheNewPhases) {
  Duel duel(DuelForm::AgainstBot,
            Against(PhasesRoom(fmt::format("{},{}", kGem, kEnd), kAfterATurn,
                               fmt::format("{},{},{}", kGem, kMinion, kEnd), kAfterATurn),
                    {.enemy = {.hand = {Cheap(1, 1), Cheap(2, 2)}, .mana = 9}}));
  ExpectItsOwnEnd(PlayBotTurn(duel));
  EXPECT_EQ(duel.enemy().gems().size(), 10);
  EXPECT_TRUE(duel.enemy().row().empty());
  // The zone is full, so B's gem is refused.
  ExpectItsOwnEnd(PlayBotTurn(duel));
  EXPECT_EQ(duel.enemy().row().size(), 1);
}

// Two phases whose conditions both hold at a turn's start: the bot enters each at most once, so it moves from
// A to B, stays there and plays B's turn.
TEST(PhaseBotTest, PhasesThatSendTheBotToEachOtherSwitchOnceAtATurnsStart) {
  Duel duel(DuelForm::AgainstBot, Against(PhasesRoom(fmt::format("{},{}", kGem, kEnd), kAlways,
                                                     fmt::format("{},{}", kMinion, kEnd), kAlways),
                                          {.enemy = {.hand = {Cheap(1, 1), Cheap(2, 2)}, .mana = 1}}));
  ExpectItsOwnEnd(PlayBotTurn(duel));
  EXPECT_EQ(duel.enemy().gems().size(), 1);
  EXPECT_EQ(duel.enemy().row().size(), 1);
}

// A story script: one step a turn, then the end of the turn; a phase used up gives way to the next, whose
// steps come from the end.
TEST(StoryPhaseBotTest, ItPlaysOneStepATurnAndEndsTheTurn) {
  const auto room = RoomOf(R"({"name": "AI", "components": {"StoryPhaseAI": {"opponentPhaseList": [
      {"type": "StepsOfActionData", "stepList": [
        {"decision": "AddMana", "actionContent": {"selectHandCardType": "InHandIndex", "selectIndex": 0}},
        {"decision": "EndTurn"}]},
      {"type": "StepsOfActionData", "stepHandleType": "DescendingOrder", "stepList": [
        {"decision": "UseCardInHand", "actionContent": {"selectHandCardType": "CardId", "selectCardId": "c22"}},
        {"decision": "UseCardInHand", "actionContent": {"selectHandCardType": "CardId", "selectCardId": "c11"}}]}
    ]}}})");
  Duel duel(DuelForm::AgainstBot, Against(room, {.enemy = {.hand = {Cheap(3, 3), Cheap(1, 1), Cheap(2, 2)},
                                                           .deck = std::vector<Piece>(5, Cheap(4, 4)),
                                                           .mana = 1}}));
  ExpectItsOwnEnd(PlayBotTurn(duel));
  EXPECT_EQ(duel.enemy().gems().size(), 2);
  EXPECT_TRUE(duel.enemy().row().empty());
  ExpectItsOwnEnd(PlayBotTurn(duel));
  EXPECT_TRUE(duel.enemy().row().empty());
  ExpectItsOwnEnd(PlayBotTurn(duel));
  EXPECT_EQ(duel.enemy().rowIds(), (std::vector<std::string>{"c11"}));
  ExpectItsOwnEnd(PlayBotTurn(duel));
  EXPECT_EQ(duel.enemy().rowIds(), (std::vector<std::string>{"c22", "c11"}));
}

const auto kRandomRoom = [] {
  return RoomOf(R"({"name": "AI", "components": {"RandomPosibleActionAI": {}}})");
};

// A gem of a card that it cannot play, every card that it can, an attack by every pawn that can, and the end
// of its turn by its own hand.
TEST(RandomBotTest, ItPlaysAGemEveryCardAndEveryAttackThenEndsItsTurn) {
  Duel duel(DuelForm::AgainstBot,
            Against(kRandomRoom(),
                    {.mine = {.health = 30},
                     .enemy = {.board = {Minion(2, 2).Named("old")},
                               .hand = {Cheap(1, 1), Minion(9, 9).Cost(9).Named("dear"), Cheap(2, 2)},
                               .deck = std::vector<Piece>(5, Minion(8, 8).Cost(8)),
                               .mana = 2}}));
  ExpectItsOwnEnd(PlayBotTurn(duel));
  EXPECT_EQ(duel.enemy().rowIds(), (std::vector<std::string>{"c22", "c11", "old"}));
  EXPECT_EQ(duel.enemy().gems().size(), 3);
  EXPECT_EQ(duel.mine().health(), 28);
}

// A card that the host turns down stays in the hand and is not offered again that turn: with the row full,
// the minion that it could afford is passed over and the turn ends.
TEST(RandomBotTest, ACardThatTheHostRefusesIsPassedOver) {
  const int full = 7;
  Duel duel(DuelForm::AgainstBot,
            Against(kRandomRoom(),
                    {.enemy = {.board = std::vector<Piece>(full, Minion(1, 1).With(StatusType::CannotAttack)),
                               .hand = {Cheap(2, 2)}}}));
  ASSERT_EQ(full, GameConfigData::Get().maxSummonOnBoardCount);
  ExpectItsOwnEnd(PlayBotTurn(duel));
  EXPECT_EQ(duel.enemy().hand().front(), "c22");
}

// Each kind of computer whose turn the timer ends before its move has come: the move under way, and the
// rest of the turn, stop with the turn, so that nothing of them happens in the player's turn. The random one
// has no pause of its own to stretch, so its turn is made shorter than its pauses instead.
// A pause that the timer cuts off, and that would end early in the player's turn.
constexpr int kLate = 100;

struct TimerCase {
  std::string name;
  std::function<std::shared_ptr<SinglePlayRoomData>()> room;
  float turnSeconds = 0;
};

class BotTimerTest : public testing::TestWithParam<TimerCase> {};

TEST_P(BotTimerTest, WhatTheTimerCutsOffDoesNotHappenInThePlayersTurn) {
  Duel duel(DuelForm::AgainstBot,
            Against(GetParam().room(),
                    {.mine = {.board = {Minion(2, 1)}},
                     .enemy = {.hand = {Minion(9, 9).Cost(9).Named("dear"), Cheap(1, 1), Cheap(2, 2)},
                               .deck = std::vector<Piece>(5, Minion(8, 8).Cost(8)),
                               .mana = 5,
                               .champion = "champ_0"}}));
  float& turnSeconds = GameConfigData::Get().totalTime;
  const float usual = turnSeconds;
  ASSERT_LT(usual, kLate);
  if (GetParam().turnSeconds > 0) turnSeconds = GetParam().turnSeconds;
  duel.mine().EndTurn();
  // The bot's turn has taken its length; the player's takes the usual one.
  duel.world().RunUntil(
      [] { return GameSceneMgr::instance->myGameState == GameSceneMgr::GameState::EnemyTurn; },
      "the bot's turn");
  turnSeconds = usual;
  duel.world().RunUntil([&] { return duel.table().SeatToAct() == Side::Mine; }, "the timer", usual + 60);
  duel.world().Run(20);
  EXPECT_TRUE(GameSceneMgr::instance->CanAct(Side::Mine));
  EXPECT_TRUE(duel.enemy().row().empty());
  EXPECT_EQ(std::ranges::count(duel.enemy().hand(), "c11"), 1);
  EXPECT_EQ(duel.mine().row(), (std::vector<std::string>{"2/1"}));
  EXPECT_TRUE(duel.world().warnings().empty()) << duel.world().warnings().front();
}

INSTANTIATE_TEST_SUITE_P(
    , BotTimerTest,
    testing::Values(TimerCase{"CommanderStrike",
                              [] {
                                return TurnsRoom({fmt::format(
                                    R"({{"type": "UseCommanderSkill", "delayAction": {}}},{},{})", kLate,
                                    kMinion, kEnd)});
                              }},
                    TimerCase{"Phase",
                              [] {
                                return PhasesRoom(
                                    fmt::format(R"({{"type": "AddMana", "delayAction": {}}},{},{})", kLate,
                                                kMinion, kEnd),
                                    kAfterATurn, kEnd, kAfterATurn);
                              }},
                    TimerCase{
                        "StoryStep",
                        [] {
                          return RoomOf(fmt::format(
                              R"({{"name": "AI", "components": {{"StoryPhaseAI": {{"opponentPhaseList": [
                          {{"type": "StepsOfActionData", "stepList": [{{"decision": "UseCardInHand",
                            "actionContent": {{"selectHandCardType": "Random"}}, "actionTime": {{"thinkingTime": {}}}}}]}}]}}}}}})",
                              kLate));
                        }},
                    TimerCase{"Random", [] { return kRandomRoom(); }, 3}),
    [](const testing::TestParamInfo<TimerCase>& info) { return info.param.name; });

}  // namespace
}  // namespace gemward
