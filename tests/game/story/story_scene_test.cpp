#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/assets/assets.h"
#include "engine/assets/audio.h"
#include "engine/assets/localization.h"
#include "engine/core/clock.h"
#include "engine/scene/scenes.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "engine/widgets/toggle.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/common.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/config/game_config_data.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/match/game_scene_mgr.h"
#include "game/menus/decks/deck_selection.h"
#include "game/menus/shop/shop_manager.h"
#include "game/menus/shop/shop_view.h"
#include "game/menus/story/chapter/story_chapter.h"
#include "game/menus/story/story_manager.h"
#include "game/menus/story/story_scene_mgr.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/ui/items/item_icon.h"
#include "game/ui/popups/popup_manager.h"
#include "support/placement.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {
namespace {

PlayerProfile& Profile() { return GameSaveManager::instance->playerProfile; }

// A signed-in player with a deck of their own, on the story map.
class StorySceneTest : public testing::Test {
 protected:
  Client& PlayerOnTheMap() {
    Client& client = world_.AddClient({.launch = false});
    SignInDirectly(client, "Ada");
    GiveDeck();
    OpenMap(client);
    return client;
  }

  // Into the match, past what is said at its start, with nothing of it concealed.
  void ThroughTheOpening(Client& client) {
    client.WaitForScene(kGameScene);
    world_.RunUntil(
        [&] {
          if (client.Shows("DialogueTouch")) client.Tap("DialogueTouch");
          return GameSceneMgr::instance &&
                 GameSceneMgr::instance->myGameState != GameSceneMgr::GameState::None;
        },
        "the opening");
    GameSceneMgr::instance->ApplyConceal(false);
  }

  // Plays the hedgerow's first level up to its rewards.
  void WinTheHedgerowsFirstLevel(Client& client) {
    StartLevel(client, "Hedgerow", "ThornGate", 1);
    ThroughTheOpening(client);
    world_.RunUntil(
        [&] {
          if (client.Shows("DialogueTouch")) client.Tap("DialogueTouch");
          return client.Shows("GiftReceivePopup/Display/Collect");
        },
        "the rewards");
    world_.Run(1);
  }

  static void GiveDeck() {
    const auto deck = std::make_shared<DeckInfo>();
    deck->deckId = "deck_story";
    deck->champId = "champ_0";
    for (int copy = 0; copy < 2; ++copy) {
      for (int card = 1; card <= 20; ++card) deck->deckCardsId.push_back("r_" + std::to_string(card));
    }
    GameSaveManager::instance->SaveToDeckInfoList(deck);
    Profile().currentChoosingDeckID = deck->deckId;
  }

  void OpenMap(Client& client) {
    client.Use();
    SceneLoader::instance->LoadScene(kStoryScene);
    client.WaitForScene(kStoryScene);
    world_.RunUntil([] { return StorySceneMgr::instance && StorySceneMgr::instance->isSceneAssetReady(); },
                    "the map");
  }

  void StartLevel(Client& client, const std::string& region, const std::string& stage, int level) {
    client.Tap(region + "Point");
    client.WaitFor("StageList/Stages/" + stage);
    client.Tap("StageList/Stages/" + stage);
    client.WaitFor("ChapterPanel/Box/Start");
    client.Tap(fmt::format("ChapterPanel/Box/Level{}", level));
    client.Tap("ChapterPanel/Box/Start");
    client.WaitFor("DeckSelection/Box/Play");
    client.Tap("DeckSelection/Box/Play");
  }

  static void OpenChapter(Client& client, const std::string& region, const std::string& stage) {
    client.Tap(region + "Point");
    client.Tap("StageList/Stages/" + stage);
    client.WaitFor("ChapterPanel/Box/Start");
    // Until the panel has shown itself, back does nothing.
    client.world().Run(0.5);
  }

  // The game was killed during the first level of the Thorn Gate and signs in again, without opening the map.
  Client& SignedInAgainAfterAKillDuringALevel() {
    Client& client = PlayerOnTheMap();
    StartLevel(client, "Hedgerow", "ThornGate", 1);
    client.WaitForScene(kGameScene);
    client.Kill();
    client.Relaunch();
    SignInDirectly(client, "Ada");
    return client;
  }

  // The computer gives up, and the player reads through what is said.
  void WinAndLeave(Client& client) {
    ThroughTheOpening(client);
    LeaveBattleResult(client);
    client.WaitForScene(kStoryScene);
    world_.RunUntil([] { return StorySceneMgr::instance->isSceneAssetReady(); }, "the map again");
  }

  World world_;
};

TEST_F(StorySceneTest, ALevelIsPaidForWonRewardedAndOpensTheNext) {
  Client& client = PlayerOnTheMap();
  const int gold = Profile().playerCoin;
  const int owned = GameSaveManager::instance->GetOwnedCardCountByCardID("r_1");
  EXPECT_EQ(Profile().GetPlayerCurrentStamina(), 100);

  client.Tap("HedgerowPoint");
  client.WaitFor("StageList/Stages/ThornGate");
  EXPECT_FALSE(client.Shows("StageList/Stages/OldOrchard")) << "a stage that is not open yet is not listed";
  client.Back();
  world_.Run(1);
  StartLevel(client, "Hedgerow", "ThornGate", 1);
  WinAndLeave(client);

  EXPECT_EQ(Profile().GetPlayerCurrentStamina(), 94);
  EXPECT_EQ(Profile().playerCoin, gold + 30);
  EXPECT_EQ(GameSaveManager::instance->GetOwnedCardCountByCardID("r_1"), owned + 1);
  EXPECT_TRUE(StoryManager::instance->IsWonStory("ThornGate", 1));
  client.Tap("HedgerowPoint");
  client.WaitFor("StageList/Stages/OldOrchard");
}

// The opening shows the stage's foe under its name with the title that the stage gives it, not the title of
// the computer that the player trains against.
TEST_F(StorySceneTest, TheOpeningShowsTheFoeWithItsStagesTitle) {
  Client& client = PlayerOnTheMap();
  StartLevel(client, "Hedgerow", "ThornGate", 1);
  client.WaitForScene(kGameScene);
  world_.RunUntil(
      [&] {
        if (client.Shows("DialogueTouch")) client.Tap("DialogueTouch");
        return client.Shows("Intro/Enemy/Title");
      },
      "the opening");
  EXPECT_EQ(client.TextOf("Intro/Enemy/Name"), Translate("Hero/champ_1_ShortName"));
  EXPECT_EQ(client.TextOf("Intro/Enemy/Title"), Translate("Alias/Foe_ThornGate") + " ");
}

StageData::LevelData LevelOpenedBy(int level, std::map<std::string, int> required) {
  StageData::LevelData data;
  data.level = level;
  data.requiredStoriesIds = std::move(required);
  return data;
}

// A stage is new while it has an open level and none of its open levels has been played; one under
// maintenance or without an open level never is. A level that opens later does not make a stage new again,
// and once the player is forgotten only the stages open from the start are.
TEST_F(StorySceneTest, AStageIsNewUntilOneOfItsOpenLevelsIsPlayed) {
  Client& client = PlayerOnTheMap();
  StoryManager& story = *StoryManager::instance;
  StageData gate{.id = "ThornGate", .levels = {LevelOpenedBy(1, {}), LevelOpenedBy(2, {{"ThornGate", 1}})}};
  StageData orchard{.id = "OldOrchard", .levels = {LevelOpenedBy(1, {{"ThornGate", 1}})}};
  EXPECT_TRUE(story.IsNew(gate));
  EXPECT_FALSE(story.IsNew(orchard));
  ConfigDataManager::instance->disableStoryList = {"ThornGate"};
  EXPECT_FALSE(story.IsNew(gate));
  ConfigDataManager::instance->disableStoryList.clear();

  StartLevel(client, "Hedgerow", "ThornGate", 1);
  WinAndLeave(client);
  EXPECT_FALSE(story.IsNew(gate));
  EXPECT_TRUE(story.IsNew(orchard));
  EXPECT_TRUE(story.IsWonOneLevelStory("ThornGate"));

  story.Reset();
  EXPECT_FALSE(story.IsPlayedStory("ThornGate", 1));
  EXPECT_FALSE(story.IsWonOneLevelStory("ThornGate"));
  EXPECT_TRUE(story.IsNew(gate));
  EXPECT_FALSE(story.IsNew(orchard));
}

TEST_F(StorySceneTest, StaminaComesBackWithTimeAndRefillsForCrystalsOrAnAdvert) {
  Client& client = PlayerOnTheMap();
  StartLevel(client, "Hedgerow", "ThornGate", 1);
  WinAndLeave(client);
  EXPECT_EQ(Profile().GetPlayerCurrentStamina(), 94);
  EXPECT_EQ(client.TextOf("TopBar/Stamina/Now"), "94");
  // A point every five minutes.
  world_.Run(300);
  EXPECT_EQ(client.TextOf("TopBar/Stamina/Now"), "95");

  const int crystals = Profile().playerCrystal;
  client.Tap("TopBar/Refill");
  client.Tap("StaminaRecoverDialogue/Box/Buttons/Crystal");
  world_.RunUntil([] { return Profile().IsStaminaFull(); }, "the refill");
  EXPECT_EQ(Profile().playerCrystal, crystals - 50);
  world_.Run(1);
  EXPECT_EQ(client.TextOf("TopBar/Stamina/Now"), "100");
  client.Tap("TopBar/Refill");
  client.WaitFor("@Story/Story_FullStamina_Text");
  client.Tap("ConfirmPopup/OK");

  // Two levels later, an advert gives half of it back.
  for (int level = 1; level <= 2; ++level) {
    StartLevel(client, "Hedgerow", "ThornGate", level);
    WinAndLeave(client);
  }
  EXPECT_EQ(Profile().GetPlayerCurrentStamina(), 100 - 6 - 8);
  client.Tap("TopBar/Refill");
  client.Tap("StaminaRecoverDialogue/Box/Buttons/Advert");
  if (client.Shows("@Menu/RewardADLoading_Text")) {
    client.Tap("ConfirmPopup/OK");
    world_.Run(2);
    client.Tap("TopBar/Refill");
    client.Tap("StaminaRecoverDialogue/Box/Buttons/Advert");
  }
  client.Tap("@Advert/Collect");
  world_.RunUntil([] { return Profile().IsStaminaFull(); }, "the advert's refill");
}

// The backend has the last word on crystals: a refill that it refuses changes nothing, and says why.
TEST_F(StorySceneTest, ARefillThatTheBackendRefusesChangesNothing) {
  world_.backend().Configure("/accounts/newAccount/owns/1/quantity", 10);
  Client& client = PlayerOnTheMap();
  StartLevel(client, "Hedgerow", "ThornGate", 1);
  WinAndLeave(client);
  ASSERT_EQ(Profile().playerCrystal, 10);
  // A view of the account that is out of date offers the refill.
  Profile().playerCrystal = 500;
  const int64_t recoverTime = Profile().staminaRecoverTime;
  client.Tap("TopBar/Refill");
  client.Tap("StaminaRecoverDialogue/Box/Buttons/Crystal");
  client.WaitFor("@Shop/CrystalNotEnoughDesc_text");
  EXPECT_FALSE(PopupManager::instance->isLoadingShowing());
  EXPECT_EQ(Profile().playerCrystal, 500);
  EXPECT_EQ(Profile().staminaRecoverTime, recoverTime);
  EXPECT_EQ(Profile().GetPlayerCurrentStamina(), 94);
}

// Too few crystals for a refill send the player to the shop that sells them now: the daily one when they are
// in its rotation, another when only it has them.
TEST_F(StorySceneTest, TooFewCrystalsForARefillOpenTheShopThatSellsThem) {
  const struct {
    const char* dailyProducts;
    const char* cardProducts;
    const char* shop;
  } cases[] = {
      {"[15, 10, 11, 12, 13]", "[30, 31, 32, 33]", "daily"},
      {"[10, 11, 12, 13, 14]", "[15, 30, 31, 32]", "cards"},
  };
  world_.backend().Configure("/accounts/newAccount/owns/1/quantity", 10);
  for (const auto& [dailyProducts, cardProducts, shop] : cases) {
    world_.backend().Configure("/shop/shops/0/normalProducts", ParseJson(dailyProducts).value());
    world_.backend().Configure("/shop/shops/1/normalProducts", ParseJson(cardProducts).value());
    Client& client = PlayerOnTheMap();
    StartLevel(client, "Hedgerow", "ThornGate", 1);
    WinAndLeave(client);
    client.Tap("TopBar/Refill");
    client.Tap("StaminaRecoverDialogue/Box/Buttons/Crystal");
    client.WaitFor("@Shop/CrystalNotEnoughDesc_text");
    client.Tap("ConfirmPopup/OK");
    client.WaitForScene(kShopScene);
    const Node& crystals = client.WaitFor("Product_15");
    world_.Run(1);
    EXPECT_EQ(ShopManager::instance->shopView->currentShop->id, shop);
    EXPECT_TRUE(client.TappablePoint(const_cast<Node&>(crystals))) << shop;
    client.Kill();
  }
}

// The refill's word "not enough crystals" leads to crystals on every server day, whether the daily shop's
// rotation holds them that day or not.
TEST_F(StorySceneTest, TooFewCrystalsForARefillFindCrystalsOnSaleEveryDay) {
  world_.backend().Configure("/accounts/newAccount/owns/1/quantity", 10);
  std::set<bool> dailySoldThem;
  for (int day = 1; day <= 6 || dailySoldThem.size() < 2; ++day) {
    ASSERT_LE(day, 20) << "no day with and one without crystals in the daily shop";
    // The server's day ends within the next minute, and the world runs across it.
    world_.backend().Configure("/days/offsetMinutes", 1440 * day - (world_.unixMillis() / 60'000 + 1) % 1440);
    world_.Run(61);
    Client& client = PlayerOnTheMap();
    Profile().staminaRecoverTime = Common::GetCurrentTimestamp() + 600;
    client.Tap("TopBar/Refill");
    client.Tap("StaminaRecoverDialogue/Box/Buttons/Crystal");
    client.WaitFor("@Shop/CrystalNotEnoughDesc_text");
    client.Tap("ConfirmPopup/OK");
    client.WaitForScene(kShopScene);
    ShopView& shop = *ShopManager::instance->shopView;
    world_.RunUntil([&] { return shop.currentShop && shop.shopDict.contains("daily"); }, "the shop's page");
    world_.Run(1);
    dailySoldThem.insert(std::ranges::any_of(shop.shopDict.at("daily")->ProductsOf(false),
                                             [](const auto& product) { return product->id == 15; }));
    const Ref<Node> crystals = client.Find("Product_15");
    EXPECT_TRUE(crystals && client.TappablePoint(*crystals).has_value())
        << "day " << day << " on the page of " << shop.currentShop->id;
    client.Kill();
  }
}

// A battle's start shows one caption and one emblem: the loading screen that fades out over the battle's
// own waiting screen stands as that screen does, with the same words.
TEST_F(StorySceneTest, TheLoadingOfABattleShowsOneCaptionAtATime) {
  Client& client = PlayerOnTheMap();
  StartLevel(client, "Hedgerow", "ThornGate", 1);
  int bothShown = 0;
  world_.RunUntil(
      [&] {
        EXPECT_EQ(HowTheyDiffer(client, {"Veil/LoadingText", "Intro/Waiting/Label"}, true), "");
        EXPECT_EQ(HowTheyDiffer(client, {"Veil/LoadingImage", "Intro/Waiting/Swords"}, false), "");
        if (client.Shows("Veil/LoadingText") && client.Shows("Intro/Waiting/Label")) ++bothShown;
        if (client.Shows("DialogueTouch")) client.Tap("DialogueTouch");
        return client.Shows("Intro/Enemy/Title") || testing::Test::HasFailure();
      },
      "the intro");
  EXPECT_GT(bothShown, 0) << "the loading screen never faded out over the battle's own";
}

// The bar shows the whole points and the time to the next one, which is a whole point's time, not none, just
// after a point has come back; a full bar shows no time.
TEST_F(StorySceneTest, TheStaminaBarCountsWholePointsAndTheTimeToTheNextOne) {
  Client& client = PlayerOnTheMap();
  const int perPoint = GameConfigData::Get().StaminaRecoverTime;
  const auto clock = [](int seconds) {
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
  };
  struct Case {
    int secondsToFull;
    std::string stamina;
    std::string timer;  // empty when hidden
  };
  for (const Case& shown : {Case{1, "99", clock(1)}, Case{perPoint, "99", clock(perPoint)},
                            Case{perPoint + 1, "98", clock(1)}, Case{0, "100", ""}}) {
    SCOPED_TRACE(shown.secondsToFull);
    // Early in a second, so that the next frame is still within it.
    const double now = Clock::Get().UnixMillis() / 1000.0;
    world_.Run(std::ceil(now) - now + 0.05);
    Profile().staminaRecoverTime =
        shown.secondsToFull ? Common::GetCurrentTimestamp() + shown.secondsToFull : 0;
    world_.Step();
    EXPECT_EQ(client.TextOf("TopBar/Stamina/Now"), shown.stamina);
    EXPECT_EQ(client.Shows("TopBar/Stamina/Timer"), !shown.timer.empty());
    if (!shown.timer.empty()) EXPECT_EQ(client.TextOf("TopBar/Stamina/Timer"), shown.timer);
  }
}

TEST_F(StorySceneTest, WithTooLittleStaminaNothingIsCharged) {
  Client& client = PlayerOnTheMap();
  Profile().staminaRecoverTime = Common::GetCurrentTimestamp() + int64_t{97} * 600;  // 3 left
  StartLevel(client, "Hedgerow", "ThornGate", 1);
  client.WaitFor("@StoryMap/Stamina_Not_Enough");
  EXPECT_EQ(StoryManager::instance->currentStoryID, "");
  EXPECT_TRUE(client.Shows("ChapterPanel"));
}

TEST_F(StorySceneTest, TheChosenDeckIsCheckedBeforeTheLevelStarts) {
  Client& client = PlayerOnTheMap();
  const auto thin = std::make_shared<DeckInfo>();
  thin->deckId = "deck_thin";
  thin->deckName = "Thin";
  thin->champId = "champ_0";
  thin->deckCardsId = {"r_1", "r_2"};
  GameSaveManager::instance->SaveToDeckInfoList(thin);
  client.Tap("HedgerowPoint");
  client.Tap("StageList/Stages/ThornGate");
  client.Tap("ChapterPanel/Box/Start");
  // The menu's picker, opened on the page of the deck chosen last.
  client.WaitFor("DeckSelection/Box/DeckPicker");
  const std::vector<DeckInfoPtr> decks = GameSaveManager::instance->GetDeckInfoList();
  const auto at = [&decks](std::string_view id) {
    return std::ranges::find(decks, id, &DeckInfo::deckId) - decks.begin();
  };
  ASSERT_EQ(DeckSelection::instance->pageNo(), at("deck_story") / DeckSelection::kDecksPerPage);
  ASSERT_EQ(at("deck_thin") / DeckSelection::kDecksPerPage, DeckSelection::instance->pageNo());
  client.Tap(fmt::format("DeckSelection/Box/DeckPicker/Decks/Deck{}",
                         at("deck_thin") % DeckSelection::kDecksPerPage));
  client.Tap("DeckSelection/Box/Play");
  client.WaitFor("ConfirmPopup");
  EXPECT_EQ(client.TextOf("ConfirmPopup/Box/Body"), Translate("Collection/Collection_Warning_maxCard", 40));
  client.Tap("ConfirmPopup/OK");
  EXPECT_EQ(Profile().currentChoosingDeckID, "deck_thin");
  // The back key closes only the deck choice.
  client.Back();
  world_.Run(1);
  EXPECT_FALSE(client.Shows("DeckSelection"));
  EXPECT_TRUE(client.Shows("ChapterPanel"));
  EXPECT_EQ(Profile().GetPlayerCurrentStamina(), 100);
}

TEST_F(StorySceneTest, WithoutADeckThePlayerIsToldSoBeforeAnythingIsCharged) {
  Client& client = world_.AddClient({.launch = false});
  SignInDirectly(client, "Ada");
  OpenMap(client);
  StartLevel(client, "Hedgerow", "ThornGate", 1);
  client.WaitFor("@MainScene/StartMatch_NoDeck_text");
  world_.Run(2);
  EXPECT_EQ(Profile().GetPlayerCurrentStamina(), 100);
  EXPECT_TRUE(client.Shows("ChapterPanel"));
  bool isFetched = false;
  StoryManager::instance->GetStoryRecord([&] { isFetched = true; });
  world_.RunUntil([&] { return isFetched; }, "the records");
  EXPECT_FALSE(StoryManager::instance->IsPlayedStory("ThornGate", 1));
}

TEST_F(StorySceneTest, AFailedFetchOffersToTryAgain) {
  Client& client = world_.AddClient({.launch = false});
  SignInDirectly(client, "Ada");
  client.connection().Lose([](net::Direction, net::Endpoint, const net::Message& message) {
    return ToText(message.body).find("Get_Player_Story_Record") != std::string::npos;
  });
  SceneLoader::instance->LoadScene(kStoryScene);
  client.WaitFor("OverlayYesNoPopup");
  EXPECT_NE(client.TextOf("OverlayYesNoPopup/Box/Body").find(Translate("StoryMap/Record_Retry_Text")),
            std::string::npos);
  client.connection().Lose({});
  client.Tap("OverlayYesNoPopup/Yes");
  world_.RunUntil([] { return StorySceneMgr::instance && StorySceneMgr::instance->isSceneAssetReady(); },
                  "the map");
}

TEST_F(StorySceneTest, ALoginElsewhereLeadsFromTheMapBackToTheTitle) {
  Client& client = PlayerOnTheMap();
  (*GameSparksManager::OnMultiLoginDetected)();
  client.WaitFor("BackTitlePopup");
  EXPECT_NE(client.TextOf("BackTitlePopup/Body").find(Translate("Menu/MultiLogin_text")), std::string::npos);
  client.Tap("BackTitlePopup/OK");
  client.WaitForScene(kTitleScene);
}

TEST_F(StorySceneTest, ALevelCutShortIsOfferedAgainAtTheNextLoginWithoutASecondCharge) {
  Client& client = PlayerOnTheMap();
  StartLevel(client, "Hedgerow", "ThornGate", 1);
  client.WaitForScene(kGameScene);
  EXPECT_EQ(Profile().GetPlayerCurrentStamina(), 94);
  client.Kill();

  // The same device signs in to the same account, and the map's fetch of the records offers the level again.
  client.Relaunch();
  SignInDirectly(client, "Ada");
  GiveDeck();
  EXPECT_EQ(Profile().GetPlayerCurrentStamina(), 94);
  client.Use();
  SceneLoader::instance->LoadScene(kStoryScene);
  client.WaitFor("@MainScene/StoryRecover_Text");
  client.Tap("OverlayYesNoPopup/Yes");
  client.WaitForScene(kGameScene);
  EXPECT_EQ(StoryManager::instance->currentStoryID, "ThornGate");
  EXPECT_EQ(Profile().GetPlayerCurrentStamina(), 94);
}

// Declined once, the level is not offered again: the map stays, and a later fetch offers nothing.
TEST_F(StorySceneTest, AResumeThatIsDeclinedIsNotOfferedAgain) {
  Client& client = SignedInAgainAfterAKillDuringALevel();
  GiveDeck();
  client.Use();
  SceneLoader::instance->LoadScene(kStoryScene);
  client.WaitFor("@MainScene/StoryRecover_Text");
  client.Tap("OverlayYesNoPopup/No");
  world_.RunUntil([] { return StorySceneMgr::instance && StorySceneMgr::instance->isSceneAssetReady(); },
                  "the map");
  bool isFetched = false;
  StoryManager::instance->GetStoryRecord([&] { isFetched = true; });
  world_.RunUntil([&] { return isFetched; }, "the records");
  world_.Run(2);
  EXPECT_FALSE(client.Shows("OverlayYesNoPopup"));
  EXPECT_FALSE(Scenes::Get().IsLoaded(kGameScene));
  EXPECT_EQ(Profile().GetPlayerCurrentStamina(), 94);
}

TEST_F(StorySceneTest, AResumeWithoutTheDeckTellsThePlayerSoAndLoadsNothing) {
  // This launch has no deck of the player's.
  Client& client = SignedInAgainAfterAKillDuringALevel();
  client.Use();
  SceneLoader::instance->LoadScene(kStoryScene);
  client.WaitFor("@MainScene/StoryRecover_Text");
  client.Tap("OverlayYesNoPopup/Yes");
  client.WaitFor("@MainScene/StartMatch_NoDeck_text");
  world_.Run(2);
  EXPECT_FALSE(Scenes::Get().IsLoaded(kGameScene));
  EXPECT_EQ(Profile().GetPlayerCurrentStamina(), 94);
}

// After a first win the page counts up to the coins now held, and the rewards show the card that it brought.
TEST_F(StorySceneTest, TheResultOfAFirstWinShowsItsCardAndCountsToTheCoinsHeld) {
  Client& client = PlayerOnTheMap();
  WinTheHedgerowsFirstLevel(client);
  EXPECT_EQ(client.TextOf("BattleResultPage/Scores/Gold/Total"), std::to_string(Profile().playerCoin));

  const CardDataPtr card = CardDataManager::instance->GetCardDataById("r_1");
  Sprite picture;
  CardDataManager::instance->LoadAndCacheCardIcon(*card, Ref<GameSceneMgr>(GameSceneMgr::instance),
                                                  [&](Sprite art) { picture = art; });
  world_.Run(0.5);
  ASSERT_TRUE(picture);
  const Ref<Node> items = client.Find("GiftReceivePopup/Display/Items/Viewport/Content");
  ASSERT_TRUE(items);
  const auto showsCard = [&](const Ref<Node>& item) {
    return item->Get<ItemIcon>()->icon->sprite == picture;
  };
  EXPECT_TRUE(std::ranges::any_of(items->children(), showsCard)) << client.Tree();
}

// A new account holds three Ashmere Raiders already: when a first win gives one more, the rewards show the
// dust that it became and say which card it was.
TEST_F(StorySceneTest, AFirstWinsCardPastTheCopyLimitNamesTheCardThatBecameDust) {
  // The stage lists in the order of their names: the hedgerow's is the fourth.
  world_.backend().Configure("/story/3/stagesData/0/levels/0/firstRewards/0/itemInfo", "r_8");
  Client& client = PlayerOnTheMap();
  ASSERT_EQ(GameSaveManager::instance->GetOwnedCardCountByCardID("r_8"), 3);
  const int dust = Profile().GetPlayerDust();
  WinTheHedgerowsFirstLevel(client);
  EXPECT_GT(Profile().GetPlayerDust(), dust);
  EXPECT_EQ(GameSaveManager::instance->GetOwnedCardCountByCardID("r_8"), 3);
  EXPECT_EQ(client.TextOf("GiftReceivePopup/Display/Note"),
            Translate("Shop/SurplusDust_text", Translate("Card/108_Name")));
}

// On the whole map both the back arrow and the back key lead to the main menu; in a region they close it.
TEST_F(StorySceneTest, BackLeavesTheWholeMapForTheMainMenu) {
  Client& client = PlayerOnTheMap();
  client.Tap("HedgerowPoint");
  client.WaitFor("StageList/Stages/ThornGate");
  client.Back();
  client.WaitUntilGone("StageList/Stages/ThornGate");
  world_.Run(1);
  EXPECT_TRUE(Scenes::Get().IsLoaded(kStoryScene));
  EXPECT_FALSE(Scenes::Get().IsLoaded(kMainScene));
  client.Back();
  client.WaitForScene(kMainScene);

  world_.Run(3);
  OpenMap(client);
  client.Tap("TopBar/Back");
  client.WaitForScene(kMainScene);
}

// Each region shows its own ground once the map has zoomed in on it; one with nothing open yet says so on a
// dark pill, which reads over any ground.
TEST_F(StorySceneTest, EachRegionShowsItsOwnGround) {
  Client& client = PlayerOnTheMap();
  std::set<const void*> grounds;
  for (const std::string region : {"Hedgerow", "Fenlands", "Barrow"}) {
    client.Tap(region + "Point");
    const Node& ground = client.WaitFor("Map/" + region + "/Ground");
    grounds.insert(ground.Get<Image>()->sprite.get());
    EXPECT_EQ(client.Shows("StageList/NoStory"), region != "Hedgerow") << region;
    if (region != "Hedgerow") EXPECT_TRUE(client.Find("StageList/NoStory")->Get<Image>()) << region;
    client.Back();
    client.WaitUntilGone("Map/" + region + "/Ground");
    world_.Run(0.5);
  }
  EXPECT_EQ(grounds.size(), 3u);
}

std::string TextAt(Client& client, std::string_view path) {
  const Ref<Node> node = client.Find(path);
  return node ? node->Get<Text>()->text() : "(" + std::string(path) + " is not showing)";
}

// The list and the panel show a stage's picture in the player's language, which here falls back to English.
// The frame under the levels has the stage's information titles, so that the panel names the stage once.
TEST_F(StorySceneTest, TheChapterShowsItsPictureAndInformationTitles) {
  Client& client = PlayerOnTheMap();
  Localization::Get().SetLanguage(Language::TraditionalChinese);
  client.Tap("HedgerowPoint");
  const Node& cell = client.WaitFor("StageList/Stages/ThornGate");
  const Sprite& listed = cell.Find("Picture")->Get<Image>()->sprite;
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->id, "story/stage_ThornGate_en");
  client.Tap("StageList/Stages/ThornGate");
  client.WaitFor("ChapterPanel/Box/Start");
  world_.Run(0.5);
  const Sprite& shown = client.Find("ChapterPanel/Box/Picture")->Get<Image>()->sprite;
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->id, "story/stage_ThornGate_en");
  EXPECT_EQ(TextAt(client, "ChapterPanel/Box/Info/Title"), Translate("StoryMap/ThornGate_InfoTitle"));
  EXPECT_EQ(TextAt(client, "ChapterPanel/Box/Info/Subtitle"), Translate("StoryMap/ThornGate_InfoSubTitle"));
  EXPECT_NE(TextAt(client, "ChapterPanel/Box/Info/Title"), Translate("StoryMap/ThornGate_Title"));
  client.Back();
  client.WaitUntilGone("ChapterPanel");

  // The last chapter, out of the player's reach as yet, has titles of its own.
  const auto barrow = Assets::Get().FindData<StoryStageData>("story/stages/BarrowStages");
  ASSERT_TRUE(barrow);
  StorySceneMgr::instance->SelectChapter("ShadeHall", *barrow);
  client.WaitFor("ChapterPanel/Box/Start");
  EXPECT_EQ(client.Find("ChapterPanel/Box/Picture")->Get<Image>()->sprite->id, "story/stage_ShadeHall_en");
  EXPECT_EQ(TextAt(client, "ChapterPanel/Box/Info/Title"), Translate("StoryMap/ShadeHall_InfoTitle"));
  EXPECT_EQ(TextAt(client, "ChapterPanel/Box/Info/Subtitle"), Translate("StoryMap/ShadeHall_InfoSubTitle"));
  EXPECT_EQ(client.Find("ChapterPanel")->Find("Box/Title")->Get<Text>()->text(),
            Translate("StoryMap/ShadeHall_Title"));
}

// A closed level shows its name greyed, without cost or "new" label, and cannot be chosen. After a win the
// level shows the first win's reward as received, the next level opens, and choosing it shows and starts it.
TEST_F(StorySceneTest, TheChapterShowsEachLevelAsTheRecordsHaveItAndStartsTheChosenOne) {
  Client& client = PlayerOnTheMap();
  const std::optional<Color> grey = Assets::Get().FindColor("text_dim");
  ASSERT_TRUE(grey);
  const auto nameColor = [&](int level) {
    return client.Find(fmt::format("ChapterPanel/Box/Level{}/Name", level))->Get<Text>()->color;
  };
  const auto canChoose = [&](int level) {
    return client.Find(fmt::format("ChapterPanel/Box/Level{}", level))->Get<Toggle>()->interactable;
  };
  OpenChapter(client, "Hedgerow", "ThornGate");
  EXPECT_TRUE(client.Shows("ChapterPanel/Box/Level1/Cost"));
  EXPECT_TRUE(client.Shows("ChapterPanel/Box/Level1/New"));
  EXPECT_NE(nameColor(1), *grey);
  EXPECT_FALSE(client.Shows("ChapterPanel/Box/Level2/Cost"));
  EXPECT_FALSE(client.Shows("ChapterPanel/Box/Level2/New"));
  EXPECT_EQ(nameColor(2), *grey);
  EXPECT_FALSE(canChoose(2));
  EXPECT_FALSE(client.Shows("ChapterPanel/Box/Received"));
  client.Back();
  client.WaitUntilGone("ChapterPanel");
  client.Back();
  client.WaitUntilGone("StageList/Stages/ThornGate");
  world_.Run(1);

  StartLevel(client, "Hedgerow", "ThornGate", 1);
  WinAndLeave(client);
  OpenChapter(client, "Hedgerow", "ThornGate");
  EXPECT_TRUE(client.Shows("ChapterPanel/Box/Received")) << "the first level, won, is chosen";
  EXPECT_FALSE(client.Shows("ChapterPanel/Box/Level1/New"));
  EXPECT_TRUE(client.Shows("ChapterPanel/Box/Level2/New"));
  EXPECT_TRUE(client.Shows("ChapterPanel/Box/Level2/Cost"));
  EXPECT_NE(nameColor(2), *grey);
  ASSERT_TRUE(canChoose(2));

  client.Tap("ChapterPanel/Box/Level2");
  EXPECT_FALSE(client.Shows("ChapterPanel/Box/Received"));
  EXPECT_EQ(TextAt(client, "ChapterPanel/Box/Info/Level/Name"), Translate("Story/Story_Dif2_Text"));
  EXPECT_EQ(TextAt(client, "ChapterPanel/Box/Info/Level/Cost/Value"), "8");
  const CardDataPtr prize = CardDataManager::instance->GetCardDataById("r_2");
  EXPECT_NE(TextAt(client, "ChapterPanel/Box/FirstText").find(Translate(prize->NameTerm())),
            std::string::npos);
  // A click on the chosen level keeps it chosen.
  client.Tap("ChapterPanel/Box/Level2");
  EXPECT_TRUE(client.Find("ChapterPanel/Box/Level2")->Get<Toggle>()->isOn());
  EXPECT_FALSE(client.Find("ChapterPanel/Box/Level1")->Get<Toggle>()->isOn());

  client.Tap("ChapterPanel/Box/Start");
  client.WaitFor("DeckSelection/Box/Play");
  client.Tap("DeckSelection/Box/Play");
  client.WaitForScene(kGameScene);
  EXPECT_EQ(StoryManager::instance->currentStoryID, "ThornGate");
  EXPECT_EQ(StoryManager::instance->currentStoryLevel, 2);
  EXPECT_EQ(Profile().GetPlayerCurrentStamina(), 94 - 8);
}

// Each click sounds once. Back closes the opponent's skill first and then the panel, which ignores a second
// back while it goes; the region stays open, with its own story text again.
TEST_F(StorySceneTest, BackClosesTheSkillThenThePanelWhichIgnoresClicksWhileItGoes) {
  Client& client = PlayerOnTheMap();
  OpenChapter(client, "Hedgerow", "ThornGate");
  std::vector<std::string> sounds;
  Audio::Get().onEffect.Add(Ref<StorySceneMgr>(StorySceneMgr::instance),
                            [&sounds](const Sound& sound) { sounds.push_back(sound->name()); });
  const StoryChapter& chapter = *client.Find("ChapterPanel")->Get<StoryChapter>();

  client.Tap("ChapterPanel/Box/Start");
  client.WaitFor("DeckSelection/Box/Play");
  EXPECT_EQ(sounds, std::vector<std::string>{"press"});
  client.Tap("DeckSelection/Box/Close");
  client.WaitUntilGone("DeckSelection");
  sounds.clear();

  client.Tap("ChapterPanel/Box/SkillButton");
  client.WaitFor("ChapterPanel/SkillPopup/Box/Close");
  EXPECT_EQ(sounds, std::vector<std::string>{"press"});
  // The popup stands over the middle of the chapter's box.
  const auto middle = [&](const char* path) {
    Node& node = *client.Find("ChapterPanel")->Find(path);
    return (Canvas::LocalToScreen(node, node.rect().min) + Canvas::LocalToScreen(node, node.rect().max)) /
           2.f;
  };
  const Vec2 off = middle("SkillPopup/Box") - middle("Box");
  EXPECT_LT(std::abs(off.x) + std::abs(off.y), 1.f) << off.x << ", " << off.y;
  EXPECT_TRUE(chapter.GetIsChampionSkillPopUpOn());
  sounds.clear();
  client.Back();
  EXPECT_EQ(sounds, (std::vector<std::string>{"cornerBtn", "press"}));
  EXPECT_FALSE(chapter.GetIsChampionSkillPopUpOn());
  EXPECT_FALSE(client.Shows("ChapterPanel/SkillPopup"));
  EXPECT_TRUE(client.Shows("ChapterPanel/Box/Start"));

  client.Back();
  client.Back();
  client.WaitUntilGone("ChapterPanel");
  world_.Run(1);
  EXPECT_TRUE(client.Shows("StageList/Stages/ThornGate")) << "the second back came while the panel went";
  EXPECT_EQ(TextAt(client, "StoryDialog/Text"), Translate("StoryMap/Age1_Hedgerow_Story"));
  EXPECT_EQ(TextAt(client, "TopBar/Title"), Translate("StoryMap/Age1_Hedgerow_Name"));
  client.Tap("StageList/Stages/ThornGate");
  client.WaitFor("ChapterPanel/Box/Start");
}

}  // namespace
}  // namespace gemward
