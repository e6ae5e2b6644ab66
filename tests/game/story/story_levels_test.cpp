#include <gtest/gtest.h>

#include <iostream>
#include <iterator>
#include <optional>
#include <ranges>
#include <string>

#include "game/ai/bot/bot_play_profile.h"
#include "game/ai/bot/card_metadata.h"
#include "game/board/champion.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/history/turn_data.h"
#include "game/match/hud/battle_infomation_canvas.h"
#include "game/menus/story/story_manager.h"
#include "support/match/random_player.h"
#include "support/match/skilled_player.h"
#include "support/packed_content.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {
namespace {

struct Level {
  const char* stage;
  int level;
};

// In the order in which the map opens them.
constexpr Level kLevels[] = {{"ThornGate", 1}, {"ThornGate", 2}, {"OldOrchard", 1}, {"OldOrchard", 2},
                             {"ReedMaze", 1},  {"ReedMaze", 2},  {"SunkenMill", 1}, {"SunkenMill", 2},
                             {"BoneStair", 1}, {"BoneStair", 2}, {"ShadeHall", 1},  {"ShadeHall", 2}};

// A level's room, played from the start against the computer. Where it ended, and the enemy champion's
// health when the battle began.
struct Played {
  GameSceneMgr::EndGameState result = GameSceneMgr::EndGameState::Draw;
  int enemyHp = 0;
  int turns = 0;
  // The cards that the computer played in the turns watched.
  int plays = 0;
};

// The deck of the offered ones that the player's champion leads.
std::shared_ptr<DeckInfo> SampleDeck(const std::string& deckId) {
  auto deck = std::make_shared<DeckInfo>();
  for (const JsonView offered : JsonView(PackedServerContent())["sample_decks"]["decks"].Items()) {
    if (offered["deckId"].String() != deckId) continue;
    deck->deckId = deckId;
    deck->champId = offered["champId"].String();
    for (const auto& [cardId, copies] : offered["cards"].Entries())
      deck->deckCardsId.insert(deck->deckCardsId.end(), copies.Int(), std::string(cardId));
  }
  if (deck->deckCardsId.empty()) throw HarnessError("no offered deck " + deckId);
  return deck;
}

// Two of each of the first twenty Red cards.
std::shared_ptr<DeckInfo> RedDeck() {
  auto deck = std::make_shared<DeckInfo>();
  deck->deckId = "deck_story";
  deck->champId = "champ_0";
  for (int copy = 0; copy < 2; ++copy) {
    for (int card = 1; card <= 20; ++card) deck->deckCardsId.push_back("r_" + std::to_string(card));
  }
  return deck;
}

// The computer's turns in the match's history, oldest first.
std::vector<const TurnData*> ComputerTurns() {
  std::vector<const TurnData*> turns;
  for (const TurnData& turn : BattleInfomationCanvas::instance->turns()) {
    if (turn.side == Side::Enemy) turns.push_back(&turn);
  }
  return turns;
}

// The cards that the computer played from its hand, rather than made gems of, in its first `turns` turns.
int ComputerPlays(int turns) {
  int plays = 0;
  for (const TurnData* turn : ComputerTurns() | std::views::take(turns)) {
    plays += std::ranges::count_if(turn->turnActionDataList, [](const TurnActionData& action) {
      using enum TurnActionIconType;
      const bool isPlay =
          action.iconType == UseMagicCard || action.iconType == SummonPawn || action.iconType == EvolvePawn;
      return action.side == Side::Enemy && action.isMainAction && isPlay;
    });
  }
  return plays;
}

// `makePlayer(client)` gives what plays the player's side; it has IsAsked, Answer, CanMove and Move. With
// `computerTurns`, the level is left once the computer has had that many turns, or the match has ended.
template <class MakePlayer>
Played PlayLevel(const Level& level, const std::shared_ptr<DeckInfo>& deck, MakePlayer makePlayer,
                 std::optional<int> computerTurns = std::nullopt) {
  World world;
  Client& client = world.AddClient({.launch = false});
  SignInDirectly(client, "Ada");
  GameSaveManager::instance->SaveToDeckInfoList(deck);
  GameSaveManager::instance->playerProfile.currentChoosingDeckID = deck->deckId;

  StoryManager::instance->SetCurrentStory(level.stage, level.level);
  // Levels open one after the other, so this loads the room without the backend's charge.
  StoryManager::instance->StartStoryMode();
  client.WaitForScene(kGameScene);
  world.RunUntil(
      [&] {
        if (client.Shows("DialogueTouch")) client.Tap("DialogueTouch");
        return client.Shows("ConfirmHand");
      },
      "the opening");
  const int enemyHp = GameSceneMgr::instance->champion(Side::Enemy).GetHp();
  client.Tap("ConfirmHand");

  auto player = makePlayer(client);
  const auto isOver = [&] {
    return GameSceneMgr::instance->HasEnded() ||
           (computerTurns && std::ssize(ComputerTurns()) > *computerTurns);
  };
  // Longer than any match of the soak has taken.
  constexpr double kLongestMatchSeconds = 3 * 3600;
  while (!isOver()) {
    if (world.seconds() > kLongestMatchSeconds)
      throw Stall("the level goes on and on\n" + world.DescribeClients());
    if (client.Shows("DialogueTouch")) {
      client.Tap("DialogueTouch");
    } else if (player.IsAsked()) {
      player.Answer();
    } else if (player.CanMove()) {
      player.Move();
    } else {
      world.RunUntil(
          [&] { return isOver() || player.CanMove() || player.IsAsked() || client.Shows("DialogueTouch"); },
          "the computer's turn");
    }
    world.Run(0.3);
  }
  if (computerTurns) return {.plays = ComputerPlays(*computerTurns)};
  return {*GameSceneMgr::instance->finalResult, enemyHp, GameSceneMgr::instance->GetRoundNum()};
}

bool IsWin(const Played& played) { return played.result == GameSceneMgr::EndGameState::Win; }

// Every level's computer plays its deck from the start, whether a script or a profile plays it: against
// random moves, it plays at least three cards (not only gems) in its first six turns. The plays are printed.
TEST(StoryLevelsTest, EveryLevelsComputerPlaysCardsInItsFirstTurns) {
  constexpr int kTurnsWatched = 6;
  constexpr int kLeastPlays = 3;
  for (const Level& level : kLevels) {
    SCOPED_TRACE(fmt::format("{} {}", level.stage, level.level));
    std::string plays;
    for (uint64_t seed = 1; seed <= 4; ++seed) {
      const Played played = PlayLevel(
          level, RedDeck(), [seed](Client& client) { return RandomPlayer(client, seed); }, kTurnsWatched);
      plays += fmt::format(" {}", played.plays);
      EXPECT_GE(played.plays, kLeastPlays) << "seed " << seed;
    }
    std::cout << fmt::format("{} {}: plays in the first {} turns{}\n", level.stage, level.level,
                             kTurnsWatched, plays);
  }
}

constexpr int kLevelsPerRegion = 4;
constexpr int kRegions = std::size(kLevels) / kLevelsPerRegion;

// Each level ends in a result, and a player who makes random legal moves wins less often from region to
// region; the enemy champion has more health from level to level. The rates, with the seeds won, are printed.
TEST(StoryLevelsTest, EveryLevelPlaysToAResultAndTheRegionsGrowHarder) {
  constexpr uint64_t kSeeds = 4;
  int winsInRegion[kRegions] = {};
  int previousHp = 0;
  for (size_t index = 0; index < std::size(kLevels); ++index) {
    const Level& level = kLevels[index];
    SCOPED_TRACE(fmt::format("{} {}", level.stage, level.level));
    int wins = 0;
    std::string seedsWon;
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
      const Played played =
          PlayLevel(level, RedDeck(), [seed](Client& client) { return RandomPlayer(client, seed); });
      EXPECT_TRUE(played.result == GameSceneMgr::EndGameState::Win ||
                  played.result == GameSceneMgr::EndGameState::Lose);
      if (seed == 1) {
        EXPECT_GT(played.enemyHp, previousHp);
        previousHp = played.enemyHp;
      }
      if (IsWin(played)) {
        ++wins;
        seedsWon += fmt::format(" {}", seed);
      }
    }
    winsInRegion[index / kLevelsPerRegion] += wins;
    std::cout << fmt::format("{} {}: {} of {} won (seeds{})\n", level.stage, level.level, wins, kSeeds,
                             seedsWon.empty() ? " none" : seedsWon);
  }
  EXPECT_GT(winsInRegion[0], 0);
  for (int region = 1; region < kRegions; ++region) {
    EXPECT_LT(winsInRegion[region], winsInRegion[region - 1]) << "region " << region;
  }
}

// A player who plays as the computer does, with the Commander's offered deck, wins every level now and then.
// From region to region it wins no more often, and the matches that it wins last longer. The wins and turns
// are printed.
TEST(StoryLevelsTest, APlayerWhoPlaysWellWinsEveryLevelAndNeedsLongerFromRegionToRegion) {
  const Bundle& bundle = *PackedBundles().at("main_scene_asset");
  const auto profile = bundle.LoadData<bot::BotPlayProfile>("CommanderProfile");
  const auto metadata = bundle.LoadData<bot::DeckMetadata>("BotDeckMetadata");
  ASSERT_TRUE(profile && metadata);
  constexpr uint64_t kSeeds = 4;
  int winsInRegion[kRegions] = {};
  int turnsOfWinsInRegion[kRegions] = {};
  for (size_t index = 0; index < std::size(kLevels); ++index) {
    const Level& level = kLevels[index];
    SCOPED_TRACE(fmt::format("{} {}", level.stage, level.level));
    int wins = 0;
    std::string turns;
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
      const Played played = PlayLevel(level, SampleDeck("sample_commander"), [&](Client& client) {
        return SkilledPlayer(client, *profile, metadata, seed);
      });
      EXPECT_TRUE(IsWin(played) || played.result == GameSceneMgr::EndGameState::Lose);
      turns += fmt::format(" {}{}", played.turns, IsWin(played) ? "" : " lost");
      if (!IsWin(played)) continue;
      ++wins;
      turnsOfWinsInRegion[index / kLevelsPerRegion] += played.turns;
    }
    EXPECT_GT(wins, 0);
    winsInRegion[index / kLevelsPerRegion] += wins;
    std::cout << fmt::format("{} {}: {} of {} won, turns{}\n", level.stage, level.level, wins, kSeeds, turns);
  }
  const auto turnsPerWin = [&](int region) {
    return static_cast<double>(turnsOfWinsInRegion[region]) / std::max(winsInRegion[region], 1);
  };
  for (int region = 1; region < kRegions; ++region) {
    EXPECT_LE(winsInRegion[region], winsInRegion[region - 1]) << "region " << region;
    EXPECT_GT(turnsPerWin(region), turnsPerWin(region - 1)) << "region " << region;
  }
  EXPECT_LT(winsInRegion[kRegions - 1], winsInRegion[0]);
}

}  // namespace
}  // namespace gemward
