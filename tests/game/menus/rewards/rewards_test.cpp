#include <gmock/gmock.h>

#include "engine/assets/assets.h"
#include "engine/assets/localization.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/pointer.h"
#include "engine/widgets/text.h"
#include "game/data/common.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/menus/collection/card_info_popup.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/rewards/gifts/gift_box_view.h"
#include "game/menus/rewards/missions/challenge_tab.h"
#include "game/menus/rewards/missions/milestone_tab.h"
#include "game/menus/rewards/news/announcement_view.h"
#include "game/menus/rewards/news/main_scene_banner.h"
#include "game/menus/rewards/season/exp_reward_bar.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/ui/views/view_controller.h"
#include "support/packed_content.h"
#include "support/reward_steps.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {
namespace {

JsonView ContentGiftList() { return JsonView(PackedServerContent())["gifts"]["gifts"]; }
// Every account finds each of them in its gift box.
size_t ContentGifts() { return ContentGiftList().Items().size(); }
// What they give together of one currency.
int ContentGiftsOf(std::string_view itemType) {
  int total = 0;
  for (const JsonView gift : ContentGiftList().Items())
    for (const JsonView reward : gift["rewards"].Items())
      if (reward["itemType"].String() == itemType) total += reward["quantity"].Int();
  return total;
}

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
  void Collect() { CollectRewards(player); }
  void ReloadMenu() {
    player.Use();
    SceneLoader::instance->LoadScene(kMainScene);
    player.WaitForScene(kMainScene);
    world.RunUntil([] { return !SceneLoader::instance->isLoading(); }, "the main menu");
  }
  void ExpireGifts(int64_t expire) {
    for (size_t gift = 0; gift < ContentGifts(); ++gift)
      world.backend().Configure(fmt::format("/gifts/gifts/{}/expire", gift), expire);
  }
  Ref<ExpRewardBar> Track() {
    player.Use();
    return player.Find("SeasonTrack")->Get<ExpRewardBar>();
  }
  // Two ranked wins, and the track filled with their experience as the menu comes back.
  void ChargeTrack() {
    WinRankedMatches(player, 2);
    ReloadMainMenu(player);
    world.RunUntil([&] { return Track()->shownExp() == 120 && !player.Shows("SeasonTrack/Blocker"); },
                   "the track");
  }
  // The amounts of the rewards popup's list, in its order.
  std::vector<std::string> ShownQuantities() {
    std::vector<std::string> shown;
    if (const Ref<Node> list = player.Find("GiftReceivePopup/Display/Items/Viewport/Content"))
      for (const Ref<Node>& icon : list->children())
        shown.push_back(icon->Find("Quantity")->Get<Text>()->text());
    return shown;
  }
  // The first row's, which shows however many gifts there are.
  Ref<Node> FirstReceiveButton() {
    return player.WaitFor("GiftBox_View/Content/Panel/Available")
        .Find("Viewport/Content")
        ->child(0)
        .Find("Receive");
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

// The calendar of a new account opens by itself and its day's coins come up by themselves: a tap on the back
// arrow at any frame from the calendar's opening until the coins' popup has appeared closes the calendar, and
// the coins are counted all the same.
TEST(CalendarTapTest, ATapOnTheBackArrowWhileTheDaysCoinsComeUpClosesTheCalendar) {
  int moments = 0;
  for (int frames = 0;; ++frames) {
    World world;
    Client& player = world.AddClient({.launch = false});
    EnterMainMenu(player, "Ann", false);
    Node& back = player.WaitFor("Calendar_View/BackRoot/Back");
    world.RunUntil([&] { return !player.Shows("BackBlocker(ViewController)"); }, "the calendar open");
    for (int frame = 0; frame < frames; ++frame) world.Step();
    const Ref<Node> collect = player.Find("GiftReceivePopup/Display/Collect");
    if (collect && player.TappablePoint(*collect)) break;
    ++moments;
    player.Tap(Canvas::LocalToScreen(back));
    player.WaitUntilGone("Calendar_View");
    CollectRewards(player);
    const PlayerProfile& profile = GameSaveManager::instance->playerProfile;
    EXPECT_EQ(profile.playerCoin, world.backend().AccountOf(GameSparksManager::instance->userId()).coins)
        << frames;
  }
  EXPECT_GT(moments, 3);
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
  const size_t gifts = ContentGifts();
  ASSERT_EQ(view->dataList().size(), gifts);
  EXPECT_FALSE(player.Shows("GiftButton/Badge"));

  // A gift that has gone from the server meanwhile is refused: the row stays, and takes a tap again.
  ExpireGifts(1);
  player.Tap(FirstReceiveButton());
  player.WaitFor("@MainScene/Gift_ClaimFailed_Text");
  player.Tap("ConfirmPopup/OK");
  EXPECT_EQ(view->dataList().size(), gifts);
  EXPECT_TRUE(view->receivedList().empty());

  // So does receive-all, which is allowed again.
  player.Tap("GiftBox_View/Content/Panel/ReceiveAll");
  player.WaitFor("@MainScene/Gift_ClaimFailed_Text");
  player.Tap("ConfirmPopup/OK");
  EXPECT_FALSE(view->isReceiveAllClicked);

  ExpireGifts(0);
  const server::Account before = Account();
  const GameSaveManager::CardCounts cardsBefore = GameSaveManager::instance->GetOwnedCardDict();
  player.Tap("GiftBox_View/Content/Panel/ReceiveAll");
  Collect();
  const server::Account after = Account();
  EXPECT_EQ(after.coins, before.coins + ContentGiftsOf("Gold"));
  EXPECT_EQ(after.crystals, before.crystals + ContentGiftsOf("Diamond"));
  // A new account can hold every card that they give: none turns into dust.
  EXPECT_EQ(after.dust, before.dust + ContentGiftsOf("Dust"));
  for (const JsonView gift : ContentGiftList().Items())
    for (const JsonView reward : gift["rewards"].Items())
      if (const std::string card = reward["itemInfo"].String(); reward["itemType"].String() == "Card")
        EXPECT_EQ(GameSaveManager::instance->GetOwnedCardDict().at(card),
                  (cardsBefore.contains(card) ? cardsBefore.at(card) : 0) + reward["quantity"].Int())
            << card;
  EXPECT_EQ(Profile().playerCoin, after.coins);
  EXPECT_EQ(Profile().GetPlayerDust(), after.dust);
  EXPECT_TRUE(view->dataList().empty());
  EXPECT_EQ(view->receivedList().size(), gifts);
  EXPECT_TRUE(player.Shows("GiftBox_View/Content/Panel/Empty"));
  // The received page lists them, with nothing to receive.
  player.Tap("GiftBox_View/Content/Panel/SwitchPage");
  EXPECT_FALSE(player.Shows("GiftBox_View/Content/Panel/ReceiveAll"));
  EXPECT_FALSE(player.Shows("GiftBox_View/Content/Panel/Empty"));
  std::optional<bool> again;
  GameSparksManager::instance->ClaimGiftList({1}, {},
                                             {view, [&again](bool success, JsonView) { again = success; }});
  world.RunUntil([&] { return again.has_value(); }, "the second claim");
  EXPECT_FALSE(*again);
  EXPECT_EQ(Account().coins, after.coins);
}

// A card that the account already holds twice: of two more copies one fits, and the other comes as its dust.
// The popup shows what was credited, and the profile holds the same.
TEST_F(RewardsMenuTest, AGiftPastTheCopyLimitShowsTheDustThatTheSurplusBecame) {
  world.backend().Configure("/gifts/gifts/1/rewards/0/itemInfo", "r_4");
  Enter(true);
  player.Tap("GiftButton");
  player.WaitFor("GiftBox_View");
  world.Run(1);
  const server::Account before = Account();
  player.Tap(
      *player.WaitFor("GiftBox_View/Content/Panel/Available/Viewport/Content").child(1).Find("Receive"));
  player.WaitFor("GiftReceivePopup/Display/Collect");
  world.Run(1);
  const int dust = Account().dust - before.dust;
  EXPECT_GT(dust, 0);
  EXPECT_THAT(ShownQuantities(), testing::ElementsAre("1", std::to_string(dust)));
  EXPECT_EQ(GameSaveManager::instance->GetOwnedCardDict().at("r_4"), 3);
  EXPECT_EQ(Profile().GetPlayerDust(), Account().dust);
  CollectRewards(player);
}

// The lists are placed by the profile view; here they stand on the menu's popup layer, with the cache that
// the menu filled.
class RewardListsTest : public RewardsMenuTest {
 protected:
  template <class Tab>
  Ref<Tab> Place(std::string_view name) {
    player.Use();
    RuntimeData& cache = RuntimeData::GetInstance();
    Ref<Tab> tab = Instantiate<Tab>(Assets::Get().builtIn().LoadTemplate(name),
                                    ViewController::instance->popupViewLayer_T);
    tab->showRewardDetailPopup = [this](const std::vector<RewardData>& rewards) { shownRewards = rewards; };
    tab->Setup(cache);
    world.Run(1);
    return tab;
  }
  void RefreshCache() {
    player.Use();
    MainSceneMgr::instance->InitNewIcon();
    world.RunUntil([] { return !Pointer::Get().blocked; }, "the cache");
  }

  std::vector<RewardData> shownRewards;
};

TEST_F(RewardListsTest, AReachedMissionIsClaimedOnceAndMovesToTheCompletedList) {
  Enter(true);
  const Ref<ChallengeTab> tab = Place<ChallengeTab>("rewards/challenge_tab");
  // Logging in today reaches the first daily mission.
  ASSERT_EQ(tab->canClaimDailyMission_IDList, std::vector<int>{1});
  const Ref<ChallengeCell> cell = tab->dailyMissionCellDict.at(1);
  const int coins = Account().coins;
  player.Tap(*cell);
  world.RunUntil([&] { return player.Shows("GiftReceivePopup/Display/Collect"); }, "the mission's reward");
  CollectRewards(player);
  EXPECT_EQ(Account().coins, coins + 50);
  EXPECT_EQ(Profile().playerCoin, coins + 50);
  EXPECT_FALSE(tab->dailyMissionCellDict.contains(1));
  EXPECT_EQ(*RuntimeData::GetInstance().receivedDailyMissionList, std::vector<int>{1});

  // Claimed, the cell only shows what it gave; a mission not reached does the same and pays nothing.
  tab->SwitchChallengeSubTag(ChallengeTab::ChallengeType::Completed);
  player.Tap(*cell);
  EXPECT_EQ(shownRewards.size(), 1u);
  tab->SwitchChallengeSubTag(ChallengeTab::ChallengeType::DailyMission);
  shownRewards.clear();
  player.Tap(*tab->dailyMissionCellDict.at(2));
  EXPECT_EQ(shownRewards.size(), 1u);
  world.Run(1);
  EXPECT_EQ(Account().coins, coins + 50);
}

// A mission counts one day in the singular, and three matches in the plural.
TEST_F(RewardListsTest, AMissionCountsOneInTheSingular) {
  Enter(true);
  const Ref<ChallengeTab> tab = Place<ChallengeTab>("rewards/challenge_tab");
  EXPECT_EQ(tab->dailyMissionCellDict.at(1)->node().Find("Info")->Get<Text>()->text(),
            "Today: Log in on 1 day.");
  EXPECT_EQ(tab->dailyMissionCellDict.at(2)->node().Find("Info")->Get<Text>()->text(),
            "Today: Play 3 casual or ranked matches.");
}

TEST_F(RewardListsTest, AMilestoneBelowItsLevelShowsItsRewardsAndOnceReachedPaysOnce) {
  Enter(true);
  Ref<MilestoneTab> tab = Place<MilestoneTab>("rewards/milestone_tab");
  EXPECT_TRUE(tab->canClaimPlayerLV_IDList.empty());
  tab->playerLevelCellDict.at(1)->GetComponent<Button>()->onClick();
  EXPECT_EQ(shownRewards.size(), 1u);
  EXPECT_EQ(Account().coins, Profile().playerCoin);

  WinRankedMatches(player, 4);
  ReloadMainMenu(player);
  world.RunUntil([] { return !Pointer::Get().blocked && GameSaveManager::instance->rankSeasonData; },
                 "the menu");
  Profile().SetTotalEXP(Account().exp);
  RefreshCache();
  tab = Place<MilestoneTab>("rewards/milestone_tab");
  ASSERT_EQ(tab->canClaimPlayerLV_IDList, std::vector<int>{1});
  // Reached, it has slid below the list's window, as the reached ones do.
  const int coins = Account().coins;
  tab->playerLevelCellDict.at(1)->GetComponent<Button>()->onClick();
  CollectRewards(player);
  EXPECT_EQ(Account().coins, coins + 300);
  EXPECT_EQ(tab->playerLevelCellDict.at(1)->claimStatus, MilestoneCell::ClaimStatus::Claimed);
  shownRewards.clear();
  tab->playerLevelCellDict.at(1)->GetComponent<Button>()->onClick();
  world.Run(1);
  EXPECT_EQ(shownRewards.size(), 1u);
  EXPECT_EQ(Account().coins, coins + 300);
}

TEST_F(RewardsMenuTest, RankedWinsFillTheTrackAndAReachedStepPaysOnce) {
  Enter(true);
  ChargeTrack();
  const auto bar = [&] { return Track(); };
  EXPECT_TRUE(bar()->steps().at(0)->canClaim());
  EXPECT_FALSE(bar()->steps().at(1)->canClaim());
  EXPECT_EQ(Profile().getExp, 0);

  const int coins = Account().coins;
  const int shown = Profile().playerCoin;
  Node& first = *bar()->steps().at(0)->node().Find("Reward");
  player.Tap(first);
  CollectRewards(player);
  player.Tap(first);
  world.Run(1);
  EXPECT_FALSE(player.Shows("GiftReceivePopup"));
  EXPECT_EQ(Account().coins, coins + 200);
  EXPECT_EQ(Profile().playerCoin, shown + 200);
  EXPECT_TRUE(bar()->steps().at(0)->claimed());
}

// So does a step of the season's track.
TEST_F(RewardsMenuTest, ATrackStepPastTheCopyLimitShowsAndKeepsWhatWasCredited) {
  world.backend().Configure(
      "/season_track/steps/0/reward",
      Json(JsonArray{JsonObject{{"itemType", "Card"}, {"itemInfo", "r_4"}, {"quantity", 2}}}));
  Enter(true);
  ChargeTrack();
  const auto bar = [&] { return Track(); };
  const int dustBefore = Account().dust;
  player.Tap(*bar()->steps().at(0)->node().Find("Reward"));
  player.WaitFor("GiftReceivePopup/Display/Collect");
  world.Run(1);
  EXPECT_THAT(ShownQuantities(), testing::ElementsAre("1", std::to_string(Account().dust - dustBefore)));
  EXPECT_EQ(GameSaveManager::instance->GetOwnedCardDict().at("r_4"), 3);
  EXPECT_EQ(Profile().GetPlayerDust(), Account().dust);
  CollectRewards(player);
}

// The menu's season label and the track's timer count down to the same end: each shows the time left at
// every frame, so that going from one to the other never loses or gains a second.
TEST_F(RewardsMenuTest, TheSeasonsTwoCountdownsShowTheTimeLeftNow) {
  Enter(true);
  world.RunUntil([] { return GameSaveManager::instance->rankSeasonData.has_value(); }, "the season");
  const auto textOf = [&](std::string_view path) {
    player.Use();
    return player.Find("MainScene")->Find(path)->Get<Text>()->text();
  };
  const auto left = [&] {
    player.Use();
    return Common::GetAfterRemainTimeText(GameSaveManager::instance->rankSeasonData->expireTimestamp, true);
  };
  for (const char* countdown : {"SeasonTrack/Timer", "SeasonLabel"}) {
    if (std::string_view(countdown) == "SeasonLabel") player.Tap("Ranked");
    world.Run(1.5);
    for (int step = 0; step < 12; ++step) {
      world.Run(.3);
      EXPECT_EQ(textOf(countdown), left()) << countdown << " " << step;
    }
  }
}

// A box's contents list its card with a button to the card's details, above the list.
TEST_F(RewardsMenuTest, ACardInABoxsContentsOpensItsDetailsOverThem) {
  Enter(true);
  const auto bar = [&] {
    player.Use();
    return player.Find("SeasonTrack")->Get<ExpRewardBar>();
  };
  world.RunUntil([&] { return bar()->steps().size() > 5; }, "the track");
  // The step lies beyond the track's window.
  bar()->steps().at(5)->ShowRewardPopup();
  player.WaitFor("exp_reward_content_popup/Box/Confirm");
  world.Run(1);
  std::vector<Ref<Node>> rows =
      player.Find("exp_reward_content_popup/Box/Rewards/Viewport/Content")->children();
  ASSERT_EQ(rows.size(), 2u);
  // Crystals show nothing more.
  player.Tap(*rows[0]);
  world.Run(0.5);
  EXPECT_FALSE(player.Shows("CardInfoPopup"));
  player.Tap(*rows[1]);
  player.WaitFor("CardInfoPopup");
  player.Use();
  const Ref<CardInfoPopup> details = player.Find("CardInfoPopup")->Get<CardInfoPopup>();
  EXPECT_EQ(details->cardData()->cardId, "r_5");
  EXPECT_GT(details->GetComponent<Canvas>()->order,
            player.Find("exp_reward_content_popup")->Get<Canvas>()->order);
  EXPECT_FALSE(player.Shows("CardInfoPopup/Confirm"));
  details->OnBackButtonClick();
  player.WaitUntilGone("CardInfoPopup");
}

// Two pages whose ratios give no share used to be laid out 0/0 wide.
TEST_F(RewardsMenuTest, TwoPagesWithoutRatiosShareTheWidthAndTheCloseButtonClosesThem) {
  Enter(true);
  MainSceneMgr::instance->OpenNews(Json(JsonArray{JsonObject{{"url", "page:News"}, {"ratio", 0}},
                                                  JsonObject{{"url", "page:Season"}, {"ratio", 0}}}),
                                   {});
  player.WaitFor("AnnouncementSplit_View/Close");
  world.Run(0.5);
  const float left = player.Find("AnnouncementSplit_View/Pages/Left")->size().x;
  const float right = player.Find("AnnouncementSplit_View/Pages/Right")->size().x;
  EXPECT_GT(left, 100);
  EXPECT_FLOAT_EQ(left, right);
  player.Tap("AnnouncementSplit_View/Close");
  player.WaitUntilGone("AnnouncementSplit_View");
}

// A page that the game carries has its picture at its head; another address shows only itself.
TEST_F(RewardsMenuTest, ANewsPageShowsItsPictureAndAnAddressWithoutOneShowsNone) {
  Enter(true);
  MainSceneMgr::instance->OpenNews(Json(JsonArray{JsonObject{{"url", "page:News"}, {"ratio", 1}},
                                                  JsonObject{{"url", "https://example.org/"}, {"ratio", 1}}}),
                                   {});
  player.WaitFor("AnnouncementSplit_View/Close");
  const Ref<Node> picture = player.Find("AnnouncementSplit_View/Pages/Left/Page/Viewport/Content/Picture");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Get<Image>()->sprite, Assets::Get().FindSprite("news/page_news"));
  EXPECT_NE(picture->Get<Image>()->sprite, nullptr);
  EXPECT_FALSE(player.Shows("AnnouncementSplit_View/Pages/Right/Page/Viewport/Content/Picture"));
  EXPECT_EQ(player.TextOf("AnnouncementSplit_View/Pages/Right/Page/Viewport/Content/Text"),
            "https://example.org/");
  player.Tap("AnnouncementSplit_View/Close");
  player.WaitUntilGone("AnnouncementSplit_View");
}

TEST_F(RewardsMenuTest, TheBannersTurnEveryFiveSecondsAndBackwardsFromTheFirstToTheLast) {
  Enter(true);
  const auto strip = [&] {
    player.Use();
    return player.Find("NewsBanners")->Get<MainSceneBannerController>();
  };
  world.RunUntil([&] { return strip()->count() == 3; }, "the banners");
  world.Run(1);
  // Each shows its picture and its caption, in either language.
  for (const Language language : {Language::English, Language::TraditionalChinese}) {
    Localization::Get().SetLanguage(language);
    for (const Ref<Node>& item : player.Find("NewsBanners/Window/Content")->children()) {
      EXPECT_TRUE(item->Find("Picture")->Get<Image>()->sprite);
      EXPECT_THAT(item->Find("Caption")->Get<Text>()->text(), testing::Not(testing::HasSubstr("MainScene/")));
      EXPECT_FALSE(item->Find("Caption")->Get<Text>()->text().empty());
    }
  }
  Localization::Get().SetLanguage(Language::English);
  EXPECT_EQ(strip()->currentIndex(), 0);
  world.Run(5);
  EXPECT_EQ(strip()->currentIndex(), 1);
  world.Run(5);
  EXPECT_EQ(strip()->currentIndex(), 2);
  world.Run(5);
  EXPECT_EQ(strip()->currentIndex(), 0);
  player.Tap("NewsBanners/Previous");
  EXPECT_EQ(strip()->currentIndex(), 2);
}

// The claim that also earns a bonus-login box opens the panel first; the calendar's rewards follow it.
TEST_F(RewardsMenuTest, TheBonusPanelComesBeforeTheCalendarsRewardsAndBothAreCounted) {
  world.backend().Configure("/login_calendar/bonusEvents/0/startDate", 20260612);
  world.backend().Configure("/login_calendar/bonusEvents/0/endDate", 20260630);
  Enter();
  player.WaitFor("bonus_login_panel/Box/Redeem");
  EXPECT_FALSE(player.Shows("GiftReceivePopup"));
  EXPECT_EQ(player.TextOf("bonus_login_panel/Box/Duration"), "12/06/2026 - 30/06/2026");
  // The day to redeem glows, and only that day.
  EXPECT_TRUE(player.Shows("bonus_login_panel/Box/Day1/vfx_bonusItemLight"));
  EXPECT_FALSE(player.Find("bonus_login_panel/Box/Day2/vfx_bonusItemLight"));
  EXPECT_FALSE(player.Find("bonus_login_panel/Box/Last/vfx_bonusLastItemLight"));
  player.Tap("bonus_login_panel/Box/Redeem");
  // Its tick lands with a burst, which puts the glow out.
  world.RunUntil([&] { return player.Shows("bonus_login_panel/Box/Day1/Tick/vfx_receiveBonus"); },
                 "the burst");
  EXPECT_FALSE(player.Find("bonus_login_panel/Box/Day1/vfx_bonusItemLight"));
  CollectRewards(player);
  EXPECT_TRUE(player.Shows("bonus_login_panel/Box/Day1/Tick"));
  player.Tap("bonus_login_panel/Box/Confirm/Button");
  CollectRewards(player);
  // The day's 100 coins and the first day's box of 200.
  EXPECT_EQ(Account().coins, Profile().playerCoin);
  EXPECT_EQ(Account().coins, 500);
  player.Tap("Calendar_View/BackRoot/Back");
  player.WaitFor("AnnouncementSplit_View/Close");
  player.Tap("AnnouncementSplit_View/Close");
  world.RunUntil([] { return GameSaveManager::instance->rankSeasonData.has_value(); }, "the season");

  // A later visit that day finds the box given: the button stays, and no panel opens.
  ReloadMenu();
  world.Run(3);
  EXPECT_TRUE(player.Shows("BonusLoginButton"));
  EXPECT_FALSE(player.Shows("bonus_login_panel"));
  EXPECT_EQ(Account().coins, 500);
}

// On an event's last day the big box is the one to redeem, with a light of its own.
TEST_F(RewardsMenuTest, TheLastDaysBoxGlowsWithItsOwnLight) {
  Enter(true);
  const Json coins(JsonObject{{"reward", JsonArray{JsonObject{{"itemtype", 2}, {"quantity", 10}}}}});
  std::vector<RewardBoxData> boxes(7);
  for (RewardBoxData& box : boxes) box.Setup(coins);
  player.Use();
  MainSceneMgr::instance->ShowBonusLoginPanel("MainScene/BonusLogin_Winter_Title", boxes, boxes.back(), 6,
                                              "20260612", "20260618", {});
  player.WaitFor("bonus_login_panel/Box/Redeem");
  EXPECT_TRUE(player.Shows("bonus_login_panel/Box/Last/vfx_bonusLastItemLight"));
  EXPECT_FALSE(player.Find("bonus_login_panel/Box/Last/vfx_bonusItemLight"));
  EXPECT_TRUE(player.Shows("bonus_login_panel/Box/Day6/Tick"));
}

// Backspace in the gift box forgets the gifts received, for a developer's client on a server that allows it.
TEST(GiftClearTest, OnlyADevelopersClientSendsItAndOnlyAServerThatAllowsItTakesIt) {
  for (const bool isDeveloper : {false, true}) {
    SCOPED_TRACE(isDeveloper);
    World world;
    world.backend().Configure("/gifts/allowClear", true);
    Client& player = world.AddClient({.launch = false, .develop = isDeveloper});
    EnterMainMenu(player, "Ann");
    player.Tap("GiftButton");
    player.WaitFor("GiftBox_View/Content/Panel/ReceiveAll");
    world.Run(1);
    player.Tap("GiftBox_View/Content/Panel/ReceiveAll");
    CollectRewards(player);
    player.Type("\b");
    world.Run(1);
    std::optional<size_t> waiting;
    GameSparksManager& backend = *GameSparksManager::instance;
    backend.GetGiftList(
        {&backend, [&waiting](bool, JsonView data) { waiting = data["data"].Items().size(); }});
    world.RunUntil([&] { return waiting.has_value(); }, "the gifts");
    EXPECT_EQ(*waiting, isDeveloper ? ContentGifts() : 0u);
  }
}

}  // namespace
}  // namespace gemward
