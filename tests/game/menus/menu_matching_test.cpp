#include <gmock/gmock.h>

#include <string>
#include <tuple>

#include "engine/core/preferences.h"
#include "engine/scene/scenes.h"
#include "game/data/common.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/profile/player_profile.h"
#include "game/data/scenes/scene_loader.h"
#include "game/match/game_scene_mgr.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/match/game_room_manager.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/online/match/room_launcher.h"
#include "game/online/match/room_properties.h"
#include "game/online/matchmaking/match_search.h"
#include "net/memory_connector.h"
#include "services/rooms/room_client.h"
#include "services/services.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {
namespace {

using GameMode = GameRoomManager::GameMode;

// Waits until both matches stand idle at their swap, and confirms both starting hands.
void ConfirmBothHands(World& world, Client& ann, Client& bram) {
  world.RunUntil(
      [&] {
        for (Client* client : {&ann, &bram}) {
          client->Use();
          if (!GameSceneMgr::instance || !GameSceneMgr::instance->IsIdle()) return false;
        }
        return true;
      },
      "both matches under way");
  for (Client* client : {&ann, &bram}) client->Tap(client->WaitFor("ConfirmHand"));
}

// From the first turn on a match can be rebuilt, and so is offered again to a game that is killed.
void WaitForTheFirstTurn(World& world, Client& client) {
  world.RunUntil(
      [&] {
        client.Use();
        return GameSceneMgr::instance->roundNum >= 1;
      },
      "the first turn");
}

// The game is killed, started again and told yes when the menu offers the match back.
void KillAndTakeTheMatchBack(Client& client, const std::string& name) {
  client.Kill();
  client.Relaunch();
  EnterMainMenu(client, name);
  client.WaitFor("@MainScene/GameRecover_suc");
  client.Tap("@Menu/Yes_Text");
}

class MenuMatchingTest : public testing::Test {
 protected:
  World world;
  Client& ann = world.AddClient({.launch = false});
  Client& bram = world.AddClient({.launch = false});
};

struct Meeting {
  const char* cell;
  GameMode mode;
};

class MenuMeetingTest : public MenuMatchingTest, public testing::WithParamInterface<Meeting> {};

TEST_P(MenuMeetingTest, TwoPlayersWhoPressBattleInTheSameModeMeetAndPlay) {
  const auto [cell, mode] = GetParam();
  EnterMainMenu(ann, "Ann");
  EnterMainMenu(bram, "Bram");
  const PlayerProfile annBefore = GameSaveManager::instance->playerProfile;
  bram.Use();
  const PlayerProfile bramBefore = GameSaveManager::instance->playerProfile;
  PressBattle(ann, cell);
  PressBattle(bram, cell);
  ann.WaitForScene(kGameScene);
  bram.WaitForScene(kGameScene);
  std::string annChampion;
  for (Client* client : {&ann, &bram}) {
    client->Use();
    const GameRoomManager& room = *GameRoomManager::instance;
    EXPECT_FALSE(room.isSingle);
    EXPECT_EQ(room.roomGameMode, mode);
    EXPECT_EQ(room.roomName, Services::Get().rooms().room()->name);
    EXPECT_EQ(room.myPlayerData.playerID, Services::Get().rooms().localPlayer().actorNumber);
    EXPECT_NE(room.opponentPlayerData.playerID, room.myPlayerData.playerID);
    EXPECT_FALSE(room.opponentPlayerData.deckCardIdArray.empty());
    if (client == &ann)
      annChampion = room.myPlayerData.champID;
    else
      EXPECT_EQ(room.opponentPlayerData.champID, annChampion);
  }
  ConfirmBothHands(world, ann, bram);
  world.RunUntil(
      [&] {
        ann.Use();
        return TurnExtension::GetTurnStart(1) != 0 && GameSceneMgr::instance->IsIdle();
      },
      "the first turn");

  // One of them drops out, starts again and is offered the match, which comes back in its own mode.
  KillAndTakeTheMatchBack(bram, "Bram");
  // Back in the room, the menu shows the match found, as for a new one, without its header.
  bram.WaitFor("@MainScene/Matched_Text");
  EXPECT_FALSE(bram.Shows("Profile/Name"));
  bram.WaitForScene(kGameScene);
  EXPECT_EQ(GameRoomManager::instance->roomGameMode, mode);
  EXPECT_EQ(GameRoomManager::instance->opponentPlayerData.champID, annChampion);
  world.RunUntil([] { return GameSceneMgr::instance && GameSceneMgr::instance->IsIdle(); },
                 "the rejoined match");

  // Ann signs in elsewhere, which concedes; each is paid once, as the backend keeps it.
  ann.Use();
  (*GameSparksManager::OnMultiLoginDetected)();
  for (Client* client : {&ann, &bram})
    world.RunUntil(
        [client] {
          client->Use();
          return GameSceneMgr::instance->finalResult.has_value();
        },
        "the result");
  EXPECT_EQ(GameSceneMgr::instance->finalResult, GameSceneMgr::EndGameState::Win);
  world.Run(5);
  for (const auto& [client, before, won] :
       {std::tuple{&ann, &annBefore, false}, std::tuple{&bram, &bramBefore, true}}) {
    client->Kill();
    client->Relaunch();
    SignInDirectly(*client, client == &ann ? "Ann" : "Bram");
    const PlayerProfile& after = GameSaveManager::instance->playerProfile;
    EXPECT_EQ(after.battleCount, before->battleCount + 1);
    EXPECT_EQ(after.winCount, before->winCount + (won ? 1 : 0));
    if (mode == GameMode::Rank) EXPECT_EQ(after.playerRankScore > before->playerRankScore, won);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, MenuMeetingTest,
                         testing::Values(Meeting{"Casual", GameMode::Casual},
                                         Meeting{"Ranked", GameMode::Rank}));

// The first turn is stamped in the room by the first player's client once its banner has been shown.
TEST_F(MenuMatchingTest, AFirstPlayerDroppedBeforeStampingTheFirstTurnRejoinsIntoThatTurn) {
  EnterMainMenu(ann, "Ann");
  EnterMainMenu(bram, "Bram");
  PressBattle(ann, "Casual");
  PressBattle(bram, "Casual");
  for (Client* client : {&ann, &bram}) client->WaitForScene(kGameScene);
  ConfirmBothHands(world, ann, bram);
  ann.Use();
  const bool annFirst = GameSceneMgr::instance->isPlayerPlayFirst;
  Client& first = annFirst ? ann : bram;
  Client& second = annFirst ? bram : ann;
  world.RunUntil(
      [&] {
        first.Use();
        return GameSceneMgr::instance->roundNum == 1;
      },
      "the first turn's banner");
  ASSERT_EQ(TurnExtension::GetTurnStart(1), 0);

  KillAndTakeTheMatchBack(first, annFirst ? "Ann" : "Bram");
  first.WaitForScene(kGameScene);
  world.RunUntil(
      [&] {
        for (Client* client : {&first, &second}) {
          client->Use();
          if (!GameTurnMgr::instance->isRecovered || GameSceneMgr::instance->isRejoin ||
              !GameSceneMgr::instance->IsIdle())
            return false;
        }
        return true;
      },
      "the rejoin");
  for (Client* client : {&first, &second}) {
    client->Use();
    EXPECT_EQ(GameSceneMgr::instance->roundNum, 1);
    EXPECT_EQ(GameSceneMgr::instance->IsMyTurn(), client == &first);
  }
  first.Tap("EndTurnButton");
  world.RunUntil(
      [&] {
        second.Use();
        return GameSceneMgr::instance->roundNum == 2 && GameSceneMgr::instance->IsMyTurn();
      },
      "the second player's turn");
}

// The launcher knows a match is over once its room has been left, so the player who waits in the room of the
// next search is told when the opponent comes.
TEST_F(MenuMatchingTest, TwoPlayersWhoHaveFinishedAMatchMeetAgainFromTheMenu) {
  EnterMainMenu(ann, "Ann");
  EnterMainMenu(bram, "Bram");
  PressBattle(ann, "Casual");
  PressBattle(bram, "Casual");
  ConfirmBothHands(world, ann, bram);
  ann.Use();
  GameSceneMgr::instance->ApplyConceal(true);
  for (Client* client : {&ann, &bram}) {
    LeaveBattleResult(*client);
    client->WaitForScene(kMainScene);
    world.RunUntil(
        [] { return MainSceneMgr::instance->isSceneAssetReady && !SceneLoader::instance->isLoading(); },
        "the main menu");
    EXPECT_FALSE(RoomLauncher::instance->isInGame);
    EXPECT_FALSE(RoomLauncher::instance->isRejoining);
  }

  PressBattle(ann, "Casual");
  ann.WaitFor("Cancel");
  world.Run(2);
  PressBattle(bram, "Casual");
  for (Client* client : {&ann, &bram}) client->WaitForScene(kGameScene);
  ann.Use();
  const std::string annRoom = GameRoomManager::instance->roomName;
  bram.Use();
  EXPECT_EQ(GameRoomManager::instance->roomName, annRoom);
}

// The room may be lost while the menu shows the rejoined match found: then no match is loaded.
TEST_F(MenuMatchingTest, ARejoinThatLosesItsRoomBeforeTheLoadLoadsNothing) {
  EnterMainMenu(ann, "Ann");
  EnterMainMenu(bram, "Bram");
  PressBattle(ann, "Casual");
  PressBattle(bram, "Casual");
  ConfirmBothHands(world, ann, bram);
  WaitForTheFirstTurn(world, bram);
  KillAndTakeTheMatchBack(bram, "Bram");
  bram.WaitFor("@MainScene/Matched_Text");
  bram.connection().Drop(net::Endpoint::Rooms);
  bram.WaitFor("@Menu/BackTitle_text");
  EXPECT_FALSE(RoomLauncher::instance->isRejoining);
  EXPECT_FALSE(RoomLauncher::instance->isInGame);
  world.Run(3);
  EXPECT_NE(Scenes::Get().activeName(), kGameScene);
}

// While the rejoin is offered the overlay dims the menu without its text; declined, it goes and the menu
// searches as before.
TEST_F(MenuMatchingTest, ADeclinedRejoinGivesTheMenuBackForASearch) {
  EnterMainMenu(ann, "Ann");
  EnterMainMenu(bram, "Bram");
  PressBattle(ann, "Casual");
  PressBattle(bram, "Casual");
  ConfirmBothHands(world, ann, bram);
  WaitForTheFirstTurn(world, bram);
  bram.Kill();
  bram.Relaunch();
  EnterMainMenu(bram, "Bram");
  bram.WaitFor("@MainScene/GameRecover_suc");
  EXPECT_TRUE(bram.Shows("MatchSearchingObject_2/Dim"));
  EXPECT_FALSE(bram.Shows("MatchSearchingObject_2/Panel"));
  bram.Tap("@Menu/No_Text");
  bram.WaitUntilGone("MatchSearchingObject_2/Dim");
  EXPECT_EQ(Preferences::Get().GetString(kLastRoomPreference), "");
  EXPECT_FALSE(RoomLauncher::instance->isRejoining);
  world.RunUntil([] { return !MainSceneMgr::instance->isOpenedGate; }, "the menu");

  PressBattle(bram, "Casual");
  bram.WaitFor("@MainScene/Searching_Text");
  world.RunUntil([] { return MatchSearch::instance->isSearching() && Services::Get().rooms().isInRoom(); },
                 "the search");
  EXPECT_FALSE(RoomLauncher::instance->isRejoining);
}

TEST_F(MenuMatchingTest, AcceptingTheComputerOpponentStartsAComputerMatchInTheSearchedMode) {
  EnterMainMenu(ann, "Ann");
  PressBattle(ann, "Casual");
  ann.WaitFor("@MainScene/RequestBotBattle");
  ann.Tap("@Menu/Yes_Text");
  ann.WaitFor("@MainScene/Matched_Text");
  ann.WaitForScene(kGameScene);
  const GameRoomManager& room = *GameRoomManager::instance;
  EXPECT_TRUE(room.isSingle);
  EXPECT_EQ(room.roomGameMode, GameMode::Casual);
  EXPECT_EQ(room.myPlayerData.playerID, GameRoomManager::kOfflinePlayerId);
  EXPECT_FALSE(room.myPlayerData.deckCardIdArray.empty());
  EXPECT_NE(room.opponentPlayerData.playerID, GameRoomManager::kOfflinePlayerId);
  EXPECT_THAT(room.roomName, testing::StartsWith("SinglePlay_"));
  EXPECT_FALSE(Services::Get().rooms().isInRoom());
}

// A search whose wait has paid a match against the computer already, as another device's search that
// overlapped it would have, starts no other: the match is called off with a notice at once, rather than
// asked for again until the start's time is up.
TEST_F(MenuMatchingTest, AComputerMatchOfASearchThatHasBeenPaidForIsCalledOff) {
  EnterMainMenu(ann, "Ann");
  PressBattle(ann, "Casual");
  ann.WaitFor("@MainScene/RequestBotBattle");
  std::optional<bool> isSpent;
  GameSparksManager& backend = *GameSparksManager::instance;
  backend.UpdatePlayerBeforeBattle(BattleMode::Casual, "champ_0", "Red", "champ_1", "Violet", 0, "Bot",
                                   "SinglePlay_elsewhere", Services::Get().rooms().receipt(),
                                   {&backend, [&isSpent](bool success, JsonView) { isSpent = success; }});
  world.RunUntil([&isSpent] { return isSpent.has_value(); }, "the other start");
  ASSERT_TRUE(*isSpent);

  const double accepted = world.seconds();
  ann.Tap("@Menu/Yes_Text");
  ann.WaitForScene(kGameScene);
  ann.WaitFor("@GameScene/GameCantStart_text");
  // Well before the start's own limit of 20 seconds from the load.
  EXPECT_LT(world.seconds() - accepted, 15);
  ann.Tap("@Menu/OK_Text");
  ann.WaitForScene(kMainScene);
}

TEST_F(MenuMatchingTest, ACancelledSearchGivesTheMenuBackAndASecondPressSearchesAgain) {
  EnterMainMenu(ann, "Ann");
  PressBattle(ann, "Casual");
  ann.WaitFor("Cancel");
  world.Run(1);
  ann.Tap("Cancel");
  world.RunUntil([] { return !MainSceneMgr::instance->isOpenedGate; }, "the wind-down");
  EXPECT_EQ(MainSceneMgr::instance->matchingState, 0);
  EXPECT_FALSE(MatchSearch::instance->isSearching());
  world.Run(1);
  EXPECT_FALSE(Services::Get().rooms().isInRoom());

  ann.Tap("PlayButton");
  EXPECT_TRUE(MainSceneMgr::instance->isOpenedGate);
  world.RunUntil([] { return MatchSearch::instance->isSearching() && Services::Get().rooms().isInRoom(); },
                 "the second search");
}

// A season that ends while a ranked search runs calls the search off, though the deck picker hides the ranked
// cell's countdown; the server has carried the score into the new season. So it does when the computer is on
// offer then: the offer goes with the search. The new season is open, so the picker stays on ranked, and
// every countdown, the picker's, the ranked cell's and the season track's, counts to the new season's end.
// The parameter is when the season ends, in seconds from the world's start: the search begins some 7 s in,
// and the offer comes a minute later.
class SeasonEndTest : public MenuMatchingTest, public testing::WithParamInterface<int> {};

TEST_P(SeasonEndTest, ASeasonThatEndsDuringARankedSearchCallsItOff) {
  constexpr int64_t kSeasonSeconds = 91 * 24 * 3600;
  const int64_t end = world.unixMillis() / 1000 + GetParam();
  const bool isOfferUp = GetParam() > 60;
  world.backend().Configure("/ranks/seasons/firstStart", end - kSeasonSeconds);
  EnterMainMenu(ann, "Ann");
  world.backend().EditAccount(GameSparksManager::instance->userId(),
                              [](server::Account& account) { account.rankScore = 300; });
  PressBattle(ann, "Ranked");
  ann.WaitFor("Cancel");
  world.Run(1);
  ASSERT_TRUE(MatchSearch::instance->isSearching());
  if (isOfferUp) ann.WaitFor("@MainScene/RequestBotBattle");
  ASSERT_LT(Common::GetCurrentTimestamp(), end);
  MainSceneMgr& menu = *MainSceneMgr::instance;
  world.RunUntil([] { return !MatchSearch::instance->isSearching(); }, "the search called off");
  EXPECT_GE(Common::GetCurrentTimestamp(), end);
  ann.WaitFor("@MainScene/RankSeasonEnd_Text");
  world.RunUntil([] { return !MainSceneMgr::instance->isOpenedGate; }, "the wind-down");
  EXPECT_FALSE(ann.Shows("@MainScene/RequestBotBattle"));
  EXPECT_EQ(menu.battleMode, BattleMode::Ranking);
  EXPECT_TRUE(menu.modeIsOn);
  EXPECT_TRUE(ann.Shows("DeckSelection"));
  EXPECT_EQ(GameSaveManager::instance->rankSeasonData->startTimestamp, end);
  const server::Account account = world.backend().AccountOf(GameSparksManager::instance->userId());
  EXPECT_EQ(account.season, 2);
  EXPECT_EQ(account.rankScore, 150);
  world.Run(5);
  EXPECT_FALSE(Services::Get().rooms().isInRoom());
  EXPECT_EQ(Scenes::Get().activeName(), kMainScene);

  const int64_t newEnd = GameSaveManager::instance->rankSeasonData->expireTimestamp;
  ASSERT_GT(newEnd, end);
  EXPECT_EQ(ann.TextOf("SeasonLabel"), Common::GetAfterRemainTimeText(newEnd, true));
  for (const char* notice : {"@MainScene/RankSeasonEnd_Text", "@MainScene/RankSeasonStart_Text"}) {
    ann.WaitFor(notice);
    ann.Tap("@Menu/OK_Text");
    ann.WaitUntilGone(notice);
  }
  ann.Back();
  ann.WaitFor("Ranked/Time");
  world.Run(1.1);
  EXPECT_EQ(ann.TextOf("Ranked/Time"), Common::GetAfterRemainTimeText(newEnd, true));
  EXPECT_EQ(ann.TextOf("SeasonTrack/Timer"), Common::GetAfterRemainTimeText(newEnd, true));
}

INSTANTIATE_TEST_SUITE_P(BeforeAndDuringTheComputersOffer, SeasonEndTest, testing::Values(40, 80));

// The back key calls a running search off as the cancel button does; pressed again while the search winds
// down, it leaves the deck selection open.
TEST_F(MenuMatchingTest, TheBackKeyCallsOffASearchAndThenWaitsForTheWindDown) {
  EnterMainMenu(ann, "Ann");
  PressBattle(ann, "Casual");
  ann.WaitFor("Cancel");
  world.Run(1);
  ASSERT_TRUE(MatchSearch::instance->isSearching());
  ann.Back();
  EXPECT_FALSE(MatchSearch::instance->isSearching());
  ann.Back();
  world.RunUntil([] { return !MainSceneMgr::instance->isOpenedGate; }, "the wind-down");
  EXPECT_EQ(MainSceneMgr::instance->matchingState, 0);
  EXPECT_TRUE(MainSceneMgr::instance->modeIsOn);
  EXPECT_TRUE(ann.Shows("DeckSelection"));
  world.Run(1);
  EXPECT_FALSE(Services::Get().rooms().isInRoom());
}

}  // namespace
}  // namespace gemward
