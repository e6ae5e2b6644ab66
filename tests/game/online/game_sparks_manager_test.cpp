/*
 * Runs the game's backend manager against the test world's server and checks both what the caller
 * hears and what the server keeps. The fixture signs a new player in, and its helpers turn
 * requests with callbacks into calls that return the reply, by running the world until it comes.
 * The last two tests build their own world, because they interfere with the database or the
 * connection. There the requests are sent without waiting, so that their order and their
 * repetition can be seen.
 */
#include "game/online/backend/game_sparks_manager.h"

#include <gtest/gtest.h>

#include "databases/cutting_proxy.h"
#include "databases/test_database.h"
#include "engine/assets/localization.h"
#include "engine/core/preferences.h"
#include "engine/scene/scenes.h"
#include "engine/widgets/pointer.h"
#include "game/data/config/battle_mode.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/online/platform/cloud_message_manager.h"
#include "game/online/platform/facebook_manager.h"
#include "net/backend_protocol.h"
#include "services/services.h"
#include "support/world.h"

namespace gemward {
namespace {

// The fixture is an Object as well, so that it can be the owner that callbacks and listeners are
// given.
class GameSparksManagerTest : public testing::Test, public Object {
 protected:
  // The body runs after the members below are made, so the world and the phone's manager are there
  // to sign in with.
  GameSparksManagerTest() {
    SignIn([](auto done) { Backend().CreateUnregisterPlayer("Ann", done); });
  }

  static GameSparksManager& Backend() { return *GameSparksManager::instance; }

  // Adding a client puts it in use, so the manager is made on the new device and Backend() means
  // that one until another is chosen.
  Client& AddDevice() {
    Client& device = world.AddClient({.launch = false});
    Node::Create("Backend").Add<GameSparksManager>();
    return device;
  }

  // Each sends a request and waits for it to complete.
  Json Ask(const std::function<void(GameSparksManager::DataDone)>& send) {
    // The callback writes to this local variable, which is alive because the function does not
    // return before the reply. Success is ignored here, so a refusal also ends the wait and its
    // data is returned.
    std::optional<Json> reply;
    send({this, [&](bool, JsonView data) { reply = data.json(); }});
    world.RunUntil([&] { return reply.has_value(); });
    return *reply;
  }
  AuthenticationResponse SignIn(const std::function<void(GameSparksManager::AuthDone)>& send) {
    std::optional<AuthenticationResponse> reply;
    send({this, [&](bool, const AuthenticationResponse& response) { reply = response; }});
    world.RunUntil([&] { return reply.has_value(); });
    return *reply;
  }
  // The extra second after the reply leaves time for what the server sends to other devices as a
  // result.
  void EnterGame() {
    Ask([](auto done) { Backend().OnPlayerEnterGame(Backend().authToken(), Backend().deviceId(), done); });
    world.Run(1);
  }
  // No callback is given, so there is no reply to wait for and a fixed run takes its place.
  void SetUpPassword() {
    Backend().SetupPassword("Correct1Horse", {});
    world.Run(1);
  }

  // Answers with the credential's access token itself, so a login through a provider needs no
  // outside service.
  World world{{.verifier = [](const std::string&, JsonView credential) {
    return credential["accessToken"].AsString();
  }}};
  // Has to stay below the world: members are made in the order they are declared, and adding a
  // device uses the world.
  Client& phone = AddDevice();
};

TEST_F(GameSparksManagerTest, AMatchIsAnnouncedSnapshotAndReportedInTheServersTerms) {
  // Against the computer of a long ranked search, which names no opponent.
  const std::string receipt =
      world.Receipt(Backend().userId(), static_cast<int>(BattleMode::Ranking), "search");
  Ask([&receipt](auto done) {
    Backend().UpdatePlayerBeforeBattle(BattleMode::Ranking, "a", "0", "b", "1", 7, "Bob", "SinglePlay_1",
                                       receipt, done);
  });
  // The match id ties the calls together: the snapshot is saved, read back and the result reported
  // under the id given at the start.
  Ask([](auto done) { Backend().SaveMatchSnapshot("SinglePlay_1", "{}", done); });
  EXPECT_EQ(Ask([](auto done) { Backend().GetMatchSnapshot("SinglePlay_1", done); }).at("snapshotJson"),
            "{}");
  const Json result = Ask([](auto done) {
    Backend().UpdatePlayerAfterBattle(BattleMode::Ranking, 1, "a", "0", "b", "1", 7, "Bob", 95,
                                      "SinglePlay_1", 9, done);
  });
  const Json config = Ask([](auto done) { Backend().GetBattleConfigData(done); });
  // The expected points are read from the served configuration, so a change of that number does
  // not break the test.
  EXPECT_EQ(result.at("addRankScore"), config.at("winPoint"));

  const Json record = Ask([](auto done) { Backend().GetPlayerInfo(done); });
  // This is the 9 handed in with the result, just before the callback.
  EXPECT_EQ(record.at("silverCoin"), 9);
  EXPECT_EQ(record.at("player_displayname"), "Ann");
}

TEST_F(GameSparksManagerTest, TheShippedContentAnswersWhatTheTitleAndTheMenuAsk) {
  using Manager = GameSparksManager;
  // Pairs each request with one key its reply must hold. The methods share a signature, so one
  // loop can call them all.
  const std::pair<void (Manager::*)(Manager::DataDone), const char*> requests[] = {
      {&Manager::GetEnterGameProperty, "minVer"},
      {&Manager::CheckCanMatching, "canMatch"},
      {&Manager::GetRankData, "rankTable"},
      {&Manager::GetEXPData, "expTable"},
      {&Manager::GetBattleConfigData, "silverCoinRank"},
      {&Manager::GetNotificationSetting, "notiSetting"},
      {&Manager::GetAliasDict, "aliasData"},
      {&Manager::GetAnnouncementUrl, "link"},
      {&Manager::GetRankSeasonData, "rankSeasonData"},
      {&Manager::GetStoryRecord, "record"},
  };
  for (const auto& [method, key] : requests) {
    // Binds the method to the manager and leaves its callback open, which Ask then fills in.
    const Json reply = Ask(std::bind_front(method, &Backend()));
    EXPECT_TRUE(JsonView(reply).Has(key)) << key;
  }
  EXPECT_EQ(Ask([](auto done) { Backend().GetPlayerDeckList(done); }), JsonObject());
  // The default is 1, so reading 0 shows that the value was really written.
  EXPECT_EQ(Preferences::Get().GetInt("NeedClearDeck", 1), 0);
}

TEST_F(GameSparksManagerTest, ALostReplyReleasesInputEvenWhenItsScreenIsGone) {
  // From here on the replies are held back, and the request can end only by running out of time.
  phone.connection().SetStalled(true);
  Node& screen = Node::Create("Screen");
  Backend().GetAnnouncementUrl({screen, [](bool, JsonView) { ADD_FAILURE() << "Its owner is gone"; }});
  // The callback's owner is gone before the time-out, so the callback must not run, yet the block
  // on input must still be lifted.
  screen.Destroy();
  // After 5 seconds the request is still waiting; after 11 in all it has timed out. The limit lies
  // between the two.
  world.Run(5);
  EXPECT_TRUE(Pointer::Get().blocked);
  world.Run(6);
  EXPECT_FALSE(Pointer::Get().blocked);
}

TEST_F(GameSparksManagerTest, ALoginOnAnotherDeviceIsAnnouncedOnlyInsideTheGame) {
  int announced = 0;
  GameSparksManager::OnMultiLoginDetected->Add(this, [&] { ++announced; });
  // The login by password takes the account's number as text, which is looked up on the server by
  // the user id.
  const std::string id = std::to_string(world.backend().AccountOf(Backend().userId()).id);
  SetUpPassword();
  // This root is the phone's, taken before the second device exists, so both renamings change the
  // scene the phone is in.
  Node& scene = Scenes::Get().activeRoot();
  scene.name = "MainScene";
  EnterGame();
  EXPECT_EQ(announced, 0);

  AddDevice();
  SignIn([&](auto done) { Backend().LoginByIDPassword(id, "Correct1Horse", done); });
  EnterGame();
  EXPECT_EQ(announced, 1);
  scene.name = "TitleScene";
  EnterGame();
  // The count stays at 1: the second device entered again, but the phone was at the title by then.
  EXPECT_EQ(announced, 1);

  // The second device was in use; the question has to come from the first one, whose login was
  // overtaken.
  phone.Use();
  EXPECT_EQ(Ask([](auto done) { Backend().CheckMultiLogin(done); }).at("isMultipleLogin"), true);
}

TEST_F(GameSparksManagerTest, AProviderBindsOnlyOnceASourceOfIdentitiesIsPluggedIn) {
  std::vector<bool> outcomes;
  const auto bind = [&] {
    FacebookManager::Login({this, [&](bool success, const SocialIdentity& identity) {
                              outcomes.push_back(success);
                              // Without a source the login fails and nothing is sent to the
                              // backend, which is why the first outcome is false.
                              if (success)
                                Backend().LoginOrBindFacebook(identity.userId, identity.credential, true, {});
                            }});
    world.Run(1);
  };
  bind();
  Services::Get().facebook.source = [] { return SocialIdentity{.userId = "ann", .credential = "token"}; };
  bind();
  EXPECT_EQ(outcomes, (std::vector{false, true}));

  SetUpPassword();
  std::vector<std::string> codes;
  Backend().GetBindedState({this, [&](bool, const std::vector<std::string>& bound) { codes = bound; }});
  world.Run(1);
  // Both ways in are listed, the provider bound above and the password set after it.
  EXPECT_EQ(codes, (std::vector<std::string>{"FB", "PW"}));
}

TEST_F(GameSparksManagerTest, APushTokenWaitsForTheLogin) {
  // The fixture's phone is already signed in, so a fresh device is needed on which the token can
  // come before the login.
  AddDevice();
  Node::Create("Push").Add<CloudMessageManager>();
  Services::Get().push.IssueToken("address");
  world.Run(1);
  const std::string userId = SignIn([](auto done) { Backend().CreateUnregisterPlayer(done); }).userId;
  world.Run(1);
  // The token was issued once, before there was an account, so it must have been kept and sent
  // after the login.
  EXPECT_EQ(world.backend().AccountOf(userId).pushId, "address");
}

// A message wins over an error, and is translated if it is a known term or shown as it stands if
// not. A time-out has words of its own, even where a fallback is given: the error timeout gives
// the network text, while banned gives the fallback.
TEST_F(GameSparksManagerTest, AReplyIsPutIntoWordsForThePlayer) {
  const struct {
    const char* reply;
    std::string fallback;
    std::string text;
  } cases[] = {
      {"null", "fallback", "fallback"},
      {R"({"message": "Advert/Ready", "error": "timeout"})", "fallback", Translate("Advert/Ready")},
      {R"({"message": "no such term"})", "fallback", "no such term"},
      {R"({"message": ""})", "fallback", "fallback"},
      {R"({"error": "timeout"})", "fallback", Translate("Menu/ConfirmNetwork_Text")},
      {R"({"error": "banned"})", "fallback", "fallback"},
      {R"({"error": "banned"})", "", "banned"},
  };
  for (const auto& [reply, fallback, text] : cases) {
    const Json data = ParseJson(reply).value();
    EXPECT_EQ(GameSparksManager::GetResultMessage(data, fallback), text) << reply;
  }
}

// The game without its screens, on the world's device, signed in as a new player.
struct SignedInGame {
  // Both members refer to components held by nodes in the world, so they stay valid when this
  // object is a temporary that is taken apart.
  explicit SignedInGame(World& world)
      : backend(Node::Create("Backend").Add<GameSparksManager>()),
        profile(Node::Create("Save").Add<GameSaveManager>().playerProfile) {
    // The player's record takes its tables.
    Node::Create("Config").Add<ConfigDataManager>().dustLimit = 1'000'000;
    bool isSignedIn = false;
    backend.CreateUnregisterPlayer(
        "Ann", {&backend, [&](bool success, const AuthenticationResponse&) { isSignedIn = success; }});
    world.RunUntil([&] { return isSignedIn; });
    // The server has told the database who is online, with a commit of its own.
    world.Run(1);
  }

  GameSparksManager& backend;
  PlayerProfile& profile;
};

// A claim whose commit's answer the database lost, and whose outcome the server could not learn, may have
// been done: the game sends it again under its id until an answer settles it, and its caller hears that one.
// A read asked meanwhile waits for it, so that what it shows is what the claim left.
TEST(UnconfirmedRequestTest, AClaimLeftInDoubtIsSentAgainAndTheReadsAfterItWait) {
  // Made before the world, which connects to the database through it, and so destroyed after it.
  CuttingProxy proxy(PostgresTestDatabaseFor({}));
  World world{{.database = proxy.connection()}};
  world.AddClient({.launch = false});
  auto [backend, profile] = SignedInGame(world);
  const server::Account before = world.backend().AccountOf(backend.userId());

  world.ExpectErrors("Whether a commit was done cannot be learnt");
  // The commit goes through but its answer is cut off, and the one refused connection keeps the
  // server from finding out what became of it.
  proxy.Arm(CuttingProxy::Cut::AfterCommit);
  proxy.Refuse(1);
  std::optional<bool> isDone;
  std::optional<int> coinsRead;
  backend.ClaimLogin({&backend, [&](bool success, JsonView) { isDone = success; }});
  // Sent without waiting for the claim. The check inside that the claim has its answer is what
  // proves the order.
  backend.GetPlayerInfo({&backend, [&](bool success, JsonView record) {
                           EXPECT_TRUE(success);
                           EXPECT_TRUE(isDone.has_value());
                           coinsRead = record["coin"].Int();
                         }});
  world.RunUntil([&] { return coinsRead.has_value(); });
  EXPECT_EQ(proxy.cuts(), 1);
  EXPECT_EQ(isDone, true);
  const server::Account after = world.backend().AccountOf(backend.userId());
  // Compares coins and dust as a pair, since a reward in either of them shows that the claim was
  // done.
  EXPECT_NE(std::pair(after.coins, after.dust), std::pair(before.coins, before.dust));
  EXPECT_EQ(*coinsRead, after.coins);
}

// A claim that the server did, whose answer never reached the game, is as uncertain to it. When the answer is
// lost, the caller hears of a time-out, and the claim, sent again, is answered from what the server kept of
// it; when the connection drops under it, it is sent again on the next, and its caller hears that it was
// done. Either way the record read after it shows what it did.
TEST(UnconfirmedRequestTest, AClaimWhoseAnswerNeverCameIsSettledBeforeTheRecordIsReadAgain) {
  for (const bool isDropped : {false, true}) {
    SCOPED_TRACE(isDropped ? "dropped" : "answer lost");
    World world;
    Client& phone = world.AddClient({.launch = false});
    auto [backend, profile] = SignedInGame(world);
    const server::Account before = world.backend().AccountOf(backend.userId());

    // The server's answer to the claim vanishes on its way.
    bool isLost = false;
    phone.connection().Lose(
        [&](net::Direction direction, net::Endpoint endpoint, const net::Message& message) {
          // Swallows just the first answer: pushes pass, as they answer no request, and once one
          // is lost the messages after it get through, including the answer to the claim when it
          // is sent again.
          if (isLost || direction != net::Direction::ToClient || endpoint != net::Endpoint::Backend ||
              message.op == net::backend::kPush)
            return false;
          return isLost = true;
        });
    std::optional<std::string> error;
    backend.ClaimLogin({&backend, [&](bool success, JsonView data) { error = data["error"].String(); }});
    world.RunUntil([&] { return isLost; });
    const double lostAt = world.seconds();
    // Dropped only after the answer was lost, so the server has done the claim by then and the
    // game cannot know it.
    if (isDropped) phone.connection().Drop(net::Endpoint::Backend);
    world.RunUntil([&] { return error.has_value(); });
    EXPECT_EQ(*error, isDropped ? "" : "timeout");
    // Sending again on a new connection has to settle it within 3 seconds, while a lost answer is
    // noticed by the time-out, after at most 10.5.
    EXPECT_LE(world.seconds() - lostAt, isDropped ? 3 : 10.5);

    std::optional<int> coinsSeen;
    // The coins are read inside the callback, at the moment a screen would show them, and not
    // after further running.
    backend.GetEnterGameProperty({&backend, [&](bool, JsonView) { coinsSeen = profile.playerCoin; }});
    world.RunUntil([&] { return coinsSeen.has_value(); });
    const server::Account after = world.backend().AccountOf(backend.userId());
    EXPECT_NE(after.coins, before.coins);
    if (!isDropped) EXPECT_EQ(*coinsSeen, after.coins);
  }
}

}  // namespace
}  // namespace gemward
