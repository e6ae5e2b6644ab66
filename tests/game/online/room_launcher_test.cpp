/*
 * Drives the launchers of one or two clients through connecting, searching and rejoining, and
 * checks the room each ends up in and the callbacks that fire. InLobby connects the clients and
 * hangs counters on two launcher callbacks; the tests then start a search or a rejoin, run the
 * world and read the counters. The launcher, preferences and services are reached through globals
 * that answer for the client last put in use, so a client has to be selected before they are
 * touched.
 */
#include <gmock/gmock.h>

#include "engine/core/preferences.h"
#include "game/data/profile/game_save_manager.h"
#include "game/online/match/room_launcher.h"
#include "game/online/match/room_properties.h"
#include "services/rooms/room_client.h"
#include "services/services.h"
#include "support/match/table.h"

namespace gemward {
namespace {

using testing::ElementsAre;

// A player who has connected through the launcher and waits in the match lobby.
struct Searcher {
  Client* client;
  int matchesFound = 0;
  int failedRejoins = 0;

  // The comma puts this client in use before instance is read, so the result is its own launcher
  // whichever client was in use before. The client stays in use afterwards.
  RoomLauncher& launcher() const { return client->Use(), *RoomLauncher::instance; }
  RoomClient& rooms() const { return client->Use(), Services::Get().rooms(); }
};

std::vector<Searcher> InLobby(World& world, Table& table, const std::vector<int>& groups) {
  std::vector<Searcher> searchers;
  for (size_t i = 0; i < groups.size(); ++i) {
    Searcher& searcher = searchers.emplace_back(Searcher{table.clients().at(i)});
    searcher.client->Use();
    GameSaveManager::instance->playerProfile.playerGroup = groups[i];
    RoomLauncher::GetOrCreate().Connect();
  }
  for (Searcher& searcher : searchers) {
    world.RunUntil([&] { return searcher.launcher().currentLobby == RoomLauncher::kMatchLobby; },
                   "the lobby");
    // The callbacks hold a pointer into the vector, so it must not grow from here on. Returning it
    // leaves the elements where they are.
    Searcher* const self = &searcher;
    const Ref<Object> owner(&searcher.launcher());
    RoomLauncher::OnMatchFound->Set(owner, [self] { ++self->matchesFound; });
    RoomLauncher::OnRejoinRoomFailed->Set(owner, [self] { ++self->failedRejoins; });
  }
  return searchers;
}

TEST(RoomLauncherTest, EachSearchAsksForTheRoomsThatSuitIt) {
  EXPECT_EQ(RoomLauncher::RoomFilter(BattleMode::Casual, 3, 1200, 100, 0, 0),
            "C0 = 0 AND (C1 = 0 OR C1 != 3)");
  // A rating of 1200 with a spread of 100 gives 1100 to 1300. The rating takes C1 here, so the
  // group moves to C2.
  EXPECT_EQ(RoomLauncher::RoomFilter(BattleMode::Ranking, 3, 1200, 100, 0, 0),
            "C0 = 1 AND (C2 = 0 OR C2 != 3) AND C1 BETWEEN 1100 AND 1300");
  EXPECT_EQ(RoomLauncher::RoomFilter(BattleMode::FriendMatch, 0, 0, 0, 12, 34),
            "C0 = 2 AND C1 = 12 AND C2 = 34");
  EXPECT_EQ(RoomLauncher::RoomFilter(BattleMode::Training, 3, 1200, 100, 0, 0), "");
}

TEST(RoomLauncherTest, TheSecondSearcherJoinsTheRoomThatTheFirstMadeAndBothHearOfTheMatch) {
  World world;
  Table table(world, DuelForm::Online);
  // The first room carries C1 = 0, which the group 3 filter accepts. Each search waits for its
  // room before the next starts, so the second finds the first's.
  std::vector<Searcher> searchers = InLobby(world, table, {0, 3});
  for (Searcher& searcher : searchers) {
    searcher.launcher().JoinRandomRoom(BattleMode::Casual, 0, 0, 0);
    world.RunUntil([&] { return searcher.rooms().isInRoom(); }, "a room");
  }
  world.Run(1);
  for (const Searcher& searcher : searchers) {
    EXPECT_EQ(searcher.matchesFound, 1);
    EXPECT_EQ(searcher.rooms().room()->playerCount(), 2);
  }
  EXPECT_EQ(searchers[0].rooms().room()->properties.Get<int32_t>("C0"), 0);
  EXPECT_EQ(searchers[0].rooms().room()->properties.Get<int32_t>("C1"), 0);
}

TEST(RoomLauncherTest, PlayersOfOneGroupDoNotMeetInCasualPlay) {
  World world;
  Table table(world, DuelForm::Online);
  // The first room carries C1 = 3, which fails both halves of "C1 = 0 OR C1 != 3", so the second
  // searcher ends up alone in another room.
  std::vector<Searcher> searchers = InLobby(world, table, {3, 3});
  for (Searcher& searcher : searchers) {
    searcher.launcher().JoinRandomRoom(BattleMode::Casual, 0, 0, 0);
    world.RunUntil([&] { return searcher.rooms().isInRoom(); }, "a room");
  }
  world.Run(1);
  for (const Searcher& searcher : searchers) {
    EXPECT_EQ(searcher.matchesFound, 0);
    EXPECT_EQ(searcher.rooms().room()->playerCount(), 1);
  }
}

TEST(RoomLauncherTest, ARejoinOfARoomThatIsGoneIsReportedOnceAndEndsTheRejoin) {
  World world;
  Table table(world, DuelForm::Online);
  std::vector<Searcher> searchers = InLobby(world, table, {0});
  Searcher& searcher = searchers[0];
  searcher.client->Use();
  Preferences::Get().SetString(kLastRoomPreference, "long-gone");
  searcher.launcher().RejoinLastRoom();
  // A fixed span, not a wait for the first report, so that a second report would be counted too.
  world.Run(2);
  EXPECT_EQ(searcher.failedRejoins, 1);
  EXPECT_FALSE(searcher.launcher().isRejoining);
  EXPECT_FALSE(searcher.rooms().isInRoom());
}

TEST(RoomLauncherTest, ASecondLauncherGivesWayToTheFirst) {
  World world;
  Table table(world, DuelForm::Online);
  table.clients().front()->Use();
  RoomLauncher& first = RoomLauncher::GetOrCreate();
  first.isRejoining = true;
  Node::Create("Another").Add<RoomLauncher>();
  world.Run(0.1);
  EXPECT_EQ(RoomLauncher::instance.get(), &first);
  EXPECT_TRUE(RoomLauncher::instance->isRejoining);
}

}  // namespace
}  // namespace gemward
