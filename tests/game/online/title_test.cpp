/*
 * Plays the way from the title to the main menu, and back, on simulated devices: sign-in, the
 * version gate, downloads, account binding and a server that fails. The tests tap nodes by path,
 * then compare what shows, what the managers hold and what the backend has stored. The fixture's
 * world joins its devices to one server; three tests make worlds of their own, to set the backend
 * up before a device launches. Managers and services are reached through static accessors that
 * answer for the device in use, so a test with two devices must mind which one it used last.
 */
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include <gmock/gmock.h>

#include "base/digest.h"
#include "base/json.h"
#include "certificates/certificate.h"
#include "engine/assets/assets.h"
#include "engine/assets/bundle_cache.h"
#include "engine/assets/localization.h"
#include "engine/core/clock.h"
#include "engine/core/preferences.h"
#include "engine/scene/scenes.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/download_asset_bundle_scene.h"
#include "game/data/scenes/scene_loader.h"
#include "game/launch.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/platform/flurry_manager.h"
#include "net/memory_connector.h"
#include "net/message.h"
#include "net/sockets/socket_connector.h"
#include "packer/output/zip.h"
#include "server/socket_host.h"
#include "services/backend/backend_client.h"
#include "services/services.h"
#include "support/packed_content.h"
#include "support/world.h"

namespace gemward {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Devices that start the game from its first scene, on a server whose bundles a test can change. Empty scenes
// stand in for the menus.
class TitleTest : public testing::Test {
 protected:
  TitleTest() {
    for (const Path& file : fs::directory_iterator(BundleFolder()))
      fs::create_symlink(file, served_.path() / file.filename());
    // The server reads from the test's own folder, so what Serve puts there is what a device finds
    // at its next check.
    world.network().server().ServeBundlesFrom(served_.path());
  }

  // A device that has downloaded nothing unless it is told otherwise.
  Client& AddDevice(bool emptyCache = true) {
    Client& device = world.AddClient({.emptyCache = emptyCache, .launch = false});
    Launch(device);
    return device;
  }
  // Takes the device into use, mounts the two empty scenes and only then starts the game, so that
  // they are there when the game loads them. A relaunch comes through here too and mounts them
  // again.
  static void Launch(Client& device) {
    device.Use();
    const std::vector<std::string> scenes = {kMainScene, kShopScene};
    // The archive holds an index.json that lists both scenes and, for each, a file under scenes/
    // with nothing but its name.
    packer::ZipFiles files = {{"index.json", ToText(JsonObject{{"scenes", ToJsonArray(scenes)}})}};
    for (const std::string& name : scenes)
      files["scenes/" + name + ".json"] = ToText(JsonObject{{"name", name}});
    Assets::Get().Mount("_stand_ins", Bundle::FromBytes(packer::Zip(files)));
    LaunchGame();
  }
  static void Relaunch(Client& device) {
    device.Relaunch();
    Launch(device);
  }

  // From the title of a new device to the question about the download.
  static void SignUp(Client& device, std::string_view name) {
    // Returns after the tap on OK, so the caller decides whether the download question, the main
    // scene or a failure comes next. The device must have no named account yet, or NameDialog does
    // not come.
    device.Tap("TouchButton");
    device.Tap("LoginPanel/Guest");
    device.Tap("NameField");
    device.Type(name);
    device.Tap("NameDialog/OK");
  }
  // Fails if one of the nodes shows on the way.
  static void WaitForMainScene(Client& device, const std::vector<std::string>& unseen = {}) {
    device.world().RunUntil(
        [&] {
          // The unwanted nodes are looked for each time the condition is checked, not just at the
          // end, so a dialog that comes and goes on the way is caught too.
          for (const std::string& path : unseen)
            if (device.Shows(path)) throw HarnessError(path + " showed on the way to the main menu");
          // The scene's name may already be right while the loader is still at work, so both are
          // asked for.
          return Scenes::Get().activeName() == kMainScene && !SceneLoader::instance->isLoading();
        },
        kMainScene);
  }
  // The user id comes from the manager of the device in use, hence Use first. The account is
  // copied inside the edit callback, so the caller gets a snapshot that later changes on the
  // server do not reach.
  server::Account AccountOf(Client& device) {
    device.Use();
    server::Account copy;
    world.backend().EditAccount(GameSparksManager::instance->userId(),
                                [&copy](server::Account& account) { copy = account; });
    return copy;
  }
  // Maps each file in the device's bundle folder to its last write time; two such maps tell a file
  // written again from one left alone. The iterator throws if the folder is missing, so a download
  // has to come first.
  std::map<Path, fs::file_time_type> CachedFiles(Client& device) {
    std::map<Path, fs::file_time_type> files;
    for (const auto& entry : fs::recursive_directory_iterator(device.profile() / "bundles"))
      if (entry.is_regular_file()) files[entry.path()] = entry.last_write_time();
    return files;
  }
  // ASSERT_TRUE returns from this helper only: the calling test goes on, with the failure
  // recorded.
  void Serve(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(WriteFile(served_.path() / name, bytes));
  }

  // A connector that a device of the world dials through: it must outlive the world's devices, whose links
  // end on its own thread.
  std::optional<net::SocketConnector> connector;
  // Declared after the connector, so it is destroyed before it: members go in reverse order.
  World world;

 private:
  // Made after the world, which is why the server is pointed at it in the constructor's body.
  TemporaryFolder served_;
};

// Three launches of one device: the first asks for a name and a download, the second only brings
// the reminder, the third nothing beyond the tap.
TEST_F(TitleTest, AGuestNamesThemselvesOnceAndDownloadsOnce) {
  Client& phone = AddDevice();
  EXPECT_THAT(phone.TextOf("Version"), HasSubstr("1.0.0"));
  // The blanks around the name are typed on purpose: both the profile and the server's account
  // must hold it without them.
  SignUp(phone, "  Wanderer ");
  EXPECT_THAT(phone.TextOf("ConfirmDownload/Body"), HasSubstr("MB"));
  phone.Tap("ConfirmDownload/Yes");
  WaitForMainScene(phone);

  const PlayerProfile& profile = GameSaveManager::instance->playerProfile;
  EXPECT_EQ(profile.playerName, "Wanderer");
  EXPECT_EQ(AccountOf(phone).displayName, "Wanderer");
  EXPECT_EQ(profile.tutorialState, 10);
  EXPECT_FALSE(ConfigDataManager::instance->rankDataDic.empty());
  EXPECT_TRUE(CardDataManager::instance->GetCardDataById("r_1"));
  // Kept as a string of its own, because profile refers into a manager of this launch and the
  // relaunch comes next.
  const std::string playerId = profile.GetPlayerInGameIDString();

  // The next launch asks for nothing but a tap, and reminds the guest to keep the account, once a day.
  Relaunch(phone);
  phone.WaitFor("TouchToStart");
  EXPECT_THAT(phone.TextOf("PlayerId"), HasSubstr(playerId));
  phone.Tap("TouchButton");
  phone.Tap("BindReminder/No");
  WaitForMainScene(phone, {"LoginPanel", "NameDialog", "ConfirmDownload"});
  Relaunch(phone);
  phone.Tap("TouchButton");
  WaitForMainScene(phone, {"BindReminder", "LoginPanel", "NameDialog", "ConfirmDownload"});
}

TEST_F(TitleTest, OnlyTheChangedBundleIsFetchedAndDecliningLeadsBackToTheTitle) {
  Client& phone = AddDevice();
  SignUp(phone, "Ann");
  phone.Tap("ConfirmDownload/Yes");
  WaitForMainScene(phone);
  const auto before = CachedFiles(phone);

  const std::string banner = packer::Zip({{"index.json", R"({"data":[],"new":true})"}});
  // A copy of the packed manifest with one hash replaced. The other entries keep theirs, so the
  // device has no reason to fetch those bundles again.
  Json manifest = PackedManifest().json();
  manifest.at_pointer("/bundles/banner/hash") = Digest(banner);
  Serve("banner", banner);
  // The manifest is itself served as a zip, under the name Android; without it the device would
  // not learn of the new hash.
  Serve("Android", packer::Zip({{"manifest.json", ToText(manifest)}}));

  Relaunch(phone);
  phone.Tap("TouchButton");
  phone.Tap("BindReminder/No");
  // The angle brackets of the markup belong to the search: they pin the whole figure, where a bare
  // 5 would also be found in 15.
  EXPECT_THAT(phone.TextOf("ConfirmDownload/Body"),
              HasSubstr(">" + FileSize(std::ssize(banner)).text() + "<"));
  phone.Tap("ConfirmDownload/No");
  phone.WaitForScene(kTitleScene);
  phone.Tap("TouchButton");
  phone.Tap("ConfirmDownload/Yes");
  WaitForMainScene(phone);

  const auto after = CachedFiles(phone);
  std::vector<Path> fetched;
  // A file counts as fetched if its path is new or its write time has moved. The cache names files
  // by their hash, so the changed banner turns up under a new path.
  for (const auto& [file, time] : after)
    if (!before.contains(file) || before.at(file) != time) fetched.push_back(file);
  // An assertion that stops the test, since the first element is read next.
  ASSERT_EQ(fetched.size(), 1);
  EXPECT_EQ(fetched[0].parent_path().filename(), "banner");
}

TEST_F(TitleTest, TheGateLetsInOnlyTheVersionsThatItShould) {
  // The properties to set on EnterGameCheck, the node that must then show, and the translation key
  // of its text. The key is null where the body is the detail alone or is not looked at.
  struct Case {
    Json gate;
    const char* shows;
    const char* text;
  };
  // The cases fit a game whose version counts as 1. A minVer of 2 asks for an update, while 1 does
  // not. A block holds up to and including maxBlockVersion, so 1 and 3 stop the game and 0 lets it
  // in. isMaintain adds its own text to a block, but without isBlock it stops nobody.
  const Case cases[] = {
      {JsonObject{{"minVer", 2}}, "UpdateApp", "Title/UpdateApp_text"},
      {JsonObject{{"minVer", 1}, {"isBlock", true}, {"maxBlockVersion", 1}, {"detailText", "Back at noon."}},
       "BlockNotice", nullptr},
      {JsonObject{{"isBlock", true}, {"maxBlockVersion", 3}, {"isMaintain", true}, {"detailText", "Soon."}},
       "BlockNotice", "Menu/UnderMain_text"},
      {JsonObject{{"isBlock", true}, {"maxBlockVersion", 0}, {"detailText", "Old ones only."}}, "NameDialog",
       nullptr},
      {JsonObject{{"isMaintain", true}, {"detailText", "Not yet."}}, "NameDialog", nullptr},
  };
  for (const Case& gate : cases) {
    World here;
    // Each property is set by its own path, so those that a case does not name stay as the new
    // world has them.
    for (const auto& [key, value] : gate.gate.as_object())
      here.backend().Configure("/notices/properties/EnterGameCheck/" + std::string(key), value);
    Client& phone = here.AddClient({.launch = false});
    Launch(phone);
    phone.Tap("TouchButton");
    phone.Tap("LoginPanel/Guest");
    phone.WaitFor(gate.shows);
    const std::string detail = JsonView(gate.gate)["detailText"].String();
    // With a key and a detail, the body is the translation, an empty line and the detail, as in
    // the case with "Soon.". The first case has no detailText and so falls to the next branch.
    if (gate.text && !detail.empty()) {
      EXPECT_EQ(phone.TextOf("BlockNotice/Body"), Translate(gate.text) + "\n\n" + detail);
    } else if (gate.text) {
      EXPECT_EQ(phone.TextOf(std::string(gate.shows) + "/Body"), Translate(gate.text));
    } else if (std::string_view(gate.shows) == "BlockNotice") {
      EXPECT_EQ(phone.TextOf("BlockNotice/Body"), detail);
    }
    // NameDialog means that the gate let the guest in, so the check below, that it stays away, is
    // for the other cases.
    if (std::string_view(gate.shows) == "NameDialog") continue;
    here.Run(2);
    EXPECT_FALSE(phone.Shows("NameDialog"));
  }
}

TEST_F(TitleTest, APasswordTakesTheAccountToAnotherDeviceAndTheFirstBackToTheTitle) {
  // The bundles are already in the cache, so no download question comes between the sign-up and
  // the main scene.
  Client& phone = AddDevice(false);
  SignUp(phone, "Ann");
  WaitForMainScene(phone);
  Relaunch(phone);
  phone.Tap("TouchButton");
  phone.Tap("BindReminder/Yes");
  phone.Tap("LoginPanel/Password");
  phone.Tap("PasswordSetupPopup/PasswordField");
  phone.Type("short1");
  phone.Tap("PasswordSetupPopup/Yes");
  world.Run(1);
  EXPECT_TRUE(phone.Shows("PasswordSetupPopup/Rule"));
  EXPECT_FALSE(phone.Shows("Notice"));
  phone.Tap("PasswordSetupPopup/PasswordField");
  // Six backspaces clear "short1" before the new password goes in.
  phone.Type("\b\b\b\b\b\bSecret12");
  phone.Tap("PasswordSetupPopup/ConfirmField");
  phone.Type("Secret13");
  phone.Tap("PasswordSetupPopup/Yes");
  EXPECT_TRUE(phone.Shows("PasswordSetupPopup/Mismatch"));
  phone.Tap("PasswordSetupPopup/ConfirmField");
  // Takes off the last digit, so Secret13 becomes Secret12 and matches the first field.
  phone.Type("\b2");
  phone.Tap("PasswordSetupPopup/Yes");
  const std::string playerId = GameSaveManager::instance->playerProfile.GetPlayerInGameIDString();
  EXPECT_THAT(phone.TextOf("Notice/Body"), HasSubstr(playerId));
  phone.Tap("Notice/OK");
  WaitForMainScene(phone);
  // Read while the phone is in use. After the login on the tablet, the tablet's own manager must
  // give the same id.
  const std::string userId = GameSparksManager::instance->userId();

  Client& tablet = AddDevice(false);
  tablet.Tap("TouchButton");
  tablet.Tap("LoginPanel/Password");
  tablet.Tap("IDPasswordPopup/IdField");
  tablet.Type(playerId);
  tablet.Tap("IDPasswordPopup/PasswordField");
  // One digit off: the login must fail and leave the popup open with what was typed, so that one
  // backspace and a 2 are enough to mend it.
  tablet.Type("Secret13");
  tablet.Tap("IDPasswordPopup/OK");
  EXPECT_EQ(tablet.TextOf("Notice/Body"), Translate("Menu/PWLogin_Failed_text"));
  tablet.Tap("Notice/OK");
  tablet.Tap("IDPasswordPopup/PasswordField");
  tablet.Type("\b2");
  tablet.Tap("IDPasswordPopup/OK");
  EXPECT_EQ(tablet.TextOf("Notice/Body"), Translate("Menu/PWLogin_Success_text"));
  tablet.Tap("Notice/OK");
  WaitForMainScene(tablet, {"NameDialog", "BindReminder"});
  EXPECT_EQ(GameSparksManager::instance->userId(), userId);
  EXPECT_EQ(GameSaveManager::instance->playerProfile.playerName, "Ann");

  // Loading a scene acts on the device in use, and that was the tablet until here.
  phone.Use();
  SceneLoader::instance->LoadScene(kShopScene);
  EXPECT_THAT(phone.TextOf("BackTitlePopup/Body"), HasSubstr(Translate("Menu/MultiLogin_text")));
  phone.Tap("BackTitlePopup/OK");
  phone.WaitForScene(kTitleScene);
}

TEST_F(TitleTest, LosingTheServerWhileSigningInOrDownloadingEndsInADialogWithAWayOn) {
  Client& phone = AddDevice();
  phone.Tap("TouchButton");
  phone.WaitFor("LoginPanel/Guest");
  // Refusal comes before the drop; the other way round, the device could connect again in between.
  phone.connection().SetRefused(true);
  phone.connection().DropAll();
  phone.Tap("LoginPanel/Guest");
  phone.Tap("ConnectionFailed/OK");
  phone.connection().SetRefused(false);
  // The login panel is still open, but another tap can only succeed once the device has its
  // backend again.
  world.RunUntil([] { return GameSparksManager::instance->GetAvaliable(); }, "the server");
  phone.Tap("LoginPanel/Guest");
  phone.Tap("NameField");
  phone.Type("Ann");
  phone.Tap("NameDialog/OK");

  // Slow enough that the download is still under way a second later, when the connection stalls.
  phone.connection().SetDownloadBytesPerStep(20'000);
  phone.Tap("ConfirmDownload/Yes");
  world.Run(1);
  phone.connection().SetStalled(true);
  EXPECT_EQ(phone.TextOf("DownloadError/Body"), Translate("Download/Unreachable_text"));
  phone.Tap("DownloadError/OK");
  phone.WaitForScene(kTitleScene);
  phone.connection().SetStalled(false);
  // 16 MiB a step, so that the second download is no longer held back.
  phone.connection().SetDownloadBytesPerStep(1 << 24);
  phone.Tap("TouchButton");
  // The account outlived the failed download, so this try meets the reminder instead of the name
  // dialog.
  phone.Tap("BindReminder/No");
  phone.Tap("ConfirmDownload/Yes");
  WaitForMainScene(phone);
}

TEST_F(TitleTest, AKilledDownloadLeavesOnlyWholeBundlesAndIsTakenUpAgain) {
  Client& phone = AddDevice();
  // At this rate, three seconds bring some bundles but not all of them; the two counts after the
  // loop rest on that.
  phone.connection().SetDownloadBytesPerStep(20'000);
  SignUp(phone, "Ann");
  phone.Tap("ConfirmDownload/Yes");
  world.Run(3);
  phone.Kill();
  const BundleCache cache(phone.profile() / "bundles");
  const JsonView manifest = PackedManifest()["bundles"];
  int whole = 0;
  for (const auto& entry : fs::recursive_directory_iterator(phone.profile() / "bundles")) {
    if (!entry.is_regular_file()) continue;
    // A cached file lies in a folder named after its bundle and is itself named by its hash. The
    // folder thus leads to the manifest entry that the file is held against.
    const std::string name = entry.path().parent_path().filename().string();
    const std::string hash = manifest[name]["hash"].String();
    EXPECT_EQ(entry.path().filename().string(), hash) << name;
    // The name alone proves little: a file cut short under its final name would pass the line
    // above and fail here.
    EXPECT_EQ(Digest(ReadFile(entry.path()).value()), hash) << name;
    ++whole;
  }
  // An empty cache would pass the loop without a single check, and a full one would mean that the
  // kill came too late.
  EXPECT_GT(whole, 0);
  EXPECT_LT(whole, std::ssize(AssetBundleManager::checkAssetBundleNames()));

  Relaunch(phone);
  phone.Tap("TouchButton");
  phone.Tap("BindReminder/No");
  phone.Tap("ConfirmDownload/Yes");
  WaitForMainScene(phone);
  EXPECT_TRUE(CardDataManager::instance->GetCardDataById("r_1"));
}

TEST_F(TitleTest, AReplyThatLacksAValueIsAFailure) {
  // isNamed tells whether the failure comes after the guest has chosen a name. A missing minVer
  // already fails at the guest sign-in, the other two only after the name dialog.
  for (const auto& [pointer, isNamed] : {std::pair("/notices/properties/EnterGameCheck/minVer", false),
                                         {"/notices/properties/MatchingCheck/canMatch", true},
                                         {"/battle/shared/dustRate", true}}) {
    World here;
    // With null in its place, the value must count as a failed connection, not as a zero or a
    // false that the game goes on with.
    here.backend().Configure(pointer, nullptr);
    Client& phone = here.AddClient({.launch = false});
    Launch(phone);
    if (isNamed) {
      SignUp(phone, "Ann");
    } else {
      phone.Tap("TouchButton");
      phone.Tap("LoginPanel/Guest");
    }
    phone.Tap("ConnectionFailed/OK");
    // The failure leads back to a title that can be tapped again, and the download question was
    // not reached.
    EXPECT_TRUE(phone.Shows("TouchButton"));
    EXPECT_FALSE(phone.Shows("ConfirmDownload"));
  }
}

// A request of a try that has failed may end after the player has tapped again; that end belongs to no one.
TEST_F(TitleTest, AnEarlierTrysLateReplyLeavesTheNextTryAlone) {
  Client& phone = AddDevice();
  // The filter below holds this by reference, so clearing it later lets the requests through
  // without a new filter.
  bool isAliasLost = true;
  // Loses only requests to the server that mention GET_ALIAS_DATA; replies and all other messages
  // pass.
  phone.connection().Lose([&](net::Direction direction, net::Endpoint, const net::Message& message) {
    return isAliasLost && direction == net::Direction::ToServer &&
           ToText(message.body).find("GET_ALIAS_DATA") != std::string::npos;
  });
  const std::string dustRate = R"({"0": 5, "1": 20, "2": 50, "3": 100, "4": 200, "5": 400})";
  // Makes the first try fail soon, while its lost alias request is still waiting. The value is put
  // back afterwards, so the second try lacks nothing but the alias reply.
  world.backend().Configure("/battle/shared/dustRate", nullptr);
  SignUp(phone, "Ann");
  phone.WaitFor("ConnectionFailed/OK");
  world.backend().Configure("/battle/shared/dustRate", ParseJson(dustRate).value());
  // Sets the requests of the two tries at least two seconds apart, so that their timeouts can be
  // told from each other.
  world.Run(2);
  phone.Tap("ConnectionFailed/OK");
  phone.Tap("TouchButton");

  // The first try's lost request times out while the second waits for its own.
  world.Run(std::chrono::duration<double>(BackendClient::kRequestTimeout).count() - 1);
  // If the limit were 10 seconds, the first request would now be about 11 seconds old and the
  // second about 9. The first has run out, and its end must not fail the second try.
  EXPECT_FALSE(phone.Shows("ConnectionFailed"));
  // This is the second try's own request running out, and that failure does have to show.
  phone.WaitFor("ConnectionFailed/OK");
  isAliasLost = false;
  phone.Tap("ConnectionFailed/OK");
  phone.Tap("TouchButton");
  phone.Tap("ConfirmDownload/Yes");
  WaitForMainScene(phone);
}

TEST_F(TitleTest, WithoutTheServerTheTitleSaysSoUntilItIsBack) {
  // AddDevice would launch at once, but the connection has to be refused before the game starts.
  Client& phone = world.AddClient({.launch = false});
  phone.connection().SetRefused(true);
  Launch(phone);
  // A short wait for the server is not worth a banner: after four seconds there is none yet, and
  // the wait below finds it later.
  world.Run(4);
  EXPECT_FALSE(phone.Shows("Disconnected"));
  phone.WaitFor("Disconnected");
  EXPECT_FALSE(phone.Shows("TouchButton"));
  phone.connection().SetRefused(false);
  phone.WaitFor("TouchButton");
  EXPECT_FALSE(phone.Shows("Disconnected"));
}

// A server whose certificate no authority that the game trusts has signed: the title tells the player so, and
// how to trust it, once, while the game goes on trying.
TEST_F(TitleTest, AServerWhoseCertificateIsNotTrustedIsToldWithTheWayToTrustIt) {
  // Nothing goes beyond the handshake, so any service stands behind the port.
  class Unreached : public server::Service {
    void Open(net::ConnectionId, const std::string&, net::Time) override {}
    void Receive(net::ConnectionId, net::Message, net::Time) override {}
    void Close(net::ConnectionId, net::Time) override {}
  };
  const TemporaryFolder folder;
  // Given below both as the certificate and as the key, so this one file has to hold the two.
  const Path certificate = WriteCertificate(folder.path() / "server.pem", "localhost");
  // Port 0 lets the system choose a free port, so the address has to be asked of the host once it
  // is up.
  const server::SocketHost host(
      {.bundleFolder = folder.path()},
      [](server::ServiceHost&, const server::Settings&) { return std::make_unique<Unreached>(); },
      {.address = {.host = "localhost", .port = 0}, .certificateFile = certificate, .keyFile = certificate});
  // As a game started without --trust: it trusts the system's authorities.
  connector.emplace(host.url(), Path());
  Client& phone = world.AddClient({.launch = false, .connector = &*connector});
  Launch(phone);
  // The handshake runs over a real socket in real time, while the world moves by steps, hence the
  // sleep in each frame. 900 frames of at least 2 ms give it 1.8 seconds or more; if the notice
  // does not come by then, the check after the loop fails.
  for (int frame = 0; frame < 900 && !phone.Shows("@Title/Untrusted_text"); ++frame) {
    world.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_THAT(phone.TextOf("@Title/Untrusted_text"), HasSubstr("--trust"));
  EXPECT_EQ(phone.TextOf("Notice/Box/TitlePart"), Translate("Title/UntrustedTitle_text"));
  phone.Tap("Notice/Box/Buttons/OK");
  phone.WaitUntilGone("@Title/Untrusted_text");
  // Told once: later attempts that fail the same way say nothing more.
  for (int frame = 0; frame < 150; ++frame) {
    // The 150 frames leave at least 0.3 seconds of real time for further attempts.
    world.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(phone.Shows("@Title/Untrusted_text"));
  EXPECT_FALSE(phone.Shows("TouchButton"));
  // Until it is mended, the banner says what is wrong and what to do, not that the game is connecting.
  EXPECT_EQ(phone.TextOf("Disconnected/Label"), Translate("Title/DisconnectedUntrusted_text"));
  EXPECT_THAT(phone.TextOf("Disconnected/Label"), HasSubstr("--trust"));
}

TEST_F(TitleTest, ABannedAccountIsShownTheAppealAndGoesNoFurther) {
  Client& phone = AddDevice(false);
  SignUp(phone, "Ann");
  WaitForMainScene(phone);
  // Banned while the device is in the main scene; the test looks for the effect after the next
  // launch.
  world.backend().EditAccount(GameSparksManager::instance->userId(),
                              [](server::Account& account) { account.isBanned = true; });
  Relaunch(phone);
  phone.Tap("TouchButton");
  EXPECT_EQ(phone.TextOf("Notice/Body"), Translate("Menu/AccountError_text"));
  phone.Tap("Notice/OK");
  EXPECT_EQ(Services::Get().web.lastOpened(), "page:Appeal");
  // Leaves time for the tap prompt or the reminder to come up, had the title gone on after the
  // notice.
  world.Run(2);
  EXPECT_FALSE(phone.Shows("TouchButton"));
  EXPECT_FALSE(phone.Shows("BindReminder"));
}

TEST_F(TitleTest, ADevelopersBuildSkipsTheGateAndTheReminder) {
  // An ordinary build is already turned back by a minVer of 2, as the gate test shows, so 99 would
  // surely stop this one if it were asked.
  world.backend().Configure("/notices/properties/EnterGameCheck/minVer", 99);
  Client& phone = world.AddClient({.launch = false, .develop = true});
  Launch(phone);
  SignUp(phone, "Dev");
  WaitForMainScene(phone, {"UpdateApp"});
  Relaunch(phone);
  phone.Tap("TouchButton");
  WaitForMainScene(phone, {"BindReminder", "UpdateApp"});
}

// With nothing behind the provider on the device, or nothing on the server to check its word, a sign-in says
// that it is not available here, and the player can go on as a guest.
TEST_F(TitleTest, ASocialSignInWithNothingToCheckItSaysItIsNotAvailable) {
  Client& phone = AddDevice();
  phone.Tap("TouchButton");
  // Both rounds must end in the same notice: in the first the device has no source for the
  // sign-in, in the second it has one, but this world was given no verifier.
  for (const bool hasProvider : {false, true}) {
    phone.Use();
    Services::Get().facebook.source =
        hasProvider
            ? std::function([] { return std::optional(SocialIdentity{.userId = "ann", .credential = "t"}); })
            : nullptr;
    phone.Tap("LoginPanel/Facebook");
    phone.WaitFor("Notice/Body");
    EXPECT_EQ(phone.TextOf("Notice/Body"), Translate("Menu/SignInUnavailable_text")) << hasProvider;
    phone.Tap("Notice/OK");
    // Otherwise the next round could read this round's notice and pass on it.
    phone.WaitUntilGone("Notice/OK");
  }
  phone.Tap("LoginPanel/Guest");
  phone.WaitFor("NameDialog/OK");
}

TEST_F(TitleTest, FacebookKeepsAGuestsAccountForAnotherDeviceButNotForASecondAccount) {
  // Relaunches the device and binds its guest to Ann's Facebook account from the reminder.
  const auto bindToAnnsFacebook = [](Client& device) {
    Relaunch(device);
    Services::Get().facebook.source = [] {
      return SocialIdentity{.userId = "ann", .credential = "ann's token"};
    };
    device.Tap("TouchButton");
    device.Tap("BindReminder/Yes");
    device.Tap("LoginPanel/Facebook");
  };
  // The verifier returns the access token itself as the identity, so "ann's token" means the same
  // Facebook user from whichever device it comes.
  World here{{.verifier = [](const std::string&, JsonView credential) {
    return credential["accessToken"].AsString();
  }}};
  const auto addDevice = [&here] {
    Client& device = here.AddClient({.launch = false});
    Launch(device);
    Services::Get().facebook.source = [] {
      return SocialIdentity{.userId = "ann", .credential = "ann's token"};
    };
    // A lambda that returned device would copy the Client, as its deduced type drops the
    // reference; std::ref hands on the device itself.
    return std::ref(device);
  };
  Client& phone = addDevice();
  // A player who cancels is told that the sign-in did not succeed.
  Services::Get().facebook.source = [] { return std::optional<SocialIdentity>(); };
  phone.Tap("TouchButton");
  phone.Tap("LoginPanel/Facebook");
  EXPECT_EQ(phone.TextOf("Notice/Body"), Translate("Menu/BindFB_loginFailed_text"));
  phone.Tap("Notice/OK");
  phone.Tap("LoginPanel/Guest");
  phone.Tap("NameField");
  phone.Type("Ann");
  phone.Tap("NameDialog/OK");
  WaitForMainScene(phone);
  const std::string userId = GameSparksManager::instance->userId();

  bindToAnnsFacebook(phone);
  EXPECT_EQ(phone.TextOf("Notice/Body"), Translate("Menu/BindFB_Suc_text"));
  phone.Tap("Notice/OK");
  WaitForMainScene(phone);

  // Signs in from the login panel without having been a guest. The account is already named and
  // bound, so neither the name dialog nor the reminder may show.
  Client& tablet = addDevice();
  tablet.Tap("TouchButton");
  tablet.Tap("LoginPanel/Facebook");
  WaitForMainScene(tablet, {"NameDialog", "BindReminder"});
  EXPECT_EQ(GameSparksManager::instance->userId(), userId);

  // Bob has an account of his own. Binding it to Ann's identity must be refused, and he must stay
  // on his account instead of landing in hers.
  Client& other = addDevice();
  SignUp(other, "Bob");
  WaitForMainScene(other);
  bindToAnnsFacebook(other);
  EXPECT_EQ(other.TextOf("Notice/Body"), Translate("Menu/BindFB_already_text"));
  other.Tap("Notice/OK");
  WaitForMainScene(other);
  EXPECT_NE(GameSparksManager::instance->userId(), userId);
}

TEST_F(TitleTest, TheTitleKeepsTheManagersThatLastAndRemakesOnlyAMissingOne) {
  Client& phone = AddDevice(false);
  phone.WaitFor("TouchToStart");
  // These references do not keep the managers alive: analytics must turn false once its node is
  // gone.
  const Ref<GameSparksManager> backend = GameSparksManager::instance;
  const Ref<FlurryManager> analytics = FlurryManager::instance;
  FlurryManager::instance->node().Destroy();
  // The step lets the destruction take effect before the reference is looked at.
  world.Step();
  ASSERT_FALSE(analytics);
  SceneLoader::instance->ReturnToTitle();
  world.Run(1);
  phone.WaitFor("TouchToStart");
  EXPECT_EQ(GameSparksManager::instance.get(), backend.get());
  EXPECT_TRUE(FlurryManager::instance);
  // The instance could not show a second manager beside the first, so those under the persistent
  // root are counted.
  int backends = 0;
  for (const Ref<Node>& node : Scenes::Get().persistentRoot().children())
    backends += node->Get<GameSparksManager>() ? 1 : 0;
  EXPECT_EQ(backends, 1);
}

TEST_F(TitleTest, TheSideButtonsShowTheNewsClearTheDownloadsAndQuit) {
  Client& phone = AddDevice();
  SignUp(phone, "Ann");
  phone.Tap("ConfirmDownload/Yes");
  WaitForMainScene(phone);
  SceneLoader::instance->ReturnToTitle();
  phone.WaitFor("TouchToStart");

  phone.Tap("News");
  EXPECT_EQ(phone.TextOf("WebPanel/Title"), Translate("Menu/Announment_Text"));
  EXPECT_THAT(phone.TextOf("WebPanel/Page"), HasSubstr("Gemward"));
  phone.Back();
  phone.WaitUntilGone("WebPanel");

  // Without this, the folder's absence after the clearing would prove nothing.
  ASSERT_TRUE(fs::exists(phone.profile() / "bundles"));
  phone.Tap("ClearCache");
  phone.Tap("ClearCacheQuestion/Yes");
  EXPECT_EQ(phone.TextOf("Notice/Body"), Translate("Menu/ClearCacheSucess_Text"));
  EXPECT_FALSE(fs::exists(phone.profile() / "bundles"));
  phone.Tap("Notice/OK");
  // With the cache gone, the same device has to be asked about the download again.
  phone.Tap("TouchButton");
  phone.Tap("BindReminder/No");
  phone.WaitFor("ConfirmDownload/Yes");

  phone.Tap("ConfirmDownload/No");
  phone.Tap("Quit");
  EXPECT_FALSE(phone.running());
}

TEST_F(TitleTest, LeavingTheBindingOutLetsAnotherTapGoOn) {
  Client& phone = AddDevice(false);
  SignUp(phone, "Ann");
  WaitForMainScene(phone);
  Relaunch(phone);
  phone.Tap("TouchButton");
  phone.Tap("BindReminder/Yes");
  phone.WaitFor("LoginPanel/Cancel");
  // The device's back button has to close the panel just as its Cancel would.
  phone.Back();
  phone.WaitUntilGone("LoginPanel");
  // The reminder has had its turn, so this tap leads on without it, although the account is still
  // unbound.
  phone.Tap("TouchButton");
  WaitForMainScene(phone, {"BindReminder", "LoginPanel"});
}

}  // namespace
}  // namespace gemward
