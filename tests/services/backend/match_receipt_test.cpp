// A match is paid only on the rooms' word that the player sat in its room, in its mode and against the
// opponent that its start names: players of the real backend and room service on the in-memory network.

#include <SQLiteCpp/Database.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>

#include "base/log.h"
#include "net/backend_protocol.h"
#include "net/ticket.h"
#include "server/backend/small_content.h"
#include "server/memory_network.h"
#include "services/backend/backend_client.h"
#include "services/rooms/room_client.h"

namespace gemward {
namespace {

using namespace std::chrono_literals;

constexpr int kCasual = 1, kRanked = 2;
constexpr int kLost = 0, kWon = 1;
// What the small content's hosted server makes a search wait before it offers the computer.
constexpr net::Duration kWaitForComputer = 60s;

class MatchReceiptTest : public testing::Test {
 protected:
  struct Player {
    Player(net::MemoryConnector& wire, const Path& loginFile)
        : backend(wire, loginFile), rooms(wire, [this] { return backend.roomTicket(); }) {}

    BackendClient backend;
    RoomClient rooms;
    int id = 0;
  };

  void Pass(net::Duration time = 500ms, net::Duration frame = 20ms) {
    for (const net::Time end = network.now() + time; network.now() < end;) {
      network.Advance(network.now() + frame);
      for (Player& player : players) {
        player.backend.Poll(network.now());
        player.rooms.Poll(network.now());
      }
    }
  }

  BackendReply Ask(Player& player, std::string_view op, JsonObject body) {
    std::optional<BackendReply> answer;
    player.backend.Send(op, std::move(body), [&](const BackendReply& reply) { answer = reply; });
    for (int frames = 0; !answer && frames < 100; ++frames) Pass(20ms);
    if (!answer) ADD_FAILURE() << "No answer to " << op;
    return answer.value_or(BackendReply{});
  }

  BackendReply Event(Player& player, std::string_view key, JsonObject attributes = {}) {
    return Ask(player, net::backend::kEvent, {{"key", key}, {"attributes", std::move(attributes)}});
  }

  // Signed up, or signed in to another's account as a second device would be, and in the rooms' lobby.
  Player& SignUp(const Player* account = nullptr) {
    Player& player =
        players.emplace_back(network.NewClient(), folder.path() / fmt::format("login{}", players.size()));
    const std::string deviceId = (account ? account->backend : player.backend).deviceId();
    EXPECT_TRUE(Ask(player, net::backend::kDeviceSignIn, {{"deviceId", deviceId}}).success);
    const BackendReply record = Event(player, "GetPlayerInfo");
    player.id = JsonView(record.data)["player_Info"]["ingameID"].Int();
    player.rooms.Connect("1");
    Pass();
    player.rooms.JoinLobby("GameLobby");
    Pass();
    EXPECT_TRUE(player.rooms.isConnected());
    return player;
  }

  // The first is seated alone in a room of the mode, and the second, when there is one, joins it.
  void Seat(Player& creator, int mode, Player* joiner = nullptr) {
    creator.rooms.CreateRoom({.properties = {{"C0", mode == kRanked ? 1 : 0}}});
    Pass();
    if (joiner) joiner->rooms.JoinRandomRoom(mode == kRanked ? "C0 = 1" : "C0 = 0");
    Pass();
    ASSERT_TRUE(creator.rooms.isInRoom());
    ASSERT_FALSE(creator.rooms.receipt().empty());
  }

  void LeaveRooms() {
    for (Player& player : players) player.rooms.LeaveRoom();
    Pass();
  }

  // The refusal's reason, or "ok".
  std::string Start(Player& player, int mode, const std::string& game, int enemy,
                    std::optional<std::string> receipt) {
    JsonObject attributes{{"battleMode", mode}, {"gameID", game}, {"enemyID", enemy}};
    if (receipt) attributes["receipt"] = *receipt;
    const BackendReply reply = Event(player, "UpdatePlayerBeforeBattle", std::move(attributes));
    return reply.success ? "ok" : JsonView(reply.data)["error"].String();
  }

  BackendReply Report(Player& player, const std::string& game, int result) {
    return Event(player, "UpdatePlayerAfterBattle_2",
                 {{"gameID", game}, {"isWin", result}, {"silverCoin", 9}});
  }

  // What the player holds and has been booked.
  std::string Holdings(Player& player) {
    const BackendReply reply = Event(player, "GetPlayerInfo");
    const JsonView record = JsonView(reply.data)["player_Info"];
    SQLite::Database database(folder.path() / "server" / "accounts.db", SQLite::OPEN_READONLY);
    SQLite::Statement rows(database, "SELECT count(*) FROM ledger WHERE account = ?");
    rows.bind(1, player.id);
    rows.executeStep();
    return fmt::format("exp {} coins {} silver {} rank {} battles {}, {} ledger rows", record["exp"].Int(),
                       record["coin"].Int(), record["silverCoin"].Int(), record["rankScore"].Int(),
                       record["battleCount"].Int(), rows.getColumn(0).getInt());
  }

  LogCapture log{[](LogLevel level, std::string_view line) { EXPECT_NE(level, LogLevel::Error) << line; }};
  TemporaryFolder folder;
  server::MemoryNetwork network{{.dataFolder = folder.path() / "server", .bundleFolder = folder.path()},
                                [](server::ServiceHost& host, const server::Settings& settings) {
                                  return std::make_unique<server::Backend>(host, settings,
                                                                           server::SmallOptions());
                                },
                                net::Time(std::chrono::seconds(server::kSmallContentStart))};
  std::deque<Player> players;
};

TEST_F(MatchReceiptTest, OnlyTheRoomsWordForThePairStartsAMatchAndItsResultPaysOnce) {
  Player& ann = SignUp();
  Player& bob = SignUp();
  Player& eve = SignUp();
  Seat(ann, kCasual, &bob);
  const std::string room = ann.rooms.room()->name;
  const std::string annReceipt = ann.rooms.receipt();
  ASSERT_FALSE(bob.rooms.receipt().empty());
  ASSERT_NE(bob.rooms.receipt(), annReceipt);
  // Eve waits alone in a room of her own: she has a receipt too, but of no pair.
  Seat(eve, kCasual);
  const std::string eveReceipt = eve.rooms.receipt();

  const std::string before = Holdings(ann);
  const struct {
    Player& player;
    int mode;
    int enemy;
    std::string game;
    std::optional<std::string> receipt;
    const char* refusal;
  } refused[] = {
      {ann, kCasual, bob.id, room, std::nullopt, "bad receipt"},
      {ann, kCasual, bob.id, "made-up", annReceipt, "bad receipt"},
      {ann, kCasual, eve.id, room, annReceipt, "bad receipt"},
      {ann, kRanked, bob.id, room, annReceipt, "bad receipt"},
      {ann, kCasual, bob.id, room, bob.rooms.receipt(), "bad receipt"},
      {ann, kCasual, bob.id, room, annReceipt + "0", "bad receipt"},
      {eve, kCasual, bob.id, room, annReceipt, "bad receipt"},
      {eve, kCasual, 0, eve.rooms.room()->name, eveReceipt, "bad receipt"},
  };
  for (const auto& [player, mode, enemy, game, receipt, refusal] : refused) {
    EXPECT_EQ(Start(player, mode, game, enemy, receipt), refusal) << game << " " << receipt.value_or("none");
    const BackendReply report = Report(player, game, kWon);
    EXPECT_EQ(JsonView(report.data)["error"].String(), "unknown match");
  }
  EXPECT_EQ(Holdings(ann), before);

  // The true start, announced again as a rejoined game would, and its result reported twice.
  EXPECT_EQ(Start(ann, kCasual, room, bob.id, annReceipt), "ok");
  EXPECT_EQ(Start(ann, kCasual, room, bob.id, std::nullopt), "ok");
  EXPECT_EQ(Start(bob, kCasual, room, ann.id, bob.rooms.receipt()), "ok");
  const BackendReply paid = Report(ann, room, kWon);
  ASSERT_TRUE(paid.success);
  EXPECT_EQ(JsonView(paid.data)["addGoldCoin"].Int(), 10);
  const std::string afterWin = Holdings(ann);
  EXPECT_EQ(Report(ann, room, kWon).data, paid.data);
  EXPECT_TRUE(Report(bob, room, kLost).success);

  // The receipt started its match: used again, also after the server has restarted, it starts nothing.
  EXPECT_EQ(Start(ann, kCasual, room, bob.id, annReceipt), "used receipt");
  network.Restart();
  Pass(3s);
  EXPECT_EQ(Start(ann, kCasual, room, bob.id, annReceipt), "used receipt");
  EXPECT_EQ(Report(ann, room, kWon).data, paid.data);
  EXPECT_EQ(Holdings(ann), afterWin);
}

// Receipts and friend passes are signed with the rooms' key as tickets are, but neither lets anyone into the
// rooms: the user id that it would sign in as is no account's.
TEST_F(MatchReceiptTest, AReceiptIsNoTicketToTheRooms) {
  Player& ann = SignUp();
  Seat(ann, kCasual);
  std::string receipt = ann.rooms.receipt();
  RoomClient intruder(network.NewClient(), [&] { return receipt; });
  intruder.Connect("1");
  for (int frames = 0; frames < 25; ++frames) {
    Pass(20ms);
    intruder.Poll(network.now());
  }
  EXPECT_FALSE(intruder.isConnected());
  EXPECT_TRUE(ann.rooms.isConnected());
}

// The computer is offered to a player who searched alone for as long as the server's battle configuration
// says: the receipt of that search starts one match against it, in the search's mode, and no sooner.
TEST_F(MatchReceiptTest, TheComputerOfALongSearchIsPlayedOnceForEachSearch) {
  Player& ann = SignUp();
  Seat(ann, kRanked);
  const std::string before = Holdings(ann);
  EXPECT_EQ(Start(ann, kRanked, "SinglePlay_1", 0, ann.rooms.receipt()), "bad receipt");
  // The ranked search widens its range in new rooms: the wait counts from its first.
  Pass(kWaitForComputer / 2, 1s);
  ann.rooms.LeaveRoom();
  Pass();
  Seat(ann, kRanked);
  Pass(kWaitForComputer / 2, 1s);
  const std::string room = ann.rooms.room()->name;
  const std::string waited = ann.rooms.receipt();
  LeaveRooms();

  EXPECT_EQ(Start(ann, kCasual, "SinglePlay_2", 0, waited), "bad receipt");
  EXPECT_EQ(Start(ann, kRanked, room, 0, waited), "bad receipt");
  EXPECT_EQ(Holdings(ann), before);
  EXPECT_EQ(Start(ann, kRanked, "SinglePlay_3", 0, waited), "ok");
  const BackendReply paid = Report(ann, "SinglePlay_4", kWon);
  ASSERT_TRUE(paid.success);
  EXPECT_EQ(JsonView(paid.data)["addRankScore"].Int(), 30);
  EXPECT_EQ(Start(ann, kRanked, "SinglePlay_5", 0, waited), "used receipt");
}

// A player who has waited once and then leaves and makes a room over and over has a new receipt of its
// search each time, but the search has been paid for: only a new one, waited again, plays the computer again.
TEST_F(MatchReceiptTest, OneSearchPaysOneMatchAgainstTheComputerHoweverOftenItsRoomIsMadeAgain) {
  Player& ann = SignUp();
  Seat(ann, kRanked);
  Pass(kWaitForComputer, 1s);
  std::vector<std::string> answers;
  std::set<std::string> receipts;
  for (int round = 0; round < 40; ++round) {
    ann.rooms.LeaveRoom();
    Pass(200ms);
    // Made to go at once when left, as the game dismisses a room, and no faster than the address's budget of
    // rooms comes back.
    ann.rooms.CreateRoom({.settings = {.playerTtl = 0s, .emptyRoomTtl = 0s}, .properties = {{"C0", 1}}});
    Pass(2s, 100ms);
    ASSERT_TRUE(ann.rooms.isInRoom()) << "round " << round;
    receipts.insert(ann.rooms.receipt());
    const std::string game = fmt::format("SinglePlay_{}", round);
    answers.push_back(Start(ann, kRanked, game, 0, ann.rooms.receipt()));
    if (answers.back() == "ok") EXPECT_TRUE(Report(ann, game, kWon).success);
  }
  EXPECT_EQ(receipts.size(), 40u);
  EXPECT_EQ(std::ranges::count(answers, "ok"), 1) << fmt::format("{}", fmt::join(answers, ", "));
  EXPECT_EQ(answers.front(), "ok");
  EXPECT_EQ(std::ranges::count(answers, "used receipt"), 39);
  const BackendReply record = Event(ann, "GetPlayerInfo");
  EXPECT_EQ(JsonView(record.data)["player_Info"]["rankScore"].Int(), 30);
  EXPECT_EQ(JsonView(record.data)["player_Info"]["battleCount"].Int(), 1);

  // Given up for longer than a search's pause, the search is over: the next begins its wait anew.
  LeaveRooms();
  Pass(11s, 1s);
  Seat(ann, kRanked);
  EXPECT_EQ(Start(ann, kRanked, "SinglePlay_next", 0, ann.rooms.receipt()), "bad receipt");
  Pass(kWaitForComputer, 1s);
  EXPECT_EQ(Start(ann, kRanked, "SinglePlay_next", 0, ann.rooms.receipt()), "ok");
}

// One account may search on several connections at once, as from several devices, each connection a search
// of its own: the searches overlap, and one wait pays one match against the computer for all of them, also
// for those that began later and have waited as long since.
TEST_F(MatchReceiptTest, SearchesOfOneAccountOnSeveralConnectionsAtOncePayOneMatchAgainstTheComputer) {
  Player& ann = SignUp();
  std::vector<Player*> devices{&ann};
  for (int device = 1; device < 4; ++device) devices.push_back(&SignUp(&ann));
  for (Player* device : devices) {
    Seat(*device, kRanked);
    Pass(2s, 100ms);
  }
  Pass(kWaitForComputer, 1s);
  std::vector<std::string> answers;
  for (size_t device = 0; device < devices.size(); ++device) {
    const std::string game = fmt::format("SinglePlay_{}", device);
    answers.push_back(Start(*devices[device], kRanked, game, 0, devices[device]->rooms.receipt()));
    if (answers.back() == "ok") EXPECT_TRUE(Report(*devices[device], game, kWon).success);
  }
  EXPECT_EQ(answers, (std::vector<std::string>{"ok", "used receipt", "used receipt", "used receipt"}));
  const BackendReply record = Event(ann, "GetPlayerInfo");
  EXPECT_EQ(JsonView(record.data)["player_Info"]["rankScore"].Int(), 30);
  EXPECT_EQ(JsonView(record.data)["player_Info"]["battleCount"].Int(), 1);
}

// After a match against the computer, a player who searches again at once, within the pause in which a
// search goes on, begins a new search as the game says: it waits anew, and is then paid once.
TEST_F(MatchReceiptTest, ANewSearchAfterAPaidOneWaitsAgainAndIsPaidOnce) {
  Player& ann = SignUp();
  Seat(ann, kRanked);
  Pass(kWaitForComputer, 1s);
  const std::string waited = ann.rooms.receipt();
  LeaveRooms();
  EXPECT_EQ(Start(ann, kRanked, "SinglePlay_1", 0, waited), "ok");
  EXPECT_TRUE(Report(ann, "SinglePlay_1", kWon).success);

  ann.rooms.JoinRandomRoom("C0 = 1", 2, {}, true);
  Pass();
  ann.rooms.CreateRoom({.properties = {{"C0", 1}}});
  Pass();
  ASSERT_TRUE(ann.rooms.isInRoom());
  EXPECT_EQ(Start(ann, kRanked, "SinglePlay_2", 0, ann.rooms.receipt()), "bad receipt");
  Pass(kWaitForComputer, 1s);
  EXPECT_EQ(Start(ann, kRanked, "SinglePlay_2", 0, ann.rooms.receipt()), "ok");
  EXPECT_TRUE(Report(ann, "SinglePlay_2", kWon).success);
  EXPECT_EQ(Start(ann, kRanked, "SinglePlay_3", 0, ann.rooms.receipt()), "used receipt");
  const BackendReply record = Event(ann, "GetPlayerInfo");
  EXPECT_EQ(JsonView(record.data)["player_Info"]["battleCount"].Int(), 2);
}

}  // namespace
}  // namespace gemward
