#include <gtest/gtest.h>

#include <iostream>
#include <iterator>
#include <string>

#include "game/board/champion.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/match/game_scene_mgr.h"
#include "game/menus/story/story_manager.h"
#include "support/match/random_player.h"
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

// A level's room, played from the start by random legal input against the computer. Where it ended, and the
// enemy champion's health when the battle began.
struct Played {
  GameSceneMgr::EndGameState result;
  int enemyHp;
};

Played PlayLevel(const Level& level, uint64_t seed) {
  World world;
  Client& client = world.AddClient({.launch = false});
  SignInDirectly(client, "Ada");
  const auto deck = std::make_shared<DeckInfo>();
  deck->deckId = "deck_story";
  deck->champId = "champ_0";
  for (int copy = 0; copy < 2; ++copy) {
    for (int card = 1; card <= 20; ++card) deck->deckCardsId.push_back("r_" + std::to_string(card));
  }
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

  RandomPlayer player(client, seed);
  const auto isOver = [&] { return GameSceneMgr::instance->HasEnded(); };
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
  return {*GameSceneMgr::instance->finalResult, enemyHp};
}

// Each level ends in a result, and a player who makes random legal moves wins less often from region to
// region; the enemy champion has more health from level to level. The rates, with the seeds won, are printed.
TEST(StoryLevelsTest, EveryLevelPlaysToAResultAndTheRegionsGrowHarder) {
  constexpr int kLevelsPerRegion = 4;
  constexpr uint64_t kSeeds = 4;
  constexpr int kRegions = std::size(kLevels) / kLevelsPerRegion;
  int winsInRegion[kRegions] = {};
  int previousHp = 0;
  for (size_t index = 0; index < std::size(kLevels); ++index) {
    const Level& level = kLevels[index];
    SCOPED_TRACE(fmt::format("{} {}", level.stage, level.level));
    int wins = 0;
    std::string seedsWon;
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
      const Played played = PlayLevel(level, seed);
      EXPECT_TRUE(played.result == GameSceneMgr::EndGameState::Win ||
                  played.result == GameSceneMgr::EndGameState::Lose);
      if (seed == 1) {
        EXPECT_GT(played.enemyHp, previousHp);
        previousHp = played.enemyHp;
      }
      if (played.result == GameSceneMgr::EndGameState::Win) {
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

}  // namespace
}  // namespace gemward
