/*
 * Drives the main menu by taps through binding a social login, logging out, being logged in
 * elsewhere and opening a community link. The fixture brings one player into the menu; each test
 * then sets what the services answer, taps, lets the world run until a panel or popup is there,
 * and checks both the text on the screen and the state behind it. A login elsewhere is not played
 * out but raised directly through OnMultiLoginDetected.
 */
#include <gmock/gmock.h>

#include "engine/assets/localization.h"
#include "engine/core/preferences.h"
#include "engine/widgets/button.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/main/setting_menu.h"
#include "game/menus/rewards/missions/mission_records.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/matchmaking/match_search.h"
#include "services/rooms/room_client.h"
#include "services/services.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {
namespace {

using testing::ElementsAre;

class AccountTest : public testing::Test {
 protected:
  AccountTest() { EnterMainMenu(player, "Wanderer"); }

  // Works from the closed menu. The row is tapped only after the panel has stopped animating.
  void OpenSettingsRow(const std::string& row) {
    player.Tap("SettingsButton");
    const Ref<SettingMenu> menu = player.Find("SettingMenu")->Get<SettingMenu>();
    world.RunUntil([menu] { return !menu->animating(); }, "the settings panel");
    player.Tap(row + "/Button");
  }
  void BindWith(const std::string& choice) {
    OpenSettingsRow("BindRow");
    player.Tap("BindPanel/" + choice);
  }

  // Must stay above `player`, whose initialiser calls world.AddClient. The verifier answers with
  // the access token itself, so equal tokens get equal answers.
  World world{{.verifier = [](const std::string&, JsonView credential) {
    return credential["accessToken"].AsString();
  }}};
  Client& player = world.AddClient({.launch = false});
};

// A sign-in that the player cancels did not succeed; one that nothing stands behind on this device is not
// available here.
TEST_F(AccountTest, AFailedSignInSaysSoInTheWordsOfItsKind) {
  struct Case {
    const char* choice;
    bool hasProvider;
    std::string message;
  };
  const Case cases[] = {
      {"Facebook", true, Translate("Menu/BindFB_loginFailed_text")},
      {"Facebook", false, Translate("Menu/SignInUnavailable_text")},
      {"Steam", false, Translate("Menu/SignInUnavailable_text")},
      {"Apple", false, Translate("Menu/SignInUnavailable_text")},
  };
  for (const auto& [choice, hasProvider, message] : cases) {
    player.Use();
    // A source that returns an empty optional is a sign-in the player broke off; a null source
    // means there is no provider. The std::function is spelled out because a bare lambda and
    // nullptr have no common type for the conditional.
    Services::Get().facebook.source =
        hasProvider ? std::function([] { return std::optional<SocialIdentity>(); }) : nullptr;
    BindWith(choice);
    EXPECT_EQ(player.TextOf("ConfirmPopup/Body"), message) << choice;
    EXPECT_FALSE(player.Shows("BindPanel"));
    player.Tap("ConfirmPopup/OK");
    player.WaitUntilGone("ConfirmPopup");
    // Closes the settings and gives them time to go, since the next round opens them again from
    // the main menu.
    player.Tap("SettingMenu/Shade");
    world.Run(2.5);
  }
}

TEST_F(AccountTest, ABoundLoginIsListedAndOfferedNoMore) {
  Services::Get().facebook.source = [] { return SocialIdentity{.userId = "ann", .credential = "token"}; };
  BindWith("Facebook");
  player.WaitFor("ConfirmPopup");
  EXPECT_EQ(player.TextOf("ConfirmPopup/Body"), Translate("Menu/BindFB_Suc_text"));
  // The list of bound kinds may come later than the popup, so it is waited for. It calls the login
  // "FB", not "Facebook".
  world.RunUntil([] { return !MainSceneMgr::instance->boundKinds().empty(); }, "the bound kinds");
  EXPECT_THAT(MainSceneMgr::instance->boundKinds(), ElementsAre("FB"));
  player.Tap("ConfirmPopup/OK");
  player.WaitUntilGone("ConfirmPopup");

  // The settings are still open here, so the row is tapped directly; OpenSettingsRow would press
  // the settings button again.
  player.Tap("BindRow/Button");
  EXPECT_FALSE(player.Find("BindPanel/Facebook")->Get<Button>()->interactable);

  // The same Facebook account cannot be bound to a second player.
  Client& other = world.AddClient({.launch = false});
  EnterMainMenu(other, "Other");
  Services::Get().facebook.source = [] { return SocialIdentity{.userId = "ann", .credential = "token"}; };
  // The fixture's helpers tap for `player`, so the way to the bind panel is walked by hand for the
  // second client, with a fixed wait in place of the check on the animation.
  other.Tap("SettingsButton");
  world.Run(2.5);
  other.Tap("BindRow/Button");
  other.Tap("BindPanel/Facebook");
  other.WaitFor("ConfirmPopup");
  EXPECT_EQ(other.TextOf("ConfirmPopup/Body"), Translate("Menu/BindFB_already_text"));
}

TEST_F(AccountTest, LoggingOutClearsTheDeviceAndLeadsBackToTheTitle) {
  // Any stored setting would do: it is there so that its absence later shows the device was
  // cleared.
  Preferences::Get().SetInt("powerSaving", 1);
  // Without this wait the mission list could still be empty from the start, and the check on it
  // below would pass even if logging out cleared nothing.
  world.RunUntil([] { return !RuntimeData::GetInstance().dailyMissionDataList->empty(); },
                 "the day's missions");
  OpenSettingsRow("LogoutRow");
  player.Tap("ConfirmPopup/OK");
  player.WaitFor("BackTitlePopup");
  EXPECT_FALSE(Preferences::Get().Has("powerSaving"));
  EXPECT_EQ(GameSaveManager::instance->GetMyGameID(), -1);
  EXPECT_TRUE(GameSparksManager::instance->authToken().empty());
  EXPECT_TRUE(GameSaveManager::instance->sampleDeckInfoList.empty());
  const RuntimeData& missions = RuntimeData::GetInstance();
  EXPECT_TRUE(missions.dailyMissionDataList->empty());
  EXPECT_TRUE(missions.achievementDataList->empty());
  EXPECT_TRUE(missions.playerLevelDataList->empty());
}

TEST_F(AccountTest, ALoginElsewhereLeadsBackToTheTitle) {
  (*GameSparksManager::OnMultiLoginDetected)();
  player.WaitFor("BackTitlePopup");
  EXPECT_THAT(player.TextOf("BackTitlePopup/Body"), testing::HasSubstr(Translate("Menu/MultiLogin_text")));
}

TEST_F(AccountTest, ALoginElsewhereCallsOffASearchAndItsRoom) {
  PressBattle(player, "Casual");
  // Waits for the search and the room together, so that the login elsewhere has both to undo.
  world.RunUntil([] { return MatchSearch::instance->isSearching() && Services::Get().rooms().isInRoom(); },
                 "the search");
  (*GameSparksManager::OnMultiLoginDetected)();
  player.WaitFor("BackTitlePopup");
  EXPECT_FALSE(MatchSearch::instance->isSearching());
  // The search has ended by the time the popup shows, while the room is given another second to be
  // left.
  world.Run(1);
  EXPECT_FALSE(Services::Get().rooms().isInRoom());
}

// The match that is on its way deals with a login elsewhere itself.
TEST_F(AccountTest, ALoginElsewhereOnceAnOpponentIsFoundLeavesTheMenuToTheMatch) {
  PressBattle(player, "Casual");
  player.WaitFor("@MainScene/RequestBotBattle");
  player.Tap("@Menu/Yes_Text");
  // Everything below depends on this: before a match is found, the same event brings up the popup,
  // as the tests above show.
  ASSERT_TRUE(MainSceneMgr::instance->isMatched());
  (*GameSparksManager::OnMultiLoginDetected)();
  // Gives the popup a second in which it could appear; checking at once would prove little.
  world.Run(1);
  EXPECT_FALSE(player.Shows("BackTitlePopup"));
  player.WaitForScene(kGameScene);
}

TEST_F(AccountTest, ACommunityLinkShowsOnlyWithItsAddressAndOpensItInTheBrowser) {
  player.Tap("SettingsButton");
  EXPECT_FALSE(player.Shows("CommunityRow/Page"));
  EXPECT_FALSE(player.Shows("CommunityRow/Chat"));

  // Whoever runs the game names the community's chat.
  MainSceneMgr& menu = *MainSceneMgr::instance;
  menu.communityChatUrl = "https://chat.example/invite";
  // The address is set after the menu was built, so the button has to be switched on by hand as
  // well.
  menu.communityChatButton->SetActive(true);
  const Ref<SettingMenu> settings = player.Find("SettingMenu")->Get<SettingMenu>();
  world.RunUntil([settings] { return !settings->animating(); }, "the settings panel");
  player.Tap("CommunityRow/Chat");
  EXPECT_EQ(Services::Get().web.lastOpened(), "https://chat.example/invite");
}

}  // namespace
}  // namespace gemward
