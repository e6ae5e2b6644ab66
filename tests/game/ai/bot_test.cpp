#include <gtest/gtest.h>

#include "game/ai/bot/bot_controller.h"
#include "game/ai/bot/bot_play_profile.h"
#include "game/ai/bot/bot_room_data.h"
#include "game/ai/bot/card_actions.h"
#include "game/ai/bot/card_metadata.h"
#include "game/ai/bot/champ_skill_actions.h"
#include "game/ai/bot/pawn_attack.h"
#include "game/ai/single_play_mode_manager.h"
#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "support/match/duel.h"

namespace gemward::bot {
namespace {

using Profile = BotPlayProfile_1;

// A bot that does nothing until the test enables its actions.
struct BotRoom {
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
    cast->isFuzzySkillTag = false;
    profile->castSpell_BeforeSummon.push_back(cast);
  }
  void Summon() {
    profile->summonReleaseAction->enable = true;
    profile->summonReleaseAction->summonMinionCondition_1.pawnCountDifferent = 7;
  }
  void Attack() { profile->pawnAttackAction->enable = true; }
  // A new entry of the deck's metadata.
  CardMetadata& Describe(std::string cardId) {
    auto entry = std::make_shared<CardMetadata>();
    entry->cardId = std::move(cardId);
    metadata->cardMetadataList.push_back(entry);
    return *entry;
  }

  std::shared_ptr<BotRoomData> room = std::make_shared<BotRoomData>();
  std::shared_ptr<Profile> profile = std::make_shared<Profile>();
  std::shared_ptr<DeckMetadata> metadata = std::make_shared<DeckMetadata>();
};

Position Against(const BotRoom& bot, Position position) {
  position.bot = bot.room;
  return position;
}

// Ends the player's turn and waits for the bot's to end.
void PlayBotTurn(Duel& duel, double patience = World::kPatience) {
  duel.mine().EndTurn();
  duel.world().RunUntil([&] { return duel.table().SeatToAct() == Side::Mine || duel.table().HasEnded(); },
                        "the bot's turn", patience);
  duel.Settle();
}

Piece Minion(int attack, int health, int cost) {
  return gemward::Minion(attack, health).Cost(cost).Named(fmt::format("m{}{}{}", attack, health, cost));
}

// What the bot draws, and cannot afford.
const std::vector<Piece> kDearDeck(3, Minion(1, 1, 9));

TEST(BotTest, ItSummonsTheFirstOfThePairThatSpendsItsManaThenWhatStillFits) {
  BotRoom bot;
  bot.Summon();
  for (const char* id : {"m555", "m333", "m222"})
    bot.Describe(id).summonPosition = CardMetadata::BoardPosition::MostRight;
  Duel duel(DuelForm::AgainstBot,
            Against(bot, {.enemy = {.hand = {Minion(5, 5, 5), Minion(3, 3, 3), Minion(2, 2, 2)},
                                    .deck = kDearDeck,
                                    .mana = 5}}));
  PlayBotTurn(duel);
  EXPECT_EQ(duel.enemy().rowIds(), (std::vector<std::string>{"m333", "m222"}));
  EXPECT_EQ(duel.enemy().mana(), 0);
}

struct AttackCase {
  std::string name;
  Camp player;
  Camp bot;
  std::vector<std::string> playerRow;
  std::vector<std::string> botRow;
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
  const Piece bolt =
      Spell(
          "{selectMethod: Choose, targetCount: 1, side: All, target: Anyone, action: DealXDmg, "
          "actionInfo: 2}")
          .Named("bolt")
          .Cost(1);
  BotRoom bot;
  bot.CastAtThePlayer(TargetType::Minion);
  CardMetadata& metadata = bot.Describe("bolt");
  metadata.onSummonSkill = {.side = SideOption::Player, .targetType = TargetType::Minion};
  metadata.selectTargetFallbackOption = CardMetadata::SelectTargetFallbackOption::None;
  auto playersPawns = std::make_shared<MinionStatusCondition>();
  playersPawns->targets = {.includeChamp = false};
  playersPawns->checkWithout = true;
  metadata.selectCardTargetsBy = {playersPawns};

  Duel aimed(DuelForm::AgainstBot,
             Against(bot, {.mine = {.board = {gemward::Minion(2, 2)}},
                           .enemy = {.board = {gemward::Minion(2, 2)}, .hand = {bolt}}}));
  PlayBotTurn(aimed);
  EXPECT_TRUE(aimed.mine().row().empty());
  EXPECT_EQ(aimed.enemy().row(), (std::vector<std::string>{"2/2"}));

  Duel unaimed(DuelForm::AgainstBot,
               Against(bot, {.enemy = {.board = {gemward::Minion(2, 2)}, .hand = {bolt}}}));
  PlayBotTurn(unaimed);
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
  Duel duel(DuelForm::AgainstBot,
            Against(bot, {.mine = {.mana = mana.playerMana},
                          .enemy = {.hand = {Spell("{action: Draw, actionInfo: 1}").Named("dear").Cost(9),
                                             Minion(4, 4, 4)},
                                    .deck = std::vector<Piece>(3, Minion(1, 1, 1)),
                                    .mana = mana.botMana}}));
  PlayBotTurn(duel);
  EXPECT_EQ(std::ssize(duel.enemy().gems()), mana.botMana + (mana.addsMana ? 1 : 0));
  if (mana.addsMana) EXPECT_EQ(duel.enemy().gems().back(), "dear");
}

INSTANTIATE_TEST_SUITE_P(, BotManaTest,
                         testing::Values(ManaCase{3, 3, true}, ManaCase{6, 6, false}, ManaCase{6, 7, true}));

// A use whose start queues nothing ends, and is not begun again when the board changes.
class IdleSkillAction : public Cloneable<IdleSkillAction, UseChampSkillAction> {
 public:
  explicit IdleSkillAction(std::shared_ptr<int> starts) : starts_(std::move(starts)) {}

 protected:
  void StartUse(ChampSkill&) override { ++*starts_; }

 private:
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
  EXPECT_EQ(*starts, 1);
  EXPECT_EQ(duel.enemy().row().size(), 2);
}

TEST(BotTest, ItUsesItsChampionSkillWithTheManaThatTheTurnLeaves) {
  for (const int mana : {1, 5}) {
    BotRoom bot;
    bot.profile->useChampSkillAction_AfterPawnAttack = std::make_shared<UseDefaultHeroSkillAction>();
    Duel duel(DuelForm::AgainstBot, Against(bot, {.enemy = {.mana = mana}}));
    PlayBotTurn(duel);
    const bool canAfford = mana >= ChampSkillManager::instance->skill(Side::Enemy).GetSkillCost();
    EXPECT_EQ(ChampSkillManager::instance->hasUsedSkill(Side::Enemy), canAfford) << mana;
    EXPECT_EQ(duel.enemy().mana(), canAfford ? 3 : 1);
  }
}

// The copy of the profile that the match plays on.
Profile& PlayedProfile() {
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
  PlayedProfile().summonReleaseAction->preActionTime = turnSeconds + 5;
  PlayBotTurn(duel, turnSeconds + 30);
  duel.world().Run(20);
  EXPECT_TRUE(GameSceneMgr::instance->CanAct(Side::Mine));
  EXPECT_TRUE(duel.enemy().row().empty());

  PlayedProfile().summonReleaseAction->preActionTime = 0.1f;
  PlayBotTurn(duel);
  EXPECT_EQ(duel.enemy().row().size(), 1);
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
  const Ref<Creature> expected = rule.target ? Ref<Creature>(duel.mine().pawn(*rule.target).ref)
                                             : Ref<Creature>(duel.mine().champion().ref);
  EXPECT_EQ(action.ChooseTarget(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    , CommanderTargetTest,
    testing::Values(
        CommanderCase{"NearlyDeadChampion", {.board = {gemward::Minion(1, 1)}, .health = 1}, std::nullopt},
        CommanderCase{"FragilePawn", {.board = {gemward::Minion(1, 3), gemward::Minion(5, 2)}}, 1},
        CommanderCase{"StrongestPawn",
                      {.board = {gemward::Minion(5, 4), gemward::Minion(5, 3), gemward::Minion(2, 6)}},
                      1},
        CommanderCase{
            "OnlyHidden", {.board = {gemward::Minion(3, 1).With(StatusType::Stealth)}}, std::nullopt}),
    [](const testing::TestParamInfo<CommanderCase>& info) { return info.param.name; });

TEST(BotTest, ACommandersActionLeavesAnotherSkillAlone) {
  BotRoom bot;
  bot.profile->useChampSkillAction_BeforeAddMana = std::make_shared<UseCommanderSkillAction>();
  Duel duel(DuelForm::AgainstBot,
            Against(bot, {.mine = {.board = {gemward::Minion(1, 1)}}, .enemy = {.champion = "champ_1"}}));
  PlayBotTurn(duel);
  EXPECT_FALSE(ChampSkillManager::instance->hasUsedSkill(Side::Enemy));
}

struct TagCase {
  SideOption side;
  TargetType target;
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

}  // namespace
}  // namespace gemward::bot
