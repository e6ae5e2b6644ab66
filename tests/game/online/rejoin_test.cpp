#include <gmock/gmock.h>

#include "engine/assets/assets.h"
#include "engine/core/preferences.h"
#include "engine/scene/scenes.h"
#include "game/data/config/battle_mode.h"
#include "game/match/game_scene_mgr.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/online/match/room_launcher.h"
#include "game/online/match/room_properties.h"
#include "game/online/matchmaking/match_rejoin.h"
#include "net/memory_connector.h"
#include "services/rooms/room_client.h"
#include "services/services.h"
#include "support/match/duel.h"
#include "support/match/position_builder.h"
#include "support/match/table.h"
#include "support/sign_in.h"

namespace gemward {
namespace {

using testing::ElementsAre;

// The menu's dialogs of a dropped match, and nothing else of the menu.
MatchRejoin& ShowRejoinDialogs() {
  return *Instantiate<MatchRejoin>(Assets::Get().FindTemplate("matchmaking/Rejoin"));
}

// The seat's app is gone for good and starts again, signed in, in a menu that offers the rejoin.
void RestartInTheMenu(Client& client, const char* name, bool knowsTheFillers = true) {
  client.Kill();
  client.Relaunch();
  SignInDirectly(client, name);
  // The room holds the fillers that the duel opens with, and a rejoin loads no match with unknown cards.
  if (knowsTheFillers) PositionBuilder(Position{}).DefineCards();
  ShowRejoinDialogs();
  RoomLauncher::instance->Connect();
}

void RestartInTheMenu(const Seat& seat, const char* name, bool knowsTheFillers = true) {
  RestartInTheMenu(seat.client(), name, knowsTheFillers);
}

// Only cards of the game's own: an app that starts again knows no made-up ones.
Camp RealCamp(std::vector<Piece> board, std::vector<Piece> hand) {
  return {.board = std::move(board),
          .hand = std::move(hand),
          .deck = std::vector<Piece>(6, "w_26"),
          .gems = std::vector<Piece>(5, "w_1")};
}

// Until the rejoined client has rebuilt its match and stands idle in it.
void WaitForTheRejoin(Client& client) {
  client.world().RunUntil(
      [&] {
        client.Use();
        return GameSceneMgr::instance && GameTurnMgr::instance->isRecovered &&
               !GameSceneMgr::instance->isRejoin && GameSceneMgr::instance->IsIdle();
      },
      "the rejoin");
}

// The seat's app starts again and takes the menu's offer to rejoin; returns once the match is rebuilt.
Client& RejoinFromTheMenu(const Seat& seat, const char* name) {
  RestartInTheMenu(seat, name);
  Client& client = seat.client();
  client.WaitFor("@MainScene/GameRecover_suc");
  client.Tap("@Menu/Yes_Text");
  client.WaitForScene("GameScene");
  WaitForTheRejoin(client);
  return client;
}

TEST(RejoinTest, APlayerWhoseAppClosedRejoinsFromTheMenuAndTheMatchGoesOn) {
  Camp enemy = RealCamp({"w_13"}, {});
  enemy.health = 15;
  Duel duel(DuelForm::Online, {.mine = RealCamp({"w_14"}, {"w_13", "w_1"}), .enemy = enemy});
  duel.mine().Play(0);
  duel.mine().Attack(0, duel.enemy().champion());
  const int64_t startMillis = GameSceneMgr::instance->gameStartMillis();
  // What the match is comes from the snapshot, whatever the room has come to say.
  Services::Get().rooms().SetRoomProperties({{room_key::kMode, static_cast<int>(BattleMode::Ranking)}});
  RejoinFromTheMenu(duel.enemy(), "Bram");
  EXPECT_EQ(GameSceneMgr::instance->battleMode(), BattleMode::Casual);
  EXPECT_EQ(GameSceneMgr::instance->gameStartMillis(), startMillis);
  duel.Settle();
  EXPECT_THAT(duel.mine().row(), ElementsAre("3/4", "2/3"));
  EXPECT_EQ(duel.enemy().health(), 12);

  duel.mine().Play(0);
  duel.mine().EndTurn();
  duel.enemy().EndTurn();
  EXPECT_EQ(duel.table().SeatToAct(), Side::Mine);
}

// Each client logs the snapshot only for a developer, and never with the other player's hidden cards.
TEST(RejoinTest, TheRejoinLogsNoneOfTheOpponentsHiddenCards) {
  Camp bram = RealCamp({"w_13"}, {"w_2"});
  bram.deck = std::vector<Piece>(6, "w_3");
  Duel duel(DuelForm::Online, {.mine = RealCamp({"w_14"}, {"w_13", "w_1"}), .enemy = bram});
  SetLogLevel(LogLevel::Debug);
  std::vector<std::pair<LogLevel, std::string>> lines;
  {
    const LogCapture capture([&](LogLevel level, std::string_view line) {
      EXPECT_NE(level, LogLevel::Error) << line;
      lines.emplace_back(level, line);
    });
    RejoinFromTheMenu(duel.enemy(), "Bram");
  }
  SetLogLevel(LogLevel::Info);
  // The hand entries and decks of each player, as a snapshot writes them.
  const auto holds = [](const std::string& line, const char* text) {
    return line.find(text) != std::string::npos;
  };
  const auto showsMine = [&](const std::string& line) {
    return holds(line, "\"w_1|") || holds(line, "w_26,");
  };
  const auto showsBrams = [&](const std::string& line) {
    return holds(line, "\"w_2|") || holds(line, "w_3,");
  };
  int snapshots = 0;
  for (const auto& [level, line] : lines) {
    if (!showsMine(line) && !showsBrams(line)) continue;
    ++snapshots;
    EXPECT_EQ(level, LogLevel::Debug) << line;
    EXPECT_FALSE(showsMine(line) && showsBrams(line)) << line;
  }
  EXPECT_GT(snapshots, 0);
  duel.Settle();
  EXPECT_EQ(duel.enemy().hand(), std::vector<std::string>{"w_2"});
}

// A flag that goes up again while the rejoined scene fetches or rebuilds lays no second rebuild over the
// first.
TEST(RejoinTest, AReadyFlagRaisedTwiceRebuildsTheRejoinedMatchOnce) {
  Duel duel(DuelForm::Online, {.mine = RealCamp({"w_14"}, {"w_13"}), .enemy = RealCamp({"w_13"}, {})});
  Client& ada = duel.mine().client();
  const std::string adaIsReady = room_key::SnapshotReady(Services::Get().rooms().localPlayer().actorNumber);
  RestartInTheMenu(duel.enemy(), "Bram");
  Client& bram = duel.world().client(1);
  bram.WaitFor("@MainScene/GameRecover_suc");
  bram.Tap("@Menu/Yes_Text");
  duel.world().RunUntil(
      [&] {
        ada.Use();
        return RoomProperties().Get<bool>(adaIsReady) == true;
      },
      "the connected player's flag");
  Services::Get().rooms().SetRoomProperties({{adaIsReady, true}});
  WaitForTheRejoin(bram);
  duel.Settle();
  duel.mine().Play(0);
  EXPECT_THAT(duel.mine().row(), ElementsAre("3/4", "2/3"));
  EXPECT_THAT(duel.enemy().row(), ElementsAre("2/3"));
}

TEST(RejoinTest, AnOpponentWithCardsThisGameDoesNotKnowLoadsNoMatch) {
  Duel duel(DuelForm::Online, {.mine = RealCamp({"w_14"}, {}), .enemy = RealCamp({}, {})});
  RestartInTheMenu(duel.enemy(), "Bram", false);
  Client& bram = duel.world().client(1);
  bram.WaitFor("@MainScene/GameRecover_suc");
  bram.Tap("@Menu/Yes_Text");
  bram.WaitFor("@Menu/BackTitle_text");
  EXPECT_FALSE(RoomLauncher::instance->isInGame);
  EXPECT_FALSE(RoomLauncher::instance->isRejoining);
  EXPECT_NE(Scenes::Get().activeName(), "GameScene");
}

// Until the first turn begins no snapshot holds the match: an app that closes then is not offered it again,
// and one that comes back to it all the same is told at once by the other player, whose match ends too, that
// it never started.
TEST(RejoinTest, AMatchLeftBeforeItsFirstTurnIsNotOfferedAndARejoinToItEndsAtOnce) {
  World world;
  Table table(world, DuelForm::Online);
  table.Open(Table::Plain());
  for (Client* client : table.clients()) client->WaitFor("ConfirmHand");
  table.ClientOf(Side::Mine).Tap("ConfirmHand");
  Client& bram = table.ClientOf(Side::Enemy);
  bram.Tap("ConfirmHand");
  ASSERT_EQ(GameSceneMgr::instance->GetRoundNum(), 0);
  const std::string room = Services::Get().rooms().room()->name;
  RestartInTheMenu(bram, "Bram");
  world.Run(5);
  EXPECT_FALSE(bram.Shows("@MainScene/GameRecover_suc"));
  EXPECT_EQ(Preferences::Get().GetString(kLastRoomPreference), "");

  bram.Kill();
  bram.Relaunch();
  SignInDirectly(bram, "Bram");
  Preferences::Get().SetString(kLastRoomPreference, room);
  ShowRejoinDialogs();
  RoomLauncher::instance->Connect();
  bram.WaitFor("@MainScene/GameRecover_suc");
  bram.Tap("@Menu/Yes_Text");
  bram.WaitForScene("GameScene");
  const double loaded = world.seconds();
  bram.WaitFor("@GameScene/GameCantStart_text");
  EXPECT_LT(world.seconds() - loaded, 5);
  EXPECT_TRUE(GameSceneMgr::instance->HasEnded());
  Client& ada = table.ClientOf(Side::Mine);
  ada.WaitFor("@GameScene/GameCantStart_text");
  EXPECT_TRUE(GameSceneMgr::instance->HasEnded());
}

TEST(RejoinTest, ARoomThatIsGoneIsNotOfferedAndIsForgotten) {
  Duel duel(DuelForm::Online, {});
  duel.enemy().client();
  Preferences::Get().SetString(kLastRoomPreference, "no-such-room");
  Client& bram = duel.world().client(1);
  bram.Kill();
  bram.Relaunch();
  SignInDirectly(bram, "Bram");
  EXPECT_EQ(Preferences::Get().GetString(kLastRoomPreference), "no-such-room");
  ShowRejoinDialogs();
  RoomLauncher::instance->Connect();
  bram.WaitFor("@MainScene/GameRecover_fail");
  EXPECT_FALSE(bram.Shows("@MainScene/GameRecover_suc"));
  EXPECT_EQ(Preferences::Get().GetString(kLastRoomPreference), "");
  // The menu asked for its own room alone, and was not sent the duel's.
  EXPECT_THAT(Services::Get().rooms().roomList(), testing::IsEmpty());
}

// The menu's reconnect leaves the launcher rejoining the next room it joins; a declined offer ends that, and
// a reconnect while connected starts none.
TEST(RejoinTest, AReconnectFromTheMenuLeavesNoRejoinPendingOnceTheOfferIsDeclined) {
  Duel duel(DuelForm::Online, {});
  Client& bram = duel.world().client(1);
  bram.Kill();
  bram.Relaunch();
  SignInDirectly(bram, "Bram");
  MatchRejoin& rejoin = ShowRejoinDialogs();
  rejoin.ReconnectOnClick();
  EXPECT_TRUE(RoomLauncher::instance->isRejoining);
  bram.WaitFor("@MainScene/GameRecover_suc");
  bram.Tap("@Menu/No_Text");
  bram.WaitUntilGone("@MainScene/GameRecover_suc");
  EXPECT_FALSE(RoomLauncher::instance->isRejoining);
  EXPECT_FALSE(rejoin.GetIsRejoinProcessing());
  EXPECT_EQ(Preferences::Get().GetString(kLastRoomPreference), "");
  EXPECT_FALSE(bram.Shows("@MainScene/GameRecover_fail"));

  ASSERT_TRUE(Services::Get().rooms().isConnected());
  rejoin.ReconnectOnClick();
  EXPECT_FALSE(RoomLauncher::instance->isRejoining);
}

// A rejoin asked for while the connection is still coming back is refused at once, and leaves no rejoin
// under way for the next room that the player joins.
TEST(RejoinTest, ARejoinAskedForBeforeTheConnectionIsBackEndsWithTheNotice) {
  Duel duel(DuelForm::Online, {});
  RestartInTheMenu(duel.enemy(), "Bram");
  Client& bram = duel.world().client(1);
  bram.WaitFor("@MainScene/GameRecover_suc");
  bram.connection().Drop(net::Endpoint::Rooms);
  bram.WaitFor("@Menu/ConfirmNetwork_Text");
  bram.connection().SetDelay(std::chrono::seconds(2));
  bram.Tap("ConnectionLost/OK");
  bram.Tap("@Menu/Yes_Text");
  ASSERT_FALSE(Services::Get().rooms().isConnected());
  bram.WaitFor("@MainScene/GameRecover_fail");
  // The wait that the yes opened is over, however soon the refusal came.
  bram.WaitUntilGone("@MainScene/Rejoining_Text");
  EXPECT_FALSE(RoomLauncher::instance->isRejoining);
  EXPECT_EQ(Preferences::Get().GetString(kLastRoomPreference), "");
}

// Any refusal ends the rejoin, here one of a room that keeps no place for this player.
TEST(RejoinTest, ARoomThatTakesThePlayerNoMoreEndsTheRejoinWithTheNotice) {
  Duel duel(DuelForm::Online, {});
  duel.mine().client();
  const std::string room = Services::Get().rooms().room()->name;
  Client& carl = duel.world().AddClient({.launch = false});
  SignInDirectly(carl, "Carl");
  Preferences::Get().SetString(kLastRoomPreference, room);
  ShowRejoinDialogs();
  RoomLauncher::instance->Connect();
  carl.WaitFor("@MainScene/GameRecover_suc");
  carl.Tap("@Menu/Yes_Text");
  carl.WaitFor("@MainScene/GameRecover_fail");
  EXPECT_FALSE(RoomLauncher::instance->isRejoining);
  EXPECT_EQ(Preferences::Get().GetString(kLastRoomPreference), "");
  EXPECT_FALSE(Services::Get().rooms().isInRoom());
}

}  // namespace
}  // namespace gemward
