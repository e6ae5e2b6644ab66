/*
 * Runs a BackendClient against a real Backend over a network in memory, whose clock moves only
 * when a test advances it. Send collects the outcome of each request in `outcomes`, and Run moves
 * the clock and polls the client so that answers can arrive. Launch replaces the client but keeps
 * the login file and the server, which is how the tests tell what outlives a run of the game.
 * Faults are set on the connector, between the two.
 */
#include "services/backend/backend_client.h"

#include <gtest/gtest.h>

#include "net/backend_protocol.h"
#include "server/backend/small_content.h"
#include "server/memory_network.h"

namespace gemward {
namespace {

using namespace std::chrono_literals;
namespace protocol = net::backend;

class BackendClientTest : public testing::Test {
 protected:
  BackendClientTest() { Launch(); }

  // As a new run of the game would.
  void Launch() {
    // The old client is destroyed before the new one is made from the same file. `availability`
    // and `outcomes` are not cleared, so they go on across launches.
    client.emplace(connector, loginFile);
    client->onAvailable = [this](bool available) { availability.push_back(available); };
  }

  // Goes in frames of 100 ms, ten to a second. The network moves first, so that the poll sees what
  // arrived by that same time.
  void Run(net::Duration duration = 1s) {
    constexpr net::Duration kFrame = 100ms;
    for (const net::Time end = network.now() + duration; network.now() < end;) {
      network.Advance(network.now() + kFrame);
      client->Poll(network.now());
    }
  }

  // Each answer adds its error, or "ok", to `outcomes`.
  void Send(std::string_view op, JsonObject body) {
    client->Send(op, std::move(body), [this](const BackendReply& reply) {
      outcomes.push_back(JsonView(reply.data)["error"].String("ok"));
    });
  }
  void AskForRecord() { Send(protocol::kEvent, {{"key", "GetPlayerInfo"}}); }
  void SignIn() {
    Send(protocol::kDeviceSignIn, {{"deviceId", client->deviceId()}});
    Run();
    // Taking the outcomes leaves the list empty for the test's own checks. A failed ASSERT leaves
    // only this helper, and the test goes on.
    ASSERT_EQ(std::exchange(outcomes, {}), Outcomes{"ok"});
  }
  bool HasGoodTicket() {
    return net::VerifyTicket(client->roomTicket(), network.now(), network.settings().ticketKey) ==
           client->userId();
  }

  using Outcomes = std::vector<std::string>;

  // Comes first because the login file and the server's folders lie in it, and so it is also
  // removed last.
  TemporaryFolder folder;
  Path loginFile = folder.path() / "login.json";
  server::MemoryNetwork network{{.dataFolder = folder.path() / "server", .bundleFolder = folder.path()},
                                [](server::ServiceHost& host, const server::Settings& settings) {
                                  return std::make_unique<server::Backend>(host, settings,
                                                                           server::SmallOptions());
                                },
                                net::Time(std::chrono::seconds(server::kSmallContentStart))};
  net::MemoryConnector& connector = network.NewClient();
  std::optional<BackendClient> client;
  std::vector<bool> availability;
  Outcomes outcomes;
};

TEST_F(BackendClientTest, TheNextLaunchIsSignedInBeforeItsFirstRequest) {
  SignIn();
  const std::string userId = client->userId();
  using std::filesystem::perms;
  EXPECT_EQ(std::filesystem::status(loginFile).permissions(), perms::owner_read | perms::owner_write);

  Launch();
  AskForRecord();
  // Nothing has moved the network since the launch, so the request was made before the new client
  // could have signed in.
  EXPECT_TRUE(outcomes.empty());
  Run();
  EXPECT_EQ(outcomes, Outcomes{"ok"});
  EXPECT_EQ(client->userId(), userId);
  EXPECT_TRUE(HasGoodTicket());
}

TEST_F(BackendClientTest, ItComesBackAfterARestartAndClearsATokenThatIsRefused) {
  SignIn();
  network.Restart();
  Run(5s);
  // Signed in, cut off by the restart, then back.
  EXPECT_EQ(availability, (std::vector{true, false, true}));
  EXPECT_TRUE(HasGoodTicket());

  // Without its earlier data the server refuses the saved token. The client still counts as
  // available, but holds no ticket.
  network.settings().dataFolder.clear();
  network.Restart();
  Run(5s);
  EXPECT_TRUE(client->available());
  EXPECT_EQ(client->roomTicket(), "");
  // A new client has only the login file to go by, so this shows that the token is gone from there
  // too.
  Launch();
  EXPECT_EQ(client->authToken(), "");
}

TEST_F(BackendClientTest, AResetSignsOutButTheGuestCanReturn) {
  SignIn();
  const std::string userId = client->userId();
  client->Reset();
  AskForRecord();
  Run();
  EXPECT_EQ(std::exchange(outcomes, {}), Outcomes{"not signed in"});

  Launch();
  EXPECT_EQ(client->userId(), "");
  // The same user comes back because the device id, unlike the sign-in, survives the reset and the
  // launch.
  SignIn();
  EXPECT_EQ(client->userId(), userId);
}

// An event whose connection drops before its answer is sent again on the next, and answered within its time.
TEST_F(BackendClientTest, EveryRequestIsAnsweredOnceWhateverTheNetworkDoes) {
  const std::pair<std::function<void()>, const char*> faults[] = {
      {[&] {
         connector.Lose(
             [](auto, auto, const net::Message& message) { return message.op == protocol::kReply; });
       },
       "timeout"},
      {[&] { connector.SetDelay(6s); }, "timeout"},
      {[&] { connector.SetStalled(true); }, "timeout"},
      {[&] { connector.DropAll(); }, "ok"},
      {[&] {
         // The second of Run lets the client meet the refusal before the request is made. In the
         // case above, the request follows the drop at once and gets through on the next
         // connection.
         connector.SetRefused(true);
         connector.DropAll();
         Run();
       },
       "timeout"},
  };
  SignIn();
  for (const auto& [fault, outcome] : faults) {
    fault();
    AskForRecord();
    Run(BackendClient::kRequestTimeout + 1s);
    EXPECT_EQ(outcomes, Outcomes{outcome}) << outcome;

    connector.Lose(nullptr);
    connector.SetDelay(0s);
    connector.SetStalled(false);
    connector.SetRefused(false);
    // `outcomes` still holds the first result here, so a late second answer to the same request
    // would show up as an extra entry below.
    Run(30s);
    AskForRecord();
    Run();
    EXPECT_EQ(std::exchange(outcomes, {}), (Outcomes{outcome, "ok"})) << outcome;
  }
}

// An event whose outcome is in doubt is sent again under its id until an answer settles it, and nothing is
// sent after it meanwhile. Here the server's answers to an event are lost for 16 s: the caller hears of a
// time-out, and a read asked after it waits until a try gets through.
TEST_F(BackendClientTest, AnEventInDoubtIsSentAgainUnderItsIdBeforeAnythingElse) {
  SignIn();
  std::vector<std::string> sent;
  std::optional<int64_t> lost;
  bool isLosing = true;
  connector.Lose([&](net::Direction direction, auto, const net::Message& message) {
    if (direction == net::Direction::ToServer) {
      if (message.op != protocol::kEvent) return false;
      sent.push_back(JsonView(message.body)["requestId"].String());
      if (!lost) lost = message.id;
      return false;
    }
    // Only answers under the first event's message id are lost, so the read's own answer would get
    // through if the read were sent too early.
    return isLosing && message.id == lost;
  });
  Send(protocol::kEvent, {{"key", "SET_LANGUAGE"}, {"attributes", JsonObject{{"langCode", "ja"}}}});
  Run(BackendClient::kRequestTimeout + 1s);
  EXPECT_EQ(std::exchange(outcomes, {}), Outcomes{"timeout"});
  AskForRecord();
  Run(5s);
  EXPECT_TRUE(outcomes.empty());
  isLosing = false;
  Run(BackendClient::kRequestTimeout + 1s);
  // The single "ok" is the read's: the event was already reported as a time-out, and its late
  // answer is not reported again.
  EXPECT_EQ(outcomes, Outcomes{"ok"});
  // The first try, those after it under the same id, and only then the read.
  ASSERT_GE(sent.size(), 4u);
  EXPECT_TRUE(std::all_of(sent.begin(), sent.end() - 1, [&](const auto& id) { return id == sent[0]; }));
  EXPECT_NE(sent.back(), sent[0]);
}

TEST_F(BackendClientTest, TheRoomTicketOutlastsALongEvening) {
  SignIn();
  // By now the ticket from the sign-in has run out, so a good one must have been fetched since,
  // with no break in availability.
  Run(protocol::kTicketLife + 1min);
  EXPECT_EQ(availability, std::vector{true});
  EXPECT_TRUE(HasGoodTicket());
}

}  // namespace
}  // namespace gemward
