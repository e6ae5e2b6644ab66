/*
 * Drives scene changes from end to end against a simulated server: bundle downloads, updates,
 * logins elsewhere, the loading screen and the return to the title. The fixture has the server
 * read a folder of links to the packed bundles, and keeps a manifest of its own that a test can
 * edit and serve. A test typically changes that folder, the cache or the connection, starts a
 * change through the loader, and runs the world until the expected scene or popup is there. Two
 * plain tests check the text of file sizes and the names that the cache accepts.
 */
#include "base/digest.h"
#include "engine/assets/bundle_cache.h"
#include "engine/assets/localization.h"
#include "engine/core/clock.h"
#include "engine/core/enum_names.h"
#include "engine/core/latch.h"
#include "engine/widgets/image.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/managers_test.h"
#include "game/data/scenes/download_asset_bundle_scene.h"
#include "game/data/scenes/scene_loader.h"
#include "game/data/scenes/upcoming_match.h"
#include "game/launch.h"
#include "game/online/backend/game_sparks_manager.h"
#include "packer/output/zip.h"
#include "support/packed_content.h"

namespace gemward {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// A device that has downloaded nothing, on a server whose bundles a test can change. Empty scenes stand in
// for those of the menus and the battle.
class SceneChangeTest : public ManagersTest {
 protected:
  SceneChangeTest() : ManagersTest(true) {
    for (const Path& file : fs::directory_iterator(BundleFolder()))
      fs::create_symlink(file, served_.path() / file.filename());
    // Has to come before the sign-in below, which already hands over bundles().
    world.network().server().ServeBundlesFrom(served_.path());

    // The four scenes go into one bundle made in memory: index.json lists their names, and each
    // has a scenes/<name>.json that holds nothing but its name. It is mounted before the title is
    // loaded, as the title is one of them.
    const std::vector<std::string> scenes = {kTitleScene, kMainScene, kShopScene, kGameScene};
    packer::ZipFiles files = {{"index.json", ToText(JsonObject{{"scenes", ToJsonArray(scenes)}})}};
    for (const std::string& name : scenes)
      files["scenes/" + name + ".json"] = ToText(JsonObject{{"name", name}});
    Assets::Get().Mount("_stand_ins", Bundle::FromBytes(packer::Zip(files)));
    Scenes::Get().Load(kTitleScene);

    // Signing in takes several steps of the world: the manager must first report that it is
    // available, and only then is the request made, with a latch that Await waits for.
    const Latch signedIn;
    world.RunUntil([] { return GameSparksManager::instance->GetAvaliable(); });
    GameSparksManager::instance->CreateUnregisterPlayer({bundles(), signedIn});
    Await(&signedIn);
    // The test of a higher snapshot version relies on this 1: it sets the server's to 2.
    ConfigDataManager::instance->snapshotVersion = 1;
  }

  static SceneLoader& loader() { return *SceneLoader::instance; }

  // A failed ASSERT leaves only this helper, not the test that called it; the test is marked as
  // failed but runs on.
  void Serve(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(WriteFile(served_.path() / name, bytes));
  }
  // Removes the link, not the packed bundle behind it. The manifest still lists the name, so a
  // client goes on asking for it.
  void Withdraw(const std::string& name) { fs::remove(served_.path() / name); }
  void ServeManifest() { Serve("Android", packer::Zip({{"manifest.json", ToText(manifest)}})); }
  // Gives its size.
  int64_t PublishNewBanner() {
    const std::string bytes = packer::Zip({{"index.json", R"({"data":[],"new":true})"}});
    Serve("banner", bytes);
    // The digest must be that of the very bytes served, or the download would count as damaged.
    // From here on CachedFile gives the path of the new version.
    manifest.at_pointer("/bundles/banner/hash") = Digest(bytes);
    ServeManifest();
    return std::ssize(bytes);
  }
  // The path depends on the hash in the test's manifest at the time of the call, so the path of an
  // old version has to be taken before a new one is published.
  Path CachedFile(const std::string& name) {
    return BundleCache::Get().PathOf(name, JsonView(manifest)["bundles"][name]["hash"].String()).value();
  }
  // Lets LeaveTitle lead to the main menu without a question about downloads. Call it before
  // anything is cached: with no option to overwrite, fs::copy throws on a file that is already
  // there.
  void FillCache() {
    fs::copy(FullBundleCache(), client.profile() / "bundles",
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }

  // A scene can be up while its change is still being finished, and the loader ignores requests
  // until then. Waiting for isLoading to end lets the next LoadScene of a test count.
  void WaitForScene(std::string_view name) {
    client.WaitForScene(name);
    world.RunUntil([] { return !loader().isLoading(); });
  }
  // Only starts the change. What follows depends on the cache: the ConfirmDownload question if
  // something has to be fetched, otherwise the main menu.
  void LeaveTitle() {
    loader().LoadScene(kDownloadScene, {.loadingMode = LoadingMode::Short, .resetLoadedResource = false});
  }
  void EnterMainMenu() {
    FillCache();
    LeaveTitle();
    WaitForScene(kMainScene);
  }
  // The text is read before OK is tapped, since the tap closes the popup. Back at the title the
  // bundles must no longer be initialized, so that the next visit begins with the manifest again.
  void ExpectNoticeThenTitle(const std::string& popup, const std::string& term) {
    EXPECT_THAT(client.TextOf(popup + "/Body"), HasSubstr(Translate(term)));
    client.Tap(popup + "/OK");
    WaitForScene(kTitleScene);
    EXPECT_FALSE(bundles().isInited());
    EXPECT_FALSE(client.Shows(popup));
  }

  // Starts out equal to the packed manifest. An edit counts for CachedFile at once, but reaches
  // the server only through ServeManifest.
  Json manifest = PackedManifest().json();

 private:
  TemporaryFolder served_;
};

// Units go up by 1024 with at most three decimals: 1029 / 1024 = 1.00488 gives 1.005KB, and
// 2,000,000 / 1,048,576 = 1.9073 gives 1.907MB. GB is the largest unit, so 5 * 1024 GB stays
// 5120GB.
TEST(FileSizeTest, ShowsTheTrueValue) {
  for (const auto& [bytes, text] : {std::pair<int64_t, const char*>(0, "0Bytes"),
                                    {1000, "1000Bytes"},
                                    {1024, "1KB"},
                                    {1029, "1.005KB"},
                                    {2'000'000, "1.907MB"},
                                    {5LL << 40, "5120GB"}})
    EXPECT_EQ(FileSize(bytes).text(), text);
}

TEST_F(SceneChangeTest, TheFirstVisitDownloadsAndLaterOnesFetchOnlyWhatHasChanged) {
  LeaveTitle();
  client.Tap("ConfirmDownload/Yes");
  WaitForScene(kMainScene);
  EXPECT_TRUE(CardDataManager::instance->GetCardDataById("r_1"));

  // Nothing has changed on the server, so this second visit must reach the menu without the
  // question.
  loader().ReturnToTitle();
  WaitForScene(kTitleScene);
  LeaveTitle();
  WaitForScene(kMainScene);

  const Path oldVersion = CachedFile("banner");
  const int64_t size = PublishNewBanner();
  // The change to the shop notices the new manifest and turns back to the title instead of opening
  // the shop.
  loader().LoadScene(kShopScene);
  ExpectNoticeThenTitle("BackTitlePopup", "Menu/HaveUpdate_text");
  LeaveTitle();
  // The size asked for is that of the new banner alone. The brackets around it make the whole
  // figure match, not the tail of a longer one.
  EXPECT_THAT(client.TextOf("ConfirmDownload/Body"), HasSubstr(">" + FileSize(size).text() + "<"));
  client.Tap("ConfirmDownload/Yes");
  WaitForScene(kMainScene);
  EXPECT_FALSE(fs::exists(oldVersion));
}

// A battle goes on to the end of the frame in which its player leaves it, and may draw a card meanwhile.
TEST_F(SceneChangeTest, TheSceneLeftForTheTitleKeepsItsContentUntilTheTitleReplacesIt) {
  EnterMainMenu();
  loader().ReturnToTitle();
  // The world has not moved since ReturnToTitle, so the card must still be found; it may go only
  // once the title is up.
  EXPECT_TRUE(CardDataManager::instance->GetCardDataById("r_1"));
  WaitForScene(kTitleScene);
  EXPECT_FALSE(CardDataManager::instance->GetCardDataById("r_1"));
  EXPECT_FALSE(bundles().isInited());
}

TEST_F(SceneChangeTest, DecliningLeadsBackToTheTitle) {
  LeaveTitle();
  client.Tap("ConfirmDownload/No");
  WaitForScene(kTitleScene);
  LeaveTitle();
  // Back has to find the question open, so the test waits for its button first. Going back must
  // count as No.
  client.WaitFor("ConfirmDownload/No");
  client.Back();
  WaitForScene(kTitleScene);
  EXPECT_FALSE(fs::exists(CachedFile("carddata")));
}

TEST_F(SceneChangeTest, ADamagedDownloadIsNotKeptButTheOthersAre) {
  // The manifest keeps the old hash, so these bytes arrive whole but fail the check.
  Serve("banner", "not what the manifest says");
  LeaveTitle();
  client.Tap("ConfirmDownload/Yes");
  ExpectNoticeThenTitle("DownloadError", "Download/Damaged_text");
  EXPECT_FALSE(fs::exists(CachedFile("banner")));
  // Each bundle is kept or dropped by itself, so one bad file does not cost the player the rest of
  // the download.
  EXPECT_TRUE(fs::exists(CachedFile("story_scene_asset")));
}

TEST_F(SceneChangeTest, LosingTheServerInADownloadIsToldWithinOneRetryTime) {
  FillCache();
  // Something must be missing from the cache, or there would be no download to interrupt.
  for (const char* name : {"carddata", "champions", "audio_bgm", "game_battle"}) fs::remove(CachedFile(name));
  // So slow a connection makes sure that the download is still running when it stalls 0.2 seconds
  // later.
  client.connection().SetDownloadBytesPerStep(500);
  LeaveTitle();
  client.Tap("ConfirmDownload/Yes");
  world.Run(0.2);
  client.connection().SetStalled(true);
  ExpectNoticeThenTitle("DownloadError", "Download/Unreachable_text");
  // A bundle that came only in part must not lie in the cache under its final path.
  EXPECT_FALSE(fs::exists(CachedFile("carddata")));
}

TEST_F(SceneChangeTest, AManifestThatIsMissingOrCircularIsAnError) {
  // This bundle can be opened but has no manifest.json, which is reported as damage too.
  Serve("Android", packer::Zip({{"index.json", "{}"}}));
  LeaveTitle();
  ExpectNoticeThenTitle("DownloadError", "Download/Damaged_text");

  // The packed champions bundle depends on vfx, so this closes a circle. Initialize has to end
  // with an error instead of following it round.
  manifest.at_pointer("/bundles/vfx/dependencies") = JsonArray{"champions"};
  ServeManifest();
  EXPECT_NE(Await(bundles().Initialize())->error, "");
}

TEST_F(SceneChangeTest, TheMainMenuIsNotEnteredWithoutItsData) {
  FillCache();
  // The server's answer that a bundle is not there has a text of its own, apart from those for a
  // damaged file and a silent server.
  Withdraw("item_asset");
  LeaveTitle();
  ExpectNoticeThenTitle("DownloadError", "Download/NotFound_text");
}

TEST_F(SceneChangeTest, ABundleFailsWithItsDependencyAndCanBeAskedForAgain) {
  Await(bundles().Initialize());
  Withdraw("vfx");
  const BundleRequestPtr request = bundles().DownloadOrLoadAssetBundle("champions");
  // Asking again while the bundle is on its way gives the same request, not a second download.
  EXPECT_EQ(bundles().DownloadOrLoadAssetBundle("champions"), request);
  // The champions bundle itself is still served; the error is that of vfx, which it needs.
  EXPECT_EQ(Await(request)->error, Translate("Download/NotFound_text"));
  EXPECT_FALSE(bundles().GetLoadedAssetBundle("champions"));

  Serve("vfx", ReadFile(BundleFolder() / "vfx").value());
  // A failed request is not held on to: the same name now gets a new one. It brings vfx along, so
  // asking for vfx afterwards is answered at once.
  EXPECT_TRUE(Await(bundles().DownloadOrLoadAssetBundle("champions"))->bundle);
  EXPECT_TRUE(bundles().DownloadOrLoadAssetBundle("vfx")->IsDone());
}

TEST_F(SceneChangeTest, ADamagedFileInTheCacheIsFetchedAfresh) {
  const std::string sound = ReadFile(BundleFolder() / "loading_scene").value();
  std::string damaged = sound;
  // One flipped bit leaves the size as it was, so only a check of the content can find the damage.
  damaged[damaged.size() / 2] ^= 1;
  ASSERT_TRUE(WriteFile(CachedFile("loading_scene"), damaged));
  Await(bundles().Initialize());
  EXPECT_TRUE(Await(bundles().DownloadOrLoadAssetBundle("loading_scene"))->bundle);
  // Compared inside EXPECT_TRUE so that a failure does not print two whole bundles.
  EXPECT_TRUE(ReadFile(CachedFile("loading_scene")) == sound);
  EXPECT_THAT(world.warnings(), testing::Contains(HasSubstr("damaged")));
}

TEST(BundleCacheTest, NamesCannotLeadOutOfTheFolder) {
  const TemporaryFolder folder;
  ASSERT_TRUE(WriteFile(folder.path() / "cache/other/1", "") && WriteFile(folder.path() / "precious", ""));
  const BundleCache cache(folder.path() / "cache");
  for (const char* name : {"..", "../precious", "/tmp", "other/1", "", "."}) {
    // Each name is tried in both places, as the bundle and as its version, since either could form
    // a path out of the folder.
    EXPECT_FALSE(cache.PathOf(name, "1") || cache.PathOf("other", name)) << name;
    // Remove gives no answer, so what it did shows only in the check after the loop. The absolute
    // path is left out because it names a real folder of the machine running the test.
    if (name[0] != '/') cache.Remove(name);
  }
  EXPECT_TRUE(cache.Has("other", "1") && fs::exists(folder.path() / "precious"));
}

TEST_F(SceneChangeTest, EveryModeHandsItsValuesOverAndIgnoresASecondRequest) {
  EnterMainMenu();
  std::string next = kShopScene, last = kMainScene;
  for (const LoadingMode mode : EnumValues<LoadingMode>()) {
    loader().LoadScene(next, {.loadingMode = mode, .userPrefs = {{"Mode", EnumName(mode)}}, .canBack = true});
    // Comes while the first change is under way and must be dropped without disturbing its scene,
    // values or lastSceneName.
    loader().LoadScene(kGameScene);
    WaitForScene(next);
    EXPECT_EQ(loader().GetUserPrefs()["Mode"].String(), EnumName(mode));
    EXPECT_EQ(loader().lastSceneName, last);
    EXPECT_EQ(Clock::Get().timeScale, 1);
    // The next round goes the other way: main to shop, then shop to main, and so on for each mode.
    std::swap(next, last);
  }
}

TEST_F(SceneChangeTest, TheLoadingScreenStaysUntilTheSceneIsReady) {
  EnterMainMenu();
  bool isReady = false;
  int unloads = 0;
  // Holds the change open until the condition is true.
  SceneLoader::WaitForSceneAssets(loader(), [&] { return isReady; });
  loader().OnUnloadLoadingScene.Add(loader(), [&] { ++unloads; });
  loader().LoadScene(kShopScene);
  world.Run(10);
  // All is loaded after ten seconds, yet a full bar alone must not take the loading screen away.
  EXPECT_EQ(client.TextOf("Percent"), "100%");
  EXPECT_EQ(unloads, 0);
  isReady = true;
  WaitForScene(kShopScene);
  loader().LoadScene(kMainScene);
  WaitForScene(kMainScene);
  // The second change does not raise the count, so a handler added here serves one change only.
  EXPECT_EQ(unloads, 1);
}

TEST_F(SceneChangeTest, AHigherSnapshotVersionStopsEveryChangeButTheOneIntoBattle) {
  EnterMainMenu();
  world.backend().Configure("/battle/shared/snapshotVersion", 2);
  // The server now has 2 against the client's 1, but the way into battle stays open; the notice
  // comes with the change out of it.
  loader().LoadScene(kGameScene, {.loadingMode = LoadingMode::Short});
  WaitForScene(kGameScene);
  loader().LoadScene(kMainScene, {.loadingMode = LoadingMode::Short});
  ExpectNoticeThenTitle("BackTitlePopup", "Menu/HaveUpdate_text");
}

TEST_F(SceneChangeTest, ALoginElsewhereIsNoticedAfterAChangeButDoesNotEndABattle) {
  EnterMainMenu();
  world.Run(1);  // for the answer to the menu's own check
  // Another token and device on the account stand for a login elsewhere.
  world.backend().EditAccount(GameSparksManager::instance->userId(), [](server::Account& account) {
    account.enteredToken = account.enteredDevice = "another";
  });
  bool isMultiple = false;
  loader().OnMultiLoginCheckedOnLoad.Add(loader(), [&](bool answer) { isMultiple = answer; });
  loader().LoadScene(kGameScene, {.loadingMode = LoadingMode::Short});
  world.RunUntil([&] { return isMultiple; });
  // The answer has arrived by now; one more second gives a popup time to show if the battle
  // wrongly opened one.
  world.Run(1);
  EXPECT_FALSE(client.Shows("BackTitlePopup"));
  loader().LoadScene(kMainScene);
  ExpectNoticeThenTitle("BackTitlePopup", "Menu/MultiLogin_text");
}

TEST_F(SceneChangeTest, TheOverlayQuestionClosesWithItsAnswer) {
  std::string answers;
  for (const char* button : {"OverlayYesNoPopup/Yes", "OverlayYesNoPopup/No"}) {
    ConfigDataManager::instance->ShowOverlayYesNoPopup(
        "?", [&] { answers += "y"; }, [&] { answers += "n"; });
    client.Tap(button);
    // Both rounds use the same popup name, so the first must be gone before the second is looked
    // for.
    client.WaitUntilGone("OverlayYesNoPopup");
  }
  EXPECT_EQ(answers, "yn");
}

TEST_F(SceneChangeTest, LosingTheServerInAChangeLeadsToTheTitle) {
  EnterMainMenu();
  // New connections are refused before the open ones are dropped, which leaves no moment to
  // reconnect.
  client.connection().SetRefused(true);
  client.connection().DropAll();
  loader().LoadScene(kShopScene);
  ExpectNoticeThenTitle("BackTitlePopup", "Menu/BackTitle_text");
}

// The server goes silent once the change has begun asking it: the change may not wait for ever.
TEST_F(SceneChangeTest, AServerThatFallsSilentInAChangeLeadsToTheTitle) {
  EnterMainMenu();
  loader().LoadScene(kShopScene);
  // One step gets the change going, and the ASSERT makes sure it has not finished before the
  // server falls silent.
  world.Step();
  ASSERT_TRUE(loader().isLoading());
  client.connection().SetStalled(true);
  ExpectNoticeThenTitle("BackTitlePopup", "Menu/BackTitle_text");
  client.connection().SetStalled(false);
  // The abandoned change must leave nothing behind that blocks the next one.
  LeaveTitle();
  WaitForScene(kMainScene);
}

TEST_F(SceneChangeTest, AMatchWhoseContentFailsIsAbandoned) {
  struct Match : UpcomingMatch {
    std::vector<PlayerResources> Players() const override { return {}; }
    void Abandon(bool) override { isAbandoned = true; }
    bool isAbandoned = false;
  };
  EnterMainMenu();
  Match& match = loader().node().Add<Match>();
  UpcomingMatch::current = &match;
  // Withdrawn only after the menu is up, so that the failure falls in the change into battle.
  Withdraw("game_battle");
  loader().LoadScene(kGameScene, {.loadingMode = LoadingMode::Short});
  client.Tap("LoadFailPopup/OK");
  // The match is given up as soon as the notice is answered, before the title is back.
  EXPECT_TRUE(match.isAbandoned);
  ExpectNoticeThenTitle("BackTitlePopup", "Menu/BackTitle_text");
}

// The bar fills as the bundles come, with the share of the bytes that the counter shows.
TEST_F(SceneChangeTest, TheBarFillsAsTheBundlesCome) {
  LeaveTitle();
  client.Tap("ConfirmDownload/Yes");
  const Ref<Image> fill = client.Find("Bar/Fill")->Get<Image>();
  std::vector<float> shown;
  world.RunUntil(
      [&] {
        // The reference empties when its scene goes, which can be before the main menu counts as
        // loaded.
        if (fill) shown.push_back(fill->fillAmount);
        return Scenes::Get().IsLoaded(kMainScene);
      },
      "the main menu");
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(std::ranges::is_sorted(shown));
  // A share near the middle proves that the bar does not jump from empty to full.
  EXPECT_TRUE(std::ranges::any_of(shown, [](float share) { return share > 0.3f && share < 0.7f; }));
  EXPECT_EQ(shown.back(), 1);
}

}  // namespace
}  // namespace gemward
