#include <gmock/gmock.h>

#include "engine/widgets/text.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/rewards/gifts/gift_box_view.h"
#include "game/menus/rewards/missions/challenge_tab.h"
#include "game/menus/rewards/missions/milestone_tab.h"
#include "game/menus/rewards/news/announcement_view.h"
#include "game/menus/rewards/season/exp_reward_bar.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/ui/views/view_controller.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {
namespace {

// The rewards around the menu, on the real server's content.
class RewardsMenuTest : public testing::Test {
 protected:
  void Enter(bool passGreeting = false) { EnterMainMenu(player, "Ann", passGreeting); }

  server::Account Account() {
    player.Use();
    return world.backend().AccountOf(GameSparksManager::instance->userId());
  }
  PlayerProfile& Profile() {
    player.Use();
    return GameSaveManager::instance->playerProfile;
  }
  void Collect() {
    world.RunUntil([&] { return player.Shows("GiftReceivePopup/Display/Collect"); }, "the rewards");
    world.Run(1);
    player.Tap("GiftReceivePopup/Display/Collect");
    player.WaitUntilGone("GiftReceivePopup");
  }
  void ReloadMenu() {
    player.Use();
    SceneLoader::instance->LoadScene(kMainScene);
    player.WaitForScene(kMainScene);
    world.RunUntil([] { return !SceneLoader::instance->isLoading(); }, "the main menu");
  }
  void ExpireGifts(int64_t expire) {
    for (int gift = 0; gift < 3; ++gift)
      world.backend().Configure(fmt::format("/gifts/gifts/{}/expire", gift), expire);
  }

  World world;
  Client& player = world.AddClient({.launch = false});
};

TEST_F(RewardsMenuTest, TheDaysFirstVisitOpensTheCalendarThenTheNewsThenTheSeasonAndALaterOneNone) {
  Enter();
  const int coins = Account().coins;
  player.WaitFor("Calendar_View");
  Collect();
  // 15 June pays the fifteenth day's 100 coins, and the header and the profile have them.
  EXPECT_EQ(Account().coins, coins + 100);
  EXPECT_EQ(Profile().playerCoin, coins + 100);
  EXPECT_EQ(player.TextOf("Calendar_View/Content/Panel/MonthLabel"), "June");
  EXPECT_FALSE(GameSaveManager::instance->rankSeasonData.has_value());
  player.Tap("Calendar_View/BackRoot/Back");
  player.WaitFor("AnnouncementSplit_View/Close");
  world.Run(0.5);
  player.Tap("AnnouncementSplit_View/Close");
  world.RunUntil([] { return GameSaveManager::instance->rankSeasonData.has_value(); }, "the season");

  ReloadMenu();
  world.Run(3);
  EXPECT_FALSE(player.Shows("Calendar_View"));
  EXPECT_EQ(Account().coins, coins + 100);
}

// The server's day ends a minute after the world's clock starts: days begin at 12:01 UTC.
TEST_F(RewardsMenuTest, TheNextServerDayOpensTheCalendarAgainAndPaysThatDay) {
  world.backend().Configure("/days/offsetMinutes", -(11 * 60 + 59));
  Enter();
  player.WaitFor("Calendar_View");
  Collect();
  EXPECT_EQ(player.TextOf("Calendar_View/Content/Panel/Seven/Progress"), "1/7");
  player.Tap("Calendar_View/BackRoot/Back");
  player.WaitFor("AnnouncementSplit_View/Close");
  player.Tap("AnnouncementSplit_View/Close");

  world.Run(61);
  const int coins = Account().coins;
  ReloadMenu();
  player.WaitFor("Calendar_View");
  Collect();
  // The sixteenth's reward.
  EXPECT_EQ(Account().coins, coins + 100);
  EXPECT_EQ(player.TextOf("Calendar_View/Content/Panel/Seven/Progress"), "2/7");
}

// A refused claim used to leave the calendar's opening unfinished, with input blocked and the chain stopped.
TEST_F(RewardsMenuTest, ARefusedLoginClaimIsToldAndTheChainGoesOn) {
  world.backend().Configure("/login_calendar/daily", JsonArray());
  Enter();
  player.WaitFor("@MainScene/Calendar_ClaimFailed_Text");
  player.Tap("ConfirmPopup/OK");
  player.WaitUntilGone("Calendar_View");
  player.WaitFor("AnnouncementSplit_View/Close");
  player.Tap("AnnouncementSplit_View/Close");
  world.RunUntil([] { return GameSaveManager::instance->rankSeasonData.has_value(); }, "the season");
  player.Tap("Training");
  player.WaitFor("DeckSelection");
}

TEST_F(RewardsMenuTest, GiftsMoveToTheReceivedPageOnlyOncePaidAndEachPaysOnce) {
  Enter(true);
  player.WaitFor("GiftButton/Badge");
  player.Tap("GiftButton");
  player.WaitFor("GiftBox_View");
  world.Run(1);
  const auto view = ViewController::GetPopupView<GiftBox_View>(ViewIdentifier::GiftBox_View);
  ASSERT_EQ(view->dataList().size(), 3u);
  EXPECT_FALSE(player.Shows("GiftButton/Badge"));

  // A gift that has gone from the server meanwhile is refused: the row stays, and takes a tap again.
  ExpireGifts(1);
  player.Tap("GiftItem/Receive");
  player.WaitFor("@MainScene/Gift_ClaimFailed_Text");
  player.Tap("ConfirmPopup/OK");
  EXPECT_EQ(view->dataList().size(), 3u);
  EXPECT_TRUE(view->receivedList().empty());

  // So does receive-all, which is allowed again.
  player.Tap("GiftBox_View/Content/Panel/ReceiveAll");
  player.WaitFor("@MainScene/Gift_ClaimFailed_Text");
  player.Tap("ConfirmPopup/OK");
  EXPECT_FALSE(view->isReceiveAllClicked);

  ExpireGifts(0);
  const server::Account before = Account();
  player.Tap("GiftBox_View/Content/Panel/ReceiveAll");
  Collect();
  const server::Account after = Account();
  EXPECT_EQ(after.coins, before.coins + 500);
  EXPECT_EQ(after.crystals, before.crystals + 100);
  // Copies of the card beyond the limit come as dust besides.
  EXPECT_GE(after.dust, before.dust + 200);
  EXPECT_EQ(Profile().playerCoin, after.coins);
  EXPECT_EQ(Profile().GetPlayerDust(), after.dust);
  EXPECT_TRUE(view->dataList().empty());
  EXPECT_EQ(view->receivedList().size(), 3u);
  EXPECT_TRUE(player.Shows("GiftBox_View/Content/Panel/Empty"));
  std::optional<bool> again;
  GameSparksManager::instance->ClaimGiftList({1}, {},
                                             {view, [&again](bool success, JsonView) { again = success; }});
  world.RunUntil([&] { return again.has_value(); }, "the second claim");
  EXPECT_FALSE(*again);
  EXPECT_EQ(Account().coins, after.coins);
}

}  // namespace
}  // namespace gemward
