/*
 * Plays through the main menu's settings by tapping nodes by path, then checks the outcome in the
 * widgets, in the stored Preferences and in the live Screen, Audio and Localization state. The
 * fixture signs a player in before each test body, and its helpers build on one another: the
 * sliding panel first, then the system settings page, then single switches and sliders on it.
 * Edits stay in the page's working copy until Save or Close is answered through SettingsQuestion.
 * Tests of persistence relaunch the client and sign in again under the same name.
 */
#include <gmock/gmock.h>

#include "engine/assets/audio.h"
#include "engine/assets/localization.h"
#include "engine/core/device.h"
#include "engine/core/preferences.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/slider.h"
#include "game/data/scenes/scene_loader.h"
#include "game/data/util/stored_language.h"
#include "game/launch.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/main/setting_menu.h"
#include "game/ui/settings/system_setting_menu_in_main.h"
#include "game/ui/settings/toggle_controller.h"
#include "game/ui/sound/sound_manager.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {
namespace {

// The switches of the main menu's settings, by row, with the key that each keeps.
constexpr std::pair<const char*, const char*> kSwitches[] = {
    {"EndTurn", "endTurnConfirm"},  {"Simplify", "simplifyBattleEffect"}, {"AllowFriend", "allowFriend"},
    {"CardsInfo", "showCardsInfo"}, {"OpponentMessages", "showOpMsg"},    {"PowerSaving", "powerSaving"},
    {"FullScreen", "isFullScreen"}};

class SettingsTest : public testing::Test {
 protected:
  // The default initializers of world and player run before this body, so the client already
  // exists here although it is declared at the end of the class.
  SettingsTest() { EnterMainMenu(player, "Wanderer"); }

  void Restart() {
    player.Relaunch();
    EnterMainMenu(player, "Wanderer");
  }
  // The panel that slides in, once it stands still.
  void OpenSettings() {
    player.Tap("SettingsButton");
    const Ref<SettingMenu> menu = player.Find("SettingMenu")->Get<SettingMenu>();
    world.RunUntil([menu] { return !menu->animating(); }, "the settings panel");
  }
  void OpenSystemSettings() {
    // The row shows only while the panel is open, so this works from the bare menu and also when a
    // submenu was closed and left the panel standing.
    if (!player.Shows("SystemRow")) OpenSettings();
    player.Tap("SystemRow/Button");
    player.WaitFor("SystemSettings/Save");
    world.Run(0.5);
  }
  ToggleController& Switch(const std::string& row) {
    return *player.Find("SystemSettings/" + row + "/Switch")->Get<ToggleController>();
  }
  SystemSettingMenuInMain& panel() { return *player.Find("SystemSettings")->Get<SystemSettingMenuInMain>(); }
  // Waits out the switch's slide, because a tap on a switch that is still moving is ignored;
  // without the wait, two flips in a row would count as one.
  void Flip(const std::string& row) {
    player.Tap("SystemSettings/" + row + "/Switch");
    world.Run(0.6);
  }
  // Sets the widget's value directly instead of dragging it; the page still counts this as a
  // change.
  void SlideTo(const std::string& row, float value) {
    player.Find("SystemSettings/" + row + "/Slider")->Get<Slider>()->SetValue(value);
  }

  World world;
  // Must stay below world, whose AddClient it calls while the members are being initialized in
  // order of declaration.
  Client& player = world.AddClient({.launch = false});
};

TEST_F(SettingsTest, ThePanelIgnoresItsButtonWhileItMovesAndSendsItsLastRowFirst) {
  player.Tap("SettingsButton");
  SettingMenu& menu = *player.Find("SettingMenu")->Get<SettingMenu>();
  ASSERT_TRUE(menu.animating());
  // Called in mid-entrance, this must change nothing; if it toggled, isOpen() would turn false.
  menu.SetMenuStatus();
  EXPECT_TRUE(menu.isOpen());
  world.RunUntil([&menu] { return !menu.animating(); }, "the panel's entrance");
  // The binding row shows once the bound kinds are known; every row with a button moves.
  EXPECT_EQ(menu.buttons().size(), 6u);

  menu.SetMenuStatus();
  // The exit is staggered from the bottom: after 0.05 s row 5 has moved left while row 0 still
  // rests at exactly 0, and 0.4 s later row 0 has left too.
  world.Run(0.05);
  const auto x = [&menu](size_t row) { return menu.buttons().at(row)->node().localPosition().x; };
  EXPECT_LT(x(5), 0);
  EXPECT_EQ(x(0), 0);
  world.Run(0.4);
  EXPECT_LT(x(0), 0);
  world.RunUntil([&menu] { return !menu.animating(); }, "the panel's exit");
  EXPECT_FALSE(player.Shows("SettingMenu"));
}

TEST_F(SettingsTest, EverySettingSurvivesARestartAndTakesEffect) {
  OpenSystemSettings();
  // The values before anything is stored.
  for (const auto& [row, key] : kSwitches) {
    // The keys are compared as string_view because == on two const char* would compare addresses.
    // Three switches start off and the other four on.
    const bool isOnAtFirst = std::string_view(key) != "simplifyBattleEffect" &&
                             std::string_view(key) != "powerSaving" &&
                             std::string_view(key) != "isFullScreen";
    EXPECT_EQ(Switch(row).isOn, isOnAtFirst) << key;
  }
  EXPECT_EQ(player.Find("SystemSettings/Music/Slider")->Get<Slider>()->value(), 1);
  EXPECT_FALSE(player.Shows("SystemSettings/FriendMatch"));

  // Each switch leaves its first value, so a setting that failed to be saved would show up as its
  // default after the restart.
  for (const auto& [row, key] : kSwitches) Flip(row);
  SlideTo("Music", 0.25f);
  SlideTo("Sound", 0.5f);
  // Seven switches and two sliders make nine.
  EXPECT_EQ(panel().changeCounter(), 9);
  player.Tap("SystemSettings/Save");
  player.Tap("SettingsQuestion/Yes");
  player.WaitUntilGone("SystemSettings/Save");

  EXPECT_EQ(Screen::Get().targetFrameRate, 30);
  EXPECT_TRUE(Screen::Get().fullScreen);
  const Preferences& stored = Preferences::Get();
  EXPECT_EQ(stored.GetInt("endTurnConfirm"), 0);
  EXPECT_EQ(stored.GetInt("simplifyBattleEffect"), 1);
  EXPECT_FLOAT_EQ(stored.GetFloat("bgmVol"), 0.25f);
  // Saving without having chosen a language must not pin one.
  EXPECT_FALSE(stored.Has(kLanguageKey));

  // A new start applies them again from the stored values alone: the first scene sets the screen, the main
  // menu the frame rate, the sound manager the volumes.
  Screen::Get().fullScreen = false;
  Screen::Get().targetFrameRate = 60;
  // Full volume here means that a value below 1 after the restart can only come from the stored
  // setting.
  Audio::Get().SetEffectVolume(1);
  player.Relaunch();
  // Launched step by step rather than through Restart(), so that full screen can be checked at the
  // title, before the main menu loads.
  LaunchGame();
  player.WaitForScene(kTitleScene);
  EXPECT_TRUE(Screen::Get().fullScreen);
  EnterMainMenu(player, "Wanderer");
  EXPECT_EQ(Screen::Get().targetFrameRate, 30);
  // Read before SetSFXVol overwrites it. Setting 0.5 through the manager then yields the expected
  // volume, so the test needn't know how a slider value maps to a volume.
  const float effects = Audio::Get().effectVolume();
  SoundManager::instance->SetSFXVol(0.5f);
  EXPECT_LT(effects, 1);
  EXPECT_FLOAT_EQ(effects, Audio::Get().effectVolume());
  OpenSystemSettings();
  for (const auto& [row, key] : kSwitches)
    EXPECT_EQ(Switch(row).isOn, Preferences::Get().GetInt(key) == 1) << key;
  EXPECT_FLOAT_EQ(player.Find("SystemSettings/Sound/Slider")->Get<Slider>()->value(), 0.5f);
  EXPECT_EQ(panel().changeCounter(), 0);
}

TEST_F(SettingsTest, ChangesThatAreUndoneLeaveNothingToAskAbout) {
  OpenSystemSettings();
  Flip("EndTurn");
  Flip("EndTurn");
  SlideTo("Music", 0.3f);
  SlideTo("Music", 0.6f);
  SlideTo("Music", 0.9f);
  // The counter tells how many settings differ from their saved values, not how many edits were
  // made: EndTurn flipped twice adds 0, Music moved three times adds 1, and Music back at 1 takes
  // that away.
  EXPECT_EQ(panel().changeCounter(), 1);
  SlideTo("Music", 1);
  EXPECT_EQ(panel().changeCounter(), 0);
  player.Tap("SystemSettings/Close");
  player.WaitUntilGone("SystemSettings/Save");
  EXPECT_FALSE(player.Shows("SettingsQuestion"));
}

TEST_F(SettingsTest, DiscardingPutsTheVolumesInForceBack) {
  OpenSystemSettings();
  SlideTo("Music", 0.2f);
  SoundManager::instance->SetBGMVol(0.2f);
  player.Tap("SystemSettings/Close");
  // After Close, Yes agrees to discard; after Save, the same button agrees to store.
  player.Tap("SettingsQuestion/Yes");
  player.WaitUntilGone("SystemSettings/Save");
  EXPECT_FALSE(Preferences::Get().Has("bgmVol"));
  OpenSystemSettings();
  EXPECT_EQ(player.Find("SystemSettings/Music/Slider")->Get<Slider>()->value(), 1);
}

TEST_F(SettingsTest, AClickOnASlidingSwitchIsIgnored) {
  OpenSystemSettings();
  player.Tap("SystemSettings/EndTurn/Switch");
  ASSERT_TRUE(Switch("EndTurn").switching());
  // If this second tap counted, the switch would end up on again and the counter at 0.
  player.Tap("SystemSettings/EndTurn/Switch");
  world.Run(0.6);
  EXPECT_FALSE(Switch("EndTurn").isOn);
  EXPECT_EQ(panel().changeCounter(), 1);
  EXPECT_EQ(JsonView(panel().workingCopy().at("endTurnConfirm")).Int(), 0);
}

// The battle server's row opens the region menu, which lists the regions that answered and highlights the
// one in use.
TEST_F(SettingsTest, TheBattleServerRowOpensTheRegionMenu) {
  OpenSettings();
  player.Tap("ServerRow/Button");
  player.WaitFor("ServerMenu/Server_asia");
  player.Tap("Server_asia");
  player.WaitUntilGone("ServerMenu/Server_asia");
  EXPECT_FALSE(player.Shows("@Menu/ChangeBattleServer_Text"));
}

TEST_F(SettingsTest, TheChosenLanguageSurvivesARestartAndSavingTheSettingsKeepsIt) {
  ASSERT_EQ(Localization::Get().language(), Language::English);
  OpenSettings();
  player.Tap("LanguageRow/Button");
  player.Tap("LanguageMenu/English");
  player.WaitUntilGone("LanguageMenu/English");
  // Choosing the language already in use closes the menu without a question.
  EXPECT_FALSE(player.Shows("LanguageQuestion"));

  player.Tap("LanguageRow/Button");
  player.Tap("LanguageMenu/Chinese");
  player.Tap("LanguageQuestion/Yes");
  world.RunUntil([] { return Localization::Get().language() == Language::TraditionalChinese; },
                 "the language");
  // Translate runs after the change, so the label, on a menu that was never reloaded, must already
  // read in the new language.
  EXPECT_EQ(player.TextOf("Training/Name"), Translate("MainScene/Training"));
  EXPECT_EQ(Preferences::Get().GetString(kLanguageKey), "Chinese (Traditional)");
  player.Tap("LanguageMenu/Close");
  player.WaitUntilGone("LanguageMenu/Chinese");

  // A panel that was loaded before the language changed does not write the old one back.
  OpenSystemSettings();
  // One changed switch gives the save something to write besides the language.
  Flip("Simplify");
  player.Tap("SystemSettings/Save");
  player.Tap("SettingsQuestion/Yes");
  player.WaitUntilGone("SystemSettings/Save");

  Restart();
  EXPECT_EQ(Localization::Get().language(), Language::TraditionalChinese);
  // A literal, unlike a comparison with Translate, also proves that the Chinese text itself was
  // loaded.
  EXPECT_EQ(player.TextOf("Casual/Name"), "休閒");
}

// Whichever way the panel is left, nothing of it stays behind as it slides away over the banner.
TEST_F(SettingsTest, EscapeTakesThePanelAwayWithItsHeading) {
  OpenSettings();
  ASSERT_TRUE(player.Shows("SettingMenu/Box/Heading"));
  player.Back();
  const Ref<Node> box = player.Find("SettingMenu/Box");
  // Stops within 20 units of the box's resting place off to the left, while the panel is still
  // active. Once the slide is over the whole panel is hidden, and a missing heading would prove
  // nothing.
  world.RunUntil([&] { return box->anchoredPosition.x <= SettingMenu::kBoxLeftX + 20; },
                 "the panel to leave");
  ASSERT_TRUE(player.Shows("SettingMenu"));
  EXPECT_FALSE(player.Shows("SettingMenu/Box/Heading"));
  world.Run(1);
  EXPECT_FALSE(player.Shows("SettingMenu"));
}

// The rank's name and the names of the offered decks are written out rather than looked up; they follow a
// change of language all the same, while their screens are open.
TEST_F(SettingsTest, TheRankAndTheOfferedDeckNamesFollowTheLanguage) {
  player.Tap("Training");
  player.WaitFor("Deck0/Content/Name");
  const std::string deckName = player.TextOf("Deck0/Content/Name");
  player.Tap("BackButton");
  const auto chooseLanguage = [&](const char* button) {
    OpenSettings();
    player.Tap("LanguageRow/Button");
    player.Tap(std::string("LanguageMenu/") + button);
    // The question comes only when the choice differs from the current language.
    if (player.Shows("LanguageQuestion")) player.Tap("LanguageQuestion/Yes");
    player.Tap("LanguageMenu/Close");
    player.WaitUntilGone("LanguageMenu/Close");
    player.Tap("SettingMenu/Shade");
    world.Run(2.5);
  };
  chooseLanguage("Chinese");
  // rfind from position 0 matches only a prefix, so whatever follows the rank's name doesn't
  // matter.
  EXPECT_EQ(player.TextOf("Rank/Name").rfind("原木", 0), 0u) << player.TextOf("Rank/Name");
  player.Tap("Training");
  player.WaitFor("Deck0/Content/Name");
  EXPECT_NE(player.TextOf("Deck0/Content/Name"), deckName);
  player.Tap("BackButton");

  chooseLanguage("English");
  player.Tap("Training");
  player.WaitFor("Deck0/Content/Name");
  // The exact first name must return, which shows that it is worked out anew for each language.
  EXPECT_EQ(player.TextOf("Deck0/Content/Name"), deckName);
  EXPECT_EQ(player.TextOf("Rank/Name").rfind("Wood", 0), 0u) << player.TextOf("Rank/Name");
}

}  // namespace
}  // namespace gemward
