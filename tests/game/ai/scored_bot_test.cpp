#include <gtest/gtest.h>

#include "game/ai/v2/bot_config.h"
#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "support/match/duel.h"

// The computer that scores every move and plays the best, on the real host.
namespace gemward::v2 {
namespace {

// A room whose bot knows what the test tells it: cards' metadata by their ids, and its profile's preferences.
struct ScoredRoom {
  ScoredRoom() {
    auto preset = std::make_shared<PresetBotData>();
    preset->botAiProfile = profile;
    room->opponentPlayerData = preset;
    // Any card makes a gem while it has fewer than ten.
    CardFilterByTotalMana anyCard;
    anyCard.totalMana = {0, 9};
    anyCard.targetCostCard.push_back({.targetCost = {.mode = NumberCompairOperationMode::LargerOrEqualTo}});
    profile->addManaFilterByTotalMana.push_back(anyCard);
  }
  BotCardMetadata& Describe(const std::string& cardId) {
    profile->overrideBotCardDataList.push_back(BotCardMetadata::CreateDefault(cardId));
    return *profile->overrideBotCardDataList.back();
  }
  template <class Option>
  Option& AttackAt(TargetSide side) {
    auto option = std::make_shared<Option>();
    option->side = side;
    profile->additionalAttackTargetPriority.push_back(option);
    return *option;
  }

  std::shared_ptr<BotAiProfile> profile = std::make_shared<BotAiProfile>();
  std::shared_ptr<BotRoomData> room = std::make_shared<BotRoomData>();
};

Position Against(const ScoredRoom& bot, Position position) {
  position.bot = bot.room;
  return position;
}

double PlayBotTurn(Duel& duel) {
  duel.mine().EndTurn();
  const double start = duel.world().seconds();
  duel.world().RunUntil([&] { return duel.table().SeatToAct() == Side::Mine || duel.table().HasEnded(); },
                        "the bot's turn");
  duel.Settle();
  return duel.world().seconds() - start;
}

void ExpectItsOwnEnd(double seconds) { EXPECT_LT(seconds, GameConfigData::Get().totalTime / 2); }

// What it draws, and cannot afford.
const std::vector<Piece> kDearDeck(5, gemward::Minion(8, 8).Cost(8).Named("big"));

Piece Cheap(int attack, int health) {
  return gemward::Minion(attack, health).Cost(1).Named(fmt::format("c{}{}", attack, health));
}

// A gem, made of the card that it cannot play, scores above any card; then the minion, then an attack where
// the profile sends it. A pawn without a preference that answers does not attack.
TEST(ScoredBotTest, ItPlaysAGemThenItsCardsThenTheAttacksThatItsPreferencesChoose) {
  ScoredRoom bot;
  bot.AttackAt<GetChampionByStatueOption>(TargetSide::Player).byHealth = false;
  Duel duel(DuelForm::AgainstBot,
            Against(bot, {.mine = {.board = {Cheap(1, 1)}, .health = 30},
                          .enemy = {.board = {gemward::Minion(3, 3)},
                                    .hand = {Cheap(2, 2), gemward::Minion(9, 9).Cost(9).Named("dear")},
                                    .deck = kDearDeck,
                                    .mana = 1}}));
  ExpectItsOwnEnd(PlayBotTurn(duel));
  EXPECT_EQ(duel.enemy().gems().size(), 2);
  EXPECT_EQ(std::ranges::count(duel.enemy().hand(), "dear"), 0);
  EXPECT_EQ(duel.enemy().row().size(), 2);
  EXPECT_EQ(duel.mine().health(), 27);
  EXPECT_EQ(duel.mine().row().size(), 1);

  ScoredRoom idle;
  Duel unaimed(DuelForm::AgainstBot,
               Against(idle, {.mine = {.health = 30}, .enemy = {.board = {gemward::Minion(3, 3)}}}));
  ExpectItsOwnEnd(PlayBotTurn(unaimed));
  EXPECT_EQ(unaimed.mine().health(), 30);
}

// A spell's target comes from its own metadata's preferences before the profile's, and the winner's score is
// what the move is worth: the bolt goes at the player's strongest pawn.
TEST(ScoredBotTest, ItAimsASpellByTheCardsPreferences) {
  ScoredRoom bot;
  bot.profile->addManaFilterByTotalMana.clear();
  auto strongest = std::make_shared<GetHighestAttackOption>();
  strongest->side = TargetSide::Player;
  bot.Describe("bolt").skillTargetPriority.push_back(strongest);
  const Piece bolt =
      Spell(
          "{selectMethod: Choose, targetCount: 1, side: All, target: MinionOnly, action: DealXDmg, "
          "actionInfo: 5}")
          .Named("bolt")
          .Cost(1);
  Duel duel(
      DuelForm::AgainstBot,
      Against(bot, {.mine = {.board = {gemward::Minion(1, 4), gemward::Minion(4, 4), gemward::Minion(2, 4)}},
                    .enemy = {.board = {gemward::Minion(1, 9)}, .hand = {bolt}, .deck = kDearDeck}}));
  ExpectItsOwnEnd(PlayBotTurn(duel));
  EXPECT_EQ(duel.mine().row(), (std::vector<std::string>{"1/4", "2/4"}));
  EXPECT_EQ(duel.enemy().row(), (std::vector<std::string>{"1/9"}));
}

// An evolve card of either kind is played as an evolve onto its pawn, and the host tells the two kinds apart.
TEST(ScoredBotTest, ItEvolvesWithEitherKindOfEvolveCard) {
  const struct {
    const char* card;
    Piece pawn;
  } cases[] = {{"g_12", gemward::Minion(1, 1).Cost(1).Named("small")},
               {"g_19", gemward::Minion(1, 1).Cost(2).Of(CardData::Race::Beast).Named("beast")}};
  for (const auto& [card, pawn] : cases) {
    SCOPED_TRACE(card);
    ScoredRoom bot;
    bot.profile->addManaFilterByTotalMana.clear();
    auto own = std::make_shared<GetRandomTarget>();
    own->side = TargetSide::Bot;
    bot.profile->additionalSkillTargetPriority.push_back(own);
    Duel duel(DuelForm::AgainstBot,
              Against(bot, {.enemy = {.board = {pawn}, .hand = {card}, .deck = kDearDeck, .mana = 3}}));
    ExpectItsOwnEnd(PlayBotTurn(duel));
    EXPECT_EQ(duel.enemy().rowIds(), (std::vector<std::string>{card}));
  }
}

// A move that the host turns down is not chosen again that turn: a minion whose health has gone to nothing in
// the hand looks playable to the bot, but the host will not summon it, so the turn ends by the bot's own
// hand.
TEST(ScoredBotTest, AMoveThatTheHostRefusesIsPassedOverForTheRestOfTheTurn) {
  ScoredRoom bot;
  bot.profile->addManaFilterByTotalMana.clear();
  Duel duel(DuelForm::AgainstBot,
            Against(bot, {.enemy = {.hand = {gemward::Minion(1, 0).Cost(1).Named("spent"), Cheap(1, 1)},
                                    .deck = kDearDeck,
                                    .mana = 1}}));
  ExpectItsOwnEnd(PlayBotTurn(duel));
  EXPECT_EQ(std::ranges::count(duel.enemy().hand(), "spent"), 1);
  EXPECT_EQ(duel.enemy().rowIds(), (std::vector<std::string>{"c11"}));
}

// When the timer ends its turn while it pauses before a move, the move and the decisions after it stop with
// the turn: nothing of them happens in the player's turn, and its next turn plays again.
TEST(ScoredBotTest, ATurnEndedByTheTimerStopsItsMoves) {
  ScoredRoom bot;
  bot.profile->addManaFilterByTotalMana.clear();
  Duel duel(DuelForm::AgainstBot,
            Against(bot, {.enemy = {.hand = {Cheap(1, 1)}, .deck = kDearDeck, .mana = 1}}));
  const float turnSeconds = GameConfigData::Get().totalTime;
  bot.profile->preActionTime.min = turnSeconds + 5;
  duel.mine().EndTurn();
  duel.world().RunUntil([&] { return duel.table().SeatToAct() == Side::Mine; }, "the timer",
                        turnSeconds + 30);
  duel.world().Run(20);
  EXPECT_TRUE(GameSceneMgr::instance->CanAct(Side::Mine));
  EXPECT_TRUE(duel.enemy().row().empty());
  EXPECT_TRUE(duel.world().warnings().empty()) << duel.world().warnings().front();

  bot.profile->preActionTime.min = 0;
  ExpectItsOwnEnd(PlayBotTurn(duel));
  EXPECT_EQ(duel.enemy().rowIds(), (std::vector<std::string>{"c11"}));
}

TEST(ScoredBotConfigTest, ANumberConditionTestsItsBoundsInclusively) {
  using enum NumberCompairOperationMode;
  const struct {
    NumberConditionInt condition;
    std::vector<int> passes;
  } cases[] = {
      {{Between, 2, 4}, {2, 3, 4}}, {{NonBetween, 2, 4}, {1, 2, 4, 5}}, {{SmallerOrEqualTo, 2, 0}, {1, 2}}};
  for (const auto& [condition, passes] : cases) {
    std::vector<int> passed;
    for (int value = 1; value <= 5; ++value) {
      if (condition.IsMeetCondition(value)) passed.push_back(value);
    }
    EXPECT_EQ(passed, passes);
  }
}

}  // namespace
}  // namespace gemward::v2
