/*
 * Plays short matches against a bot that has only the rules under test switched on, and checks the
 * rows, hands, mana and skill use that its turn leaves. A BotRoom holds the profile and the deck's
 * metadata, Against puts it into a Position, a Duel is built from that, and PlayBotTurn hands the
 * turn over and waits until it comes back. Other tests play no turn: they prepare an action on a
 * set board and ask it for its choice, or put questions to the metadata itself. A room has to be
 * filled in before its Duel is built, because the match plays on a copy of the profile.
 */
#include <gtest/gtest.h>

#include "game/ai/bot/bot_controller.h"
#include "game/ai/bot/bot_play_profile.h"
#include "game/ai/bot/bot_room_data.h"
#include "game/ai/bot/bot_seat.h"
#include "game/ai/bot/card_actions.h"
#include "game/ai/bot/card_metadata.h"
#include "game/ai/bot/champ_skill_actions.h"
#include "game/ai/bot/pawn_attack.h"
#include "game/ai/single_play_mode_manager.h"
#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/announcement.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "support/match/duel.h"
#include "support/packed_content.h"

namespace gemward::bot {
namespace {

using Profile = BotPlayProfile_1;

// A bot that does nothing until the test enables its actions.
struct BotRoom {
  // Links the profile and the metadata into the room by shared pointer, so what a test later
  // changes through either member shows in the room as well. Actions that a test adds by itself,
  // such as a spell cast or a champion skill, are not switched off here.
  BotRoom() {
    room->botPlayProfile = profile;
    room->deckMetadata = metadata;
    profile->addManaAction = std::make_shared<AddManaAction>();
    profile->summonReleaseAction = std::make_shared<SummonReleaseAction>();
    profile->pawnAttackAction = std::make_shared<PawnAttack>();
    for (ActionBase* action :
         std::initializer_list<ActionBase*>{profile->addManaAction.get(), profile->summonReleaseAction.get(),
                                            profile->pawnAttackAction.get()})
      action->enable = false;
  }

  // Casts any spell whose effect aims at the player's side.
  void CastAtThePlayer(TargetType targetType) {
    auto cast = std::make_shared<CastSpellByPercentage>();
    cast->percentage = 100;
    cast->side = SideOption::Player;
    cast->targetType = targetType;
    // The step names no skill tags, and an empty list matches only when the comparison is not
    // fuzzy, as the table of TagCase rows below shows. With a fuzzy one this step would find no
    // spell to cast.
    cast->isFuzzySkillTag = false;
    profile->castSpell_BeforeSummon.push_back(cast);
  }
  void Summon() {
    profile->summonReleaseAction->enable = true;
    // A row holds seven pawns, so seven is the most by which the two rows can differ.
    profile->summonReleaseAction->summonMinionCondition_1.pawnCountDifferent = 7;
  }
  void Attack() { profile->pawnAttackAction->enable = true; }
  // A new entry of the deck's metadata.
  CardMetadata& Describe(std::string cardId) {
    // The list holds entries by pointer, so the reference returned stays good while later calls
    // make the list grow. The id has to be the name of the card's Piece, such as "m333".
    auto entry = std::make_shared<CardMetadata>();
    entry->cardId = std::move(cardId);
    metadata->cardMetadataList.push_back(entry);
    return *entry;
  }

  std::shared_ptr<BotRoomData> room = std::make_shared<BotRoomData>();
  std::shared_ptr<Profile> profile = std::make_shared<Profile>();
  std::shared_ptr<DeckMetadata> metadata = std::make_shared<DeckMetadata>();
};

// Takes the position by value, so a test can write it in place and get it back with the bot's room
// filled in.
Position Against(const BotRoom& bot, Position position) {
  position.bot = bot.room;
  return position;
}

// Ends the player's turn and waits for the bot's to end.
void PlayBotTurn(Duel& duel, double patience = World::kPatience) {
  duel.mine().EndTurn();
  // A bot that wins never gives the turn back, so the end of the match has to stop the wait too.
  // The Lethal attack case ends that way.
  duel.world().RunUntil([&] { return duel.table().SeatToAct() == Side::Mine || duel.table().HasEnded(); },
                        "the bot's turn", patience);
  duel.Settle();
}

// The name joins the three numbers, so Minion(3, 3, 3) is "m333" and two cards with the same
// numbers share an id. This function hides the one of the same name in the outer namespace, which
// is why pieces given by attack and health alone are written gemward::Minion.
Piece Minion(int attack, int health, int cost) {
  return gemward::Minion(attack, health).Cost(cost).Named(fmt::format("m{}{}{}", attack, health, cost));
}

// What the bot draws, and cannot afford.
const std::vector<Piece> kDearDeck(3, Minion(1, 1, 9));

TEST(BotTest, ItSummonsTheFirstOfThePairThatSpendsItsManaThenWhatStillFits) {
  BotRoom bot;
  bot.Summon();
  // Each new pawn goes to the right end, so the row reads in the order of summoning.
  for (const char* id : {"m555", "m333", "m222"})
    bot.Describe(id).summonPosition = CardMetadata::BoardPosition::MostRight;
  Duel duel(DuelForm::AgainstBot,
            Against(bot, {.enemy = {.hand = {Minion(5, 5, 5), Minion(3, 3, 3), Minion(2, 2, 2)},
                                    .deck = kDearDeck,
                                    .mana = 5}}));
  PlayBotTurn(duel);
  // The 3 and the 2 together use up the five mana. The 3 is summoned first and leaves 2, which
  // pays for the m222 and not for the m555.
  EXPECT_EQ(duel.enemy().rowIds(), (std::vector<std::string>{"m333", "m222"}));
  EXPECT_EQ(duel.enemy().mana(), 0);
}

struct AttackCase {
  std::string name;
  Camp player;
  Camp bot;
  // What is left after the bot's turn, each pawn as attack/health. A pawn that died is missing
  // from its row.
  std::vector<std::string> playerRow;
  std::vector<std::string> botRow;
  // Of the player's champion, after the bot's turn.
  int playerHealth;
};

class BotAttackTest : public testing::TestWithParam<AttackCase> {};

TEST_P(BotAttackTest, ItAttacksByItsRules) {
  BotRoom bot;
  bot.Attack();
  const AttackCase& attack = GetParam();
  Duel duel(DuelForm::AgainstBot, Against(bot, {.mine = attack.player, .enemy = attack.bot}));
  PlayBotTurn(duel);
  EXPECT_EQ(duel.mine().row(), attack.playerRow);
  EXPECT_EQ(duel.enemy().row(), attack.botRow);
  EXPECT_EQ(duel.mine().health(), attack.playerHealth);
}

// Lethal: 4 + 3 is the champion's 7 health, so the 5/5 is ignored. Danger: all three of the bot's
// pawns can kill the 2/3, but only the 3/4 outlives its 2 damage; it ends as 3/2, and the other
// two take 5 + 4 from the champion, 30 to 21. Trade: the 3/4 kills the 3/2 and ends as 3/1, then
// the 1/1 brings the champion to 29. Hidden: the stealthed 4/4 could kill a champion of 4 health,
// yet the 1/1 stays where it is and the player keeps 30.
INSTANTIATE_TEST_SUITE_P(
    , BotAttackTest,
    testing::Values(
        // Enough to win goes at the champion, whatever stands on the player's side.
        AttackCase{"Lethal",
                   {.board = {gemward::Minion(5, 5)}, .health = 7},
                   {.board = {gemward::Minion(4, 4), gemward::Minion(3, 3)}},
                   {"5/5"},
                   {"4/4", "3/3"},
                   0},
        // In danger, at the player's strongest pawn; of those that kill it and live, the weakest attacks.
        AttackCase{
            "Danger",
            {.board = {gemward::Minion(2, 3)}, .health = 30},
            {.board = {gemward::Minion(5, 1), gemward::Minion(3, 4), gemward::Minion(4, 2)}, .health = 2},
            {},
            {"5/1", "3/2", "4/2"},
            21},
        // A favourable trade, then the champion.
        AttackCase{"Trade",
                   {.board = {gemward::Minion(3, 2), gemward::Minion(2, 3)}, .health = 30},
                   {.board = {gemward::Minion(3, 4), gemward::Minion(1, 1)}, .health = 30},
                   {"2/3"},
                   {"3/1", "1/1"},
                   29},
        // Only stealthed pawns threaten it: there is nothing to attack but the champion, which is not the
        // rule.
        AttackCase{"Hidden",
                   {.board = {gemward::Minion(4, 4).With(StatusType::Stealth)}, .health = 30},
                   {.board = {gemward::Minion(1, 1)}, .health = 4},
                   {"4/4"},
                   {"1/1"},
                   30}),
    [](const testing::TestParamInfo<AttackCase>& info) { return info.param.name; });

TEST(BotTest, ItAimsItsSpellByTheCardsMetadataAndCastsNoneWithoutATarget) {
  // The spell itself may hit anyone on either side, so the choice of the player's pawn can come
  // only from the metadata below.
  const Piece bolt =
      Spell(
          "{selectMethod: Choose, targetCount: 1, side: All, target: Anyone, action: DealXDmg, "
          "actionInfo: 2}")
          .Named("bolt")
          .Cost(1);
  BotRoom bot;
  bot.CastAtThePlayer(TargetType::Minion);
  CardMetadata& metadata = bot.Describe("bolt");
  // The same side and target type that CastAtThePlayer asks for. If either differed, the cast step
  // would not match this card, and the first duel would see no cast.
  metadata.onSummonSkill = {.side = SideOption::Player, .targetType = TargetType::Minion};
  metadata.selectTargetFallbackOption = CardMetadata::SelectTargetFallbackOption::None;
  auto playersPawns = std::make_shared<MinionStatusCondition>();
  // Keeps champions out of the choice. Otherwise the player's champion would still be a target in
  // the second duel, where the player has no pawn.
  playersPawns->targets = {.includeChamp = false};
  playersPawns->checkWithout = true;
  metadata.selectCardTargetsBy = {playersPawns};

  Duel aimed(DuelForm::AgainstBot,
             Against(bot, {.mine = {.board = {gemward::Minion(2, 2)}},
                           .enemy = {.board = {gemward::Minion(2, 2)}, .hand = {bolt}}}));
  PlayBotTurn(aimed);
  // The 2 damage kills the player's 2/2, and the bot's own 2/2, just as legal a target, is
  // untouched.
  EXPECT_TRUE(aimed.mine().row().empty());
  EXPECT_EQ(aimed.enemy().row(), (std::vector<std::string>{"2/2"}));

  Duel unaimed(DuelForm::AgainstBot,
               Against(bot, {.enemy = {.board = {gemward::Minion(2, 2)}, .hand = {bolt}}}));
  PlayBotTurn(unaimed);
  // The bot's own pawn was the one minion on the board. A cast at it would take the card from the
  // hand and the 2/2 from the row, and a cast at a champion would still take the card.
  EXPECT_EQ(unaimed.enemy().hand().front(), "bolt");
  EXPECT_EQ(unaimed.enemy().row(), (std::vector<std::string>{"2/2"}));
}

struct ManaCase {
  int botMana;
  int playerMana;
  bool addsMana;
};

class BotManaTest : public testing::TestWithParam<ManaCase> {};

// Past six gems it keeps up with the player only, and it gives up the card that it is furthest from
// affording.
TEST_P(BotManaTest, ItAddsManaWhileBehindOrEarly) {
  BotRoom bot;
  bot.profile->addManaAction->enable = true;
  bot.profile->addManaAction->checkManaCountX = 5;
  bot.profile->addManaAction->checkManaCountY = 1;
  const ManaCase mana = GetParam();
  // The cards in the deck cost 1, so whatever the bot draws cannot be the card furthest from being
  // affordable.
  Duel duel(DuelForm::AgainstBot,
            Against(bot, {.mine = {.mana = mana.playerMana},
                          .enemy = {.hand = {Spell("{action: Draw, actionInfo: 1}").Named("dear").Cost(9),
                                             Minion(4, 4, 4)},
                                    .deck = std::vector<Piece>(3, Minion(1, 1, 1)),
                                    .mana = mana.botMana}}));
  PlayBotTurn(duel);
  EXPECT_EQ(std::ssize(duel.enemy().gems()), mana.botMana + (mana.addsMana ? 1 : 0));
  // With 3 gems the card of cost 9 is six short and the 4/4 of cost 4 only one. With 6 gems the
  // first is three short and the second can be paid for. Either way "dear" is the one given up,
  // and it becomes the newest gem.
  if (mana.addsMana) EXPECT_EQ(duel.enemy().gems().back(), "dear");
}

// With three gems the bot adds one though the player has no more than it has. With six it adds one
// only when behind: 6 against 6 stays at 6, while 6 against 7 goes to 7.
INSTANTIATE_TEST_SUITE_P(, BotManaTest,
                         testing::Values(ManaCase{3, 3, true}, ManaCase{6, 6, false}, ManaCase{6, 7, true}));

// A use whose start queues nothing ends, and is not begun again when the board changes.
class IdleSkillAction : public Cloneable<IdleSkillAction, UseChampSkillAction> {
 public:
  explicit IdleSkillAction(std::shared_ptr<int> starts) : starts_(std::move(starts)) {}

 protected:
  void StartUse(ChampSkill&) override { ++*starts_; }

 private:
  // Shared with the test, so that a copy of this action, made when the match copies the profile,
  // still counts into the number that the test reads.
  std::shared_ptr<int> starts_;
};

TEST(BotTest, AChampionSkillUseThatComesToNothingIsNotTriedAgainThatTurn) {
  const auto starts = std::make_shared<int>(0);
  BotRoom bot;
  bot.Summon();
  bot.profile->useChampSkillAction_BeforeAddMana = std::make_shared<IdleSkillAction>(starts);
  Duel duel(DuelForm::AgainstBot,
            Against(bot, {.enemy = {.hand = {Minion(1, 1, 1), Minion(1, 1, 1)}, .deck = kDearDeck}}));
  PlayBotTurn(duel);
  // Both summons come after the idle use and change the board. A new try after either of them
  // would make the count 2 or 3.
  EXPECT_EQ(*starts, 1);
  EXPECT_EQ(duel.enemy().row().size(), 2);
}

// Its first step can act only once the bot has a pawn, which its summon gives it.
TEST(BotTest, ANewPawnSendsTheTurnBackToItsFirstStep) {
  BotRoom bot;
  bot.Summon();
  // This step comes before the summon in a turn and finds the bot's row empty the first time, so
  // the skill can be used only if the turn returns to it.
  bot.profile->useChampSkillAction_BeforeAddMana = std::make_shared<UseCopyPawnSkillAction>();
  Duel duel(DuelForm::AgainstBot, Against(bot, {.enemy = {.hand = {Minion(1, 1, 1)}, .deck = kDearDeck}}));
  PlayBotTurn(duel);
  EXPECT_EQ(duel.enemy().row().size(), 1);
  EXPECT_TRUE(ChampSkillManager::instance->hasUsedSkill(Side::Enemy));
}

TEST(BotTest, ItUsesItsChampionSkillWithTheManaThatTheTurnLeaves) {
  for (const int mana : {1, 5}) {
    BotRoom bot;
    bot.profile->useChampSkillAction_AfterPawnAttack = std::make_shared<UseDefaultHeroSkillAction>();
    Duel duel(DuelForm::AgainstBot, Against(bot, {.enemy = {.mana = mana}}));
    PlayBotTurn(duel);
    const bool canAfford = mana >= ChampSkillManager::instance->skill(Side::Enemy).GetSkillCost();
    EXPECT_EQ(ChampSkillManager::instance->hasUsedSkill(Side::Enemy), canAfford) << mana;
    // The skill costs 2, so five mana leaves 3, and one mana is too little and stays. The 3 is
    // written out while canAfford reads the cost from the skill, so a change of that cost has to
    // be made here as well.
    EXPECT_EQ(duel.enemy().mana(), canAfford ? 3 : 1);
  }
}

// A turn whose banner is missing begins at once, for the bot as for the player.
TEST(BotTest, TurnsGoOnWithoutTheirBanner) {
  BotRoom bot;
  bot.Summon();
  Duel duel(DuelForm::AgainstBot, Against(bot, {.enemy = {.hand = {Minion(1, 1, 1)}, .deck = kDearDeck}}));
  // Removed at once and not at the end of a step, so the banner is gone before the first turn
  // change.
  GameSceneMgr::instance->node().GetInChildren<Announcement>()->node().DestroyImmediate();
  const int round = GameSceneMgr::instance->GetRoundNum();
  PlayBotTurn(duel);
  // One for the bot's turn and one for the player's turn after it.
  EXPECT_EQ(GameSceneMgr::instance->GetRoundNum(), round + 2);
  EXPECT_EQ(duel.enemy().row().size(), 1);
}

// The copy of the profile that the match plays on.
Profile& PlayedProfile() {
  // Needs a Duel that is already built. The cast is unchecked and relies on the match having been
  // given a profile of this type, as BotRoom does.
  const auto controller =
      SinglePlayModeManager::instance->opponentController->node().Get<BotAIControllerV3>();
  return static_cast<Profile&>(*controller->botPlayProfile());
}

// When the timer ends its turn in the middle of a move, the bot makes no more and leaves the player's turn
// alone.
TEST(BotTest, ATurnEndedByTheTimerStopsTheBotUntilItsNextTurn) {
  BotRoom bot;
  bot.Summon();
  Duel duel(DuelForm::AgainstBot, Against(bot, {.enemy = {.hand = {Minion(1, 1, 1)}, .deck = kDearDeck}}));
  const float turnSeconds = GameConfigData::Get().totalTime;
  // Holds the summon back until five seconds after the turn has run out, so the timer ends the
  // turn while the move is still pending. The change is made on the played copy, because one made
  // to bot.profile would no longer reach the match.
  PlayedProfile().summonReleaseAction->preActionTime = turnSeconds + 5;
  PlayBotTurn(duel, turnSeconds + 30);
  // Runs well past the moment when the held-back summon would fall due, so that a late move would
  // show in the row or in whose turn it is.
  duel.world().Run(20);
  EXPECT_TRUE(GameSceneMgr::instance->CanAct(Side::Mine));
  EXPECT_TRUE(duel.enemy().row().empty());

  // With a short wait again, the next turn shows that the interrupted one did not leave the bot
  // stuck.
  PlayedProfile().summonReleaseAction->preActionTime = 0.1f;
  PlayBotTurn(duel);
  EXPECT_EQ(duel.enemy().row().size(), 1);
}

// Seated on the player's side, the same rules choose among the player's cards and pawns and aim at the
// computer's side; once the seat is given up, they see the computer's again.
TEST(BotTest, SeatedOnThePlayersSideTheLogicChoosesThePlayersMoves) {
  Duel duel(DuelForm::AgainstBot, {.mine = {.board = {gemward::Minion(3, 3)}, .hand = {Minion(1, 1, 1)}},
                                   .enemy = {.hand = {Minion(2, 2, 2)}}});
  Profile profile;
  PawnAttack attack;
  AddManaAction mana;
  {
    // Lasts to the end of this block, and the checks after the block depend on its being gone.
    const SeatedOn seat(Side::Mine);
    attack.Prepare(profile, nullptr);
    mana.Prepare(profile, nullptr);
    ASSERT_TRUE(attack.CanDoAction());
    // CanDoAction fills in the choice that is read here, so it has to be asked first. The computer
    // has no pawns, which leaves its champion as the 3/3's target.
    EXPECT_EQ(attack._attacker, duel.mine().pawn(0).ref);
    EXPECT_EQ(attack._target, Ref<Creature>(duel.enemy().champion().ref));
    ASSERT_TRUE(mana.CanDoAction());
    EXPECT_EQ(mana._selectedCard, duel.mine().card(0).ref);
  }
  // Neither action is prepared again: the seat is looked up each time CanDoAction is asked. The
  // computer has a card to turn into mana but no pawn to attack with.
  EXPECT_FALSE(attack.CanDoAction());
  ASSERT_TRUE(mana.CanDoAction());
  EXPECT_EQ(mana._selectedCard, duel.enemy().card(0).ref);
}

struct CommanderCase {
  std::string name;
  Camp player;
  // A slot of the player's row, or none for the champion.
  std::optional<int> target;
};

class CommanderTargetTest : public testing::TestWithParam<CommanderCase> {};

TEST_P(CommanderTargetTest, TheCommandersBlowGoesWhereItCountsMost) {
  const CommanderCase& rule = GetParam();
  Duel duel(DuelForm::AgainstBot, {.mine = rule.player});
  Profile profile;
  UseCommanderSkillAction action;
  action.Prepare(profile, nullptr);
  // Both branches are turned into Ref<Creature>, because a pawn's reference and a champion's have
  // no type in common for the conditional to give.
  const Ref<Creature> expected = rule.target ? Ref<Creature>(duel.mine().pawn(*rule.target).ref)
                                             : Ref<Creature>(duel.mine().champion().ref);
  EXPECT_EQ(action.ChooseTarget(), expected);
}

// Slots count from 0. A champion at 1 health comes before any pawn. Next comes a pawn of 2 health,
// the 5/2 rather than the 1/3. With none that fragile, attack decides and then lower health: of
// 5/4, 5/3 and 2/6 it is the 5/3 in slot 1. When the only pawn is stealthed, the blow goes to the
// champion.
INSTANTIATE_TEST_SUITE_P(
    , CommanderTargetTest,
    testing::Values(
        CommanderCase{"NearlyDeadChampion", {.board = {gemward::Minion(1, 1)}, .health = 1}, std::nullopt},
        CommanderCase{"FragilePawn", {.board = {gemward::Minion(1, 3), gemward::Minion(5, 2)}}, 1},
        CommanderCase{"StrongestPawn",
                      {.board = {gemward::Minion(5, 4), gemward::Minion(5, 3), gemward::Minion(2, 6)}},
                      1},
        CommanderCase{
            "OnlyHidden", {.board = {gemward::Minion(3, 1).With(StatusType::Stealth)}}, std::nullopt},
        // No champion skill reaches an elusive pawn, however fragile.
        CommanderCase{"ElusivePassedOver",
                      {.board = {gemward::Minion(5, 1).With(StatusType::Elusive), gemward::Minion(2, 3)}},
                      1}),
    [](const testing::TestParamInfo<CommanderCase>& info) { return info.param.name; });

// The Commander's blow goes to the fragile pawn that hits hardest.
TEST(BotTest, TheCommanderStrikesThePawnOfItsRule) {
  BotRoom bot;
  bot.profile->useChampSkillAction_BeforeAddMana = std::make_shared<UseCommanderSkillAction>();
  Duel duel(DuelForm::AgainstBot,
            Against(bot, {.mine = {.board = {gemward::Minion(1, 3), gemward::Minion(5, 2)}},
                          .enemy = {.champion = "champ_0"}}));
  PlayBotTurn(duel);
  EXPECT_TRUE(ChampSkillManager::instance->hasUsedSkill(Side::Enemy));
  // The blow takes one health, which turns the 5/2 into 5/1.
  EXPECT_EQ(duel.mine().row(), (std::vector<std::string>{"1/3", "5/1"}));
}

TEST(BotTest, ACommandersActionLeavesAnotherSkillAlone) {
  BotRoom bot;
  bot.profile->useChampSkillAction_BeforeAddMana = std::make_shared<UseCommanderSkillAction>();
  // The 1/1 would be a fine target for the Commander's blow, so it is the champion's different
  // skill, and not the board, that keeps the action from being used.
  Duel duel(DuelForm::AgainstBot,
            Against(bot, {.mine = {.board = {gemward::Minion(1, 1)}}, .enemy = {.champion = "champ_1"}}));
  PlayBotTurn(duel);
  EXPECT_FALSE(ChampSkillManager::instance->hasUsedSkill(Side::Enemy));
}

// Whether each skill's own rule lets the bot use it now, on a board of the case's making.
struct SkillRuleCase {
  std::string name;
  // A function and not a finished action: the cases are built when the tests are registered, and
  // the action should be made inside its own test, after the Duel.
  std::function<std::shared_ptr<UseChampSkillAction>()> action;
  Camp bot;
  bool canUse;
  // Last and with a default, so that cases about the bot's side alone can leave it out.
  Camp player = {};
};

class SkillRuleTest : public testing::TestWithParam<SkillRuleCase> {};

TEST_P(SkillRuleTest, ASkillsRuleDecidesWhetherItIsUsedNow) {
  const SkillRuleCase& rule = GetParam();
  Duel duel(DuelForm::AgainstBot, {.mine = rule.player, .enemy = rule.bot});
  Profile profile;
  const std::shared_ptr<UseChampSkillAction> action = rule.action();
  action->Prepare(profile, nullptr);
  EXPECT_EQ(action->CanDoAction(), rule.canUse);
  // The copy action also names the pawn to copy, and it must have one exactly when it may be used.
  // The other actions are not of this type and skip the check.
  if (const auto copy = std::dynamic_pointer_cast<UseCopyPawnSkillAction>(action))
    EXPECT_EQ(static_cast<bool>(copy->target), rule.canUse);
}

std::shared_ptr<UseChampSkillAction> Copy() { return std::make_shared<UseCopyPawnSkillAction>(); }
std::shared_ptr<UseChampSkillAction> Spawn() { return std::make_shared<UseSpawnRandomPawnSkillAction>(); }
std::shared_ptr<UseChampSkillAction> BuffCards() {
  return std::make_shared<UseBuffAllCardValueSkillAction>();
}
std::shared_ptr<UseChampSkillAction> Damage() { return std::make_shared<UseDealDamgeSkillAction>(); }
std::shared_ptr<UseChampSkillAction> PriestSummon() { return std::make_shared<UsePriestSummonSkillAction>(); }

// Their champions' skills: the Stormcaller's splits damage, the Priest's summons.
constexpr char kStormcaller[] = "champ_6";
constexpr char kPriest[] = "champ_2";

// No case sets the mana, so the five gems that the cases count with are the default of Camp. The
// two Damage cases on the Stormcaller differ only in the player's 1/1, and the two Summon cases
// only in the bot's full row, so each pair ties the answer to that one thing.
INSTANTIATE_TEST_SUITE_P(
    , SkillRuleTest,
    testing::Values(
        // The row holds seven.
        SkillRuleCase{
            "CopyWithAFullRow", Copy, {.board = std::vector<Piece>(7, gemward::Minion(1, 1))}, false},
        // An affordable 6/6 in hand is better than a copy of a 3/3.
        SkillRuleCase{
            "CopyBeatenByACard", Copy, {.board = {gemward::Minion(3, 3)}, .hand = {Minion(6, 6, 5)}}, false},
        SkillRuleCase{"Copy", Copy, {.board = {gemward::Minion(3, 3)}, .hand = {Minion(2, 2, 2)}}, true},
        // With five gems, a card of five is not yet playable alongside, one of four is.
        SkillRuleCase{"SpawnBeforeACardOfAllTheMana", Spawn, {.hand = {Minion(5, 5, 5)}}, true},
        SkillRuleCase{"SpawnAfterABiggerCard", Spawn, {.hand = {Minion(4, 4, 4)}}, false},
        SkillRuleCase{"BuffTwoMinionCards", BuffCards, {.hand = {Minion(1, 1, 1), Minion(2, 2, 2)}}, true},
        SkillRuleCase{"BuffOneMinionCard", BuffCards, {.hand = {Minion(1, 1, 1)}}, false},
        // Damage that can only reach the champion waits for a pawn to hit as well.
        SkillRuleCase{"DamageOnlyTheChampion", Damage, {.champion = kStormcaller}, false},
        SkillRuleCase{
            "DamageAPawnToo", Damage, {.champion = kStormcaller}, true, {.board = {gemward::Minion(1, 1)}}},
        // The action reads the numbers of the skill that it was made for.
        SkillRuleCase{"DamageWithAnotherSkill",
                      Damage,
                      {.champion = kPriest},
                      false,
                      {.board = {gemward::Minion(1, 1)}}},
        SkillRuleCase{"SummonWithRoom", PriestSummon, {.champion = kPriest}, true},
        SkillRuleCase{"SummonWithAFullRow",
                      PriestSummon,
                      {.board = std::vector<Piece>(7, gemward::Minion(1, 1)), .champion = kPriest},
                      false}),
    [](const testing::TestParamInfo<SkillRuleCase>& info) { return info.param.name; });

// A row of a table, in the order that the table reads.
struct TagCase {  // NOLINT(clang-analyzer-optin.performance.Padding)
  SideOption side;
  TargetType target;
  // When true, one tag in common is enough. When false, the data must have each of the tags asked
  // for.
  bool fuzzy;
  std::vector<SkillTagType> tags;
  bool has;
};

// A spell tagged to deal damage to one and heal one, at the player's minions.
TEST(BotMetadataTest, ASkillTagAnswersForItsSideTargetAndTags) {
  const SkillTagData tagged{.skillTags = {SkillTagType::DealDmgSingle, SkillTagType::HealHpSingle},
                            .side = SideOption::Player,
                            .targetType = TargetType::Minion};
  using enum SkillTagType;
  // Any as the side matches data for the player's side, but Creature as the target does not match
  // data for Minion. An empty list passes the exact comparison, where nothing is missing, and
  // fails the fuzzy one, where nothing is shared.
  const TagCase cases[] = {
      {SideOption::Player, TargetType::Minion, true, {DealDmgSingle}, true},
      {SideOption::Any, TargetType::Minion, true, {DealDmgSingle, DrawCard}, true},
      {SideOption::Bot, TargetType::Minion, true, {DealDmgSingle}, false},
      {SideOption::Player, TargetType::Creature, true, {DealDmgSingle}, false},
      {SideOption::Player, TargetType::Minion, false, {DealDmgSingle, DrawCard}, false},
      {SideOption::Player, TargetType::Minion, false, {}, true},
      {SideOption::Player, TargetType::Minion, true, {}, false},
  };
  for (const TagCase& tag : cases) {
    EXPECT_EQ(tagged.HasSkillTag(tag.side, tag.target, tag.fuzzy, tag.tags), tag.has)
        << EnumName(tag.side) << " " << EnumName(tag.target) << " fuzzy " << tag.fuzzy << " "
        << tag.tags.size();
  }
}

TEST(BotMetadataTest, AScoreIsTheBaseAndEveryBonusThatHoldsForACardOfItsKind) {
  Duel duel(DuelForm::AgainstBot,
            {.enemy = {.hand = {Minion(1, 1, 1), Spell("{action: Draw, actionInfo: 1}").Named("draw")}}});
  CardMetadata metadata;
  metadata.baseScore = 2;
  auto always = std::make_shared<SetScoreByTargetCount>();
  always->targetType = TargetType::Champion;
  always->count = 1;
  always->isMoreThan = true;
  always->addScore = 3;
  // There is no minion on the board, so this condition fails and its 10 must not be added.
  auto never = std::make_shared<SetScoreByTargetCount>();
  never->targetType = TargetType::Minion;
  never->count = 5;
  never->isMoreThan = true;
  never->addScore = 10;
  metadata.scoreByCondition = {always, never};
  const Card& minion = *duel.enemy().card(0).ref;
  const Card& spell = *duel.enemy().card(1).ref;
  // The base 2 and the 3 of the condition that holds make 5. The other condition would have made
  // it 15.
  EXPECT_EQ(metadata.GetSummonScore(minion, {}), 5);
  // A card of another kind gets the marker instead of a score, even though the same bonus
  // condition holds.
  EXPECT_EQ(metadata.GetCastSpellScore(minion, {}), CardMetadata::kWrongKind);
  EXPECT_EQ(metadata.GetEvolveScore(minion, {}), CardMetadata::kWrongKind);
  EXPECT_EQ(metadata.GetCastSpellScore(spell, {}), 5);
  EXPECT_EQ(metadata.GetSummonScore(spell, {}), CardMetadata::kWrongKind);
}

TEST(BotMetadataTest, APawnCountConditionCountsTheChosenSide) {
  PawnCountConditionSkillTagData fewerThanTwo;
  fewerThanTwo.mySdie = true;
  fewerThanTwo.count = 2;
  for (const int pawns : {0, 1, 2}) {
    // The player has three pawns in every round, so a condition that counted the wrong side would
    // fail for 0 and 1 too. The limit itself is not included: 2 is not fewer than 2.
    Duel duel(DuelForm::AgainstBot, {.mine = {.board = std::vector<Piece>(3, gemward::Minion(1, 1))},
                                     .enemy = {.board = std::vector<Piece>(pawns, gemward::Minion(1, 1)),
                                               .hand = {Minion(1, 1, 1)}}});
    EXPECT_EQ(fewerThanTwo.CardMeetCondition(*duel.enemy().card(0).ref), pawns < 2) << pawns;
  }
}

// The training bots' spells that hit the whole of the player's row: no step of any of their profiles offers
// one against fewer than two minions.
TEST(BotMetadataTest, TheTrainingBotsCastARowSpellOnlyAgainstTwoMinionsOrMore) {
  const std::vector<std::string> rowSpells = {"r_2", "y_28", "b_28"};
  for (const int pawns : {0, 1, 2}) {
    Duel duel(DuelForm::AgainstBot,
              {.mine = {.board = std::vector<Piece>(pawns, gemward::Minion(1, 1))},
               .enemy = {.hand = std::vector<Piece>(rowSpells.begin(), rowSpells.end())}});
    // Reads the packed profiles and metadata directly. The duel only provides the board and the
    // cards that the conditions look at, and no turn is played.
    const Bundle& bundle = *PackedBundles().at("main_scene_asset");
    const auto metadata = bundle.LoadData<DeckMetadata>("BotDeckMetadata");
    ASSERT_TRUE(metadata);
    for (size_t i = 0; i < rowSpells.size(); ++i) {
      const CardMetadata* entry = metadata->GetCardMetadata(rowSpells[i]);
      ASSERT_TRUE(entry) << rowSpells[i];
      // The hand was built from rowSpells in order, so the same index gives the card that belongs
      // to this entry.
      const Card& card = *duel.enemy().card(static_cast<int>(i)).ref;
      bool isOffered = false;
      for (const char* name : {"CommanderProfile", "PatientProfile", "PriestProfile", "StormProfile"}) {
        const auto profile = bundle.LoadData<Profile>(name);
        ASSERT_TRUE(profile) << name;
        for (const Profile::CastList* list :
             {&profile->castSpell_BeforeAddMana, &profile->castSpell_BeforeSummon,
              &profile->castSpell_AfterSummon, &profile->castSpell_AfterPawnAttack}) {
          for (const auto& cast : *list) {
            // Puts the question with the side, target, tags and fuzziness of the cast step itself.
            // One step that accepts, in any list of the four profiles, is enough to count the
            // spell as offered.
            isOffered |= entry->HasSkillTagOnSummon(card, cast->side, cast->targetType, cast->isFuzzySkillTag,
                                                    cast->skillTag);
          }
        }
      }
      // Checks both directions: no step may offer the spell against 0 or 1 pawns, and at least one
      // must against 2, so a spell that no profile ever casts fails as well.
      EXPECT_EQ(isOffered, pawns >= 2) << rowSpells[i] << " against " << pawns;
    }
  }
}

}  // namespace
}  // namespace gemward::bot
