/*
 * Checks how players prove who they are to the backend, by device, token, password or outside
 * provider, and what each proof then allows. Connect opens a connection with nobody signed in,
 * Guest gives a signed-in player, and SignIn updates the Player passed to it, so comparing ids
 * shows whose account was reached. Time is the bench's own clock, now, which the tests move by
 * hand. The last test gathers what the server logged and stored and searches it for secrets.
 */
#include "base/log.h"
#include "server/backend/backend_bench.h"
#include "server/backend/store/database.h"

namespace gemward::server {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kPassword = "Correct1Horse";

JsonObject PasswordOf(const BackendBench::Player& player, std::string_view password = kPassword) {
  return {{"userName", fmt::format("username-{}", player.id)}, {"password", password}};
}

// Takes "good-<id>" as the credential of <id>.
BackendOptions WithVerifier() {
  BackendOptions options = SmallOptions();
  // A credential of "good-ann" yields the identity "ann": the five characters dropped are the
  // prefix just checked. Anything else, such as "forged", gives nullopt, which the tests see as
  // "unrecognised".
  options.verifier = [](const std::string&, JsonView credential) -> std::optional<std::string> {
    const std::string token = credential["accessToken"].String();
    if (!token.starts_with("good-")) return std::nullopt;
    return token.substr(5);
  };
  return options;
}

// With isBinding true the identity is tied to the player already signed in; with false it signs in
// its own account, or makes a new one if the identity is unknown.
JsonObject Provider(std::string_view token, bool isBinding) {
  return {{"provider", "FB"},
          {"credential", JsonObject{{"accessToken", token}}},
          {"doNotCreateNewPlayer", isBinding}};
}

TEST_F(BackendTest, ADeviceKeepsItsGuestAndAnotherGetsItsOwn) {
  EXPECT_EQ(Guest(ann.deviceId).id, ann.id);
  EXPECT_NE(Guest().id, ann.id);
  EXPECT_EQ(ErrorOf(Ask(Connect(), protocol::kDeviceSignIn, JsonObject{{"deviceId", "short"}})),
            "bad request");
}

TEST_F(BackendTest, ATokenResumesUntilItsPlayerSignsOut) {
  const Json resumed = Ask(Connect(), protocol::kResume, JsonObject{{"authToken", ann.token}});
  // The resume reply also carries a ticket for the rooms, which must verify under the server's
  // ticket key, at the bench's time, as belonging to ann's user id.
  EXPECT_EQ(net::VerifyTicket(JsonView(resumed)["roomTicket"].String(), now, settings.ticketKey), ann.userId);

  Ask(ann, protocol::kSignOut, JsonObject());
  EXPECT_EQ(ErrorOf(Event(ann, "GetPlayerInfo")), "not signed in");
  EXPECT_EQ(ErrorOf(Ask(Connect(), protocol::kResume, JsonObject{{"authToken", ann.token}})),
            "not signed in");
}

TEST_F(BackendTest, APasswordSignsInElsewhereAndGuessingIsThrottled) {
  for (const char* weak : {"Seven77", "SeventeenLetters1", "with space", "under_score"})
    EXPECT_EQ(ErrorOf(Event(ann, "SetupUsernamePassword", {{"password", weak}})), "bad request") << weak;
  ASSERT_EQ(ErrorOf(Event(ann, "SetupUsernamePassword", {{"password", kPassword}})), "");
  EXPECT_TRUE(Holds(Record(ann), R"({"IsBindedAc": true})"));

  Player other = Connect("198.51.100.7");
  for (int guess = 0; guess < 5; ++guess)
    EXPECT_EQ(ErrorOf(SignIn(other, protocol::kPasswordSignIn, PasswordOf(ann, "Wrong1234"))),
              "unrecognised");
  // Five wrong guesses use up this address's allowance, so even the right password is now turned
  // away, and the connection stays signed out.
  EXPECT_EQ(ErrorOf(SignIn(other, protocol::kPasswordSignIn, PasswordOf(ann))), "too many attempts");
  EXPECT_EQ(ErrorOf(Event(other, "GetPlayerInfo")), "not signed in");
  // The guesser's address locks out no other: the owner signs in from its own at once.
  Player owner = Connect("203.0.113.9");
  SignIn(owner, protocol::kPasswordSignIn, PasswordOf(ann));
  EXPECT_EQ(owner.id, ann.id);

  now += 1min;
  SignIn(other, protocol::kPasswordSignIn, PasswordOf(ann));
  EXPECT_EQ(other.id, ann.id);

  // Many addresses together guess no more than the name's own bound, a hundred a minute.
  now += 1min;
  // Thirty addresses with five guesses each make 150 tries, and no address exceeds its own
  // allowance. The name's bound lets the first 100 reach an answer of "unrecognised"; the other 50
  // get a different error and are not counted.
  int guessed = 0;
  for (int address = 1; address <= 30; ++address) {
    Player guesser = Connect(fmt::format("192.0.2.{}", address));
    for (int guess = 0; guess < 5; ++guess)
      guessed +=
          ErrorOf(SignIn(guesser, protocol::kPasswordSignIn, PasswordOf(ann, "Wrong1234"))) == "unrecognised";
  }
  EXPECT_EQ(guessed, 100);
}

TEST_F(BackendTest, DisplayNamesAreOneShortLine) {
  const auto change = [&](std::string_view key, std::string_view name) {
    return ErrorOf(Ask(ann, protocol::kChangeDetails, JsonObject{{key, name}}));
  };
  // Line breaks, text turned around, and names of nothing visible.
  for (const char* bad :
       {"", "  ", "two\nlines", "sixteen letters!", "next\u0085line", "ann\u2028bob", "\u202Enna",
        "\u200B\u200B", "a\u200Db", "\u00A0", "\u3000ann", "\u0301\u0301", "\u3164", "ann\uFEFF"}) {
    EXPECT_EQ(change("displayName", bad), "bad request") << bad;
  }
  EXPECT_EQ(change("displayName", "Ann Lee"), "");
  EXPECT_EQ(change("displayName", "Ame\u0301lie"), "");
  // Fifteen characters that take 45 bytes in UTF-8 are accepted, while the sixteen-byte name above
  // is not, so length is counted in characters, not bytes.
  EXPECT_EQ(change("displayName", "寶石守護者寶石守護者寶石守護者"), "");
  EXPECT_EQ(change("displayName", "');DROP--"), "");
  EXPECT_TRUE(Holds(Record(ann), R"({"player_displayname": "');DROP--"})"));
}

TEST_F(BackendTest, AProviderIsNotAvailableWithoutAVerifier) {
  EXPECT_EQ(ErrorOf(Ask(ann, protocol::kProviderSignIn, Provider("good-ann", true))), "not available");
}

TEST(ProviderTest, AnIdentityBindsToOneAccountAndThenSignsItIn) {
  BackendBench bench({}, WithVerifier());
  auto ann = bench.Guest(), bob = bench.Guest(), tablet = bench.Connect(), stranger = bench.Connect();
  EXPECT_EQ(ErrorOf(bench.SignIn(ann, protocol::kProviderSignIn, Provider("forged", true))), "unrecognised");
  bench.SignIn(ann, protocol::kProviderSignIn, Provider("good-ann", true));
  EXPECT_EQ(
      ErrorOf(bench.Event(ann, "OnExternalAuthSuccess", {{"newToken", ann.token}, {"authPlatform", "FB"}})),
      "");
  EXPECT_TRUE(Holds(bench.Event(ann, "GetBindedState"),
                    R"({"externalIds": {"FB": true}, "isSetupPassword": false})"));

  // The identity already belongs to ann, so a binding request from bob reports the clash and
  // leaves him in his own account instead of moving him to hers.
  EXPECT_TRUE(Holds(bench.SignIn(bob, protocol::kProviderSignIn, Provider("good-ann", true)),
                    R"({"errorOnSwitch": "ACCOUNT_SWITCH"})"));
  EXPECT_EQ(bench.Record(bob).at("ingameID"), bob.id);

  bench.SignIn(tablet, protocol::kProviderSignIn, Provider("good-ann", false));
  EXPECT_EQ(tablet.id, ann.id);
  EXPECT_TRUE(Holds(bench.SignIn(stranger, protocol::kProviderSignIn, Provider("good-cy", false)),
                    R"({"newPlayer": true})"));
}

TEST_F(BackendTest, EnteringElsewhereIsPushedAsDigestsToThatAccountOnly) {
  const Player bob = Guest();
  Event(ann, "SetupUsernamePassword", {{"password", kPassword}});
  Event(ann, "OnPlayerEnterGame", {{"deviceID", ann.deviceId}});
  Player tablet = Connect();
  SignIn(tablet, protocol::kPasswordSignIn, PasswordOf(ann));
  const auto isElsewhere = [&](const Player& player) {
    return Event(player, "CheckMultiLogin", {{"deviceID", player.deviceId}}).at("isMultipleLogin").as_bool();
  };
  // Signing in on the tablet is not enough to count as elsewhere; the answer changes only once the
  // tablet enters the game below.
  EXPECT_FALSE(isElsewhere(ann));

  Event(tablet, "OnPlayerEnterGame", {{"deviceID", tablet.deviceId}});
  EXPECT_EQ(pushes[ann.connection].back(),
            (JsonObject{{"type", "EnterGame"},
                        {"latestAuthToken", protocol::Digest(tablet.token)},
                        {"latestDeviceID", protocol::Digest(tablet.deviceId)}}));
  EXPECT_TRUE(pushes[bob.connection].empty());
  EXPECT_TRUE(isElsewhere(ann));
  EXPECT_FALSE(isElsewhere(tablet));

  // A digest signs nobody in.
  EXPECT_EQ(
      ErrorOf(Ask(Connect(), protocol::kResume, JsonObject{{"authToken", protocol::Digest(tablet.token)}})),
      "not signed in");
}

TEST_F(BackendTest, ABannedPlayerLearnsOfItAndGetsNothingElse) {
  EXPECT_FALSE(Record(ann).as_object().contains("isBanned"));
  backend.EditAccount(ann.userId, [](Account& account) { account.isBanned = true; });
  // Its ticket to the rooms, too, ends now.
  EXPECT_EQ(endedRoomAccess, std::vector<std::string>{ann.userId});
  // The token still resumes, so the client can be told of the ban, but the empty ticket gives no
  // entry to the rooms.
  EXPECT_TRUE(
      Holds(Ask(ann, protocol::kResume, JsonObject{{"authToken", ann.token}}), R"({"roomTicket": ""})"));
  EXPECT_TRUE(Holds(Record(ann), R"({"isBanned": true})"));
  EXPECT_EQ(ErrorOf(Event(ann, "GetPlayerDecks")), "banned");
}

TEST(SecretsTest, NoneCanBeReadInTheDataFolderOrTheLog) {
  std::string readable;
  // Debug level puts the debug lines in the capture too. The level is not tied to an object of
  // this test, so it is set back by hand below.
  SetLogLevel(LogLevel::Debug);
  const LogCapture capture([&](LogLevel, std::string_view line) { readable += line; });
  const TemporaryFolder folder;
  BackendBench bench(folder.path(), WithVerifier());
  auto ann = bench.Guest(), tablet = bench.Connect();
  const std::string firstToken = ann.token;
  bench.Event(ann, "OnPlayerEnterGame", {{"playerToken", ann.token}, {"deviceID", ann.deviceId}});
  bench.Event(ann, "SetupUsernamePassword", {{"password", kPassword}});
  bench.SignIn(ann, protocol::kProviderSignIn, Provider("good-annsprofile", true));
  bench.SignIn(tablet, protocol::kPasswordSignIn, PasswordOf(ann, "Mistyped1Horse"));
  bench.SignIn(tablet, protocol::kPasswordSignIn, PasswordOf(ann));
  SetLogLevel(LogLevel::Info);

  // What the database holds, wherever it is.
  Database database(folder.path(), bench.settings.database);
  for (const std::string& table : database.Tables()) {
    Database::Statement rows = database.Query("SELECT * FROM " + table);
    while (rows->Step())
      for (int column = 0; column < rows->Columns(); ++column) readable += rows->Text(column) + "\n";
  }
  using std::filesystem::perms;
  // The files are read raw as well, so bytes that no row returns are searched too.
  for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
    readable += ReadFile(file).value();
    EXPECT_EQ(file.status().permissions() & (perms::group_all | perms::others_all), perms::none) << file;
  }
  // If the gathering had read nothing, each search below would pass without proving anything. The
  // user id and the Argon2id hash prefix must be present as evidence that the data was really
  // collected.
  ASSERT_TRUE(readable.find(ann.userId) != std::string::npos &&
              readable.find("$argon2id$") != std::string::npos);
  // The provider's identity is searched for without its "good-" prefix, so a match would reveal
  // either the whole credential or the identity taken from it.
  for (const std::string_view secret : std::vector<std::string_view>{
           kPassword, "Mistyped1Horse", "annsprofile", ann.deviceId, firstToken, ann.token, tablet.token})
    EXPECT_EQ(readable.find(secret), std::string::npos) << secret;
}

}  // namespace
}  // namespace gemward::server
