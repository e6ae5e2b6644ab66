/*
 * Drives the main menu through a simulated client, from signing in to the start of a training
 * match, and checks both what the screen shows and what the managers, preferences and services
 * hold. The fixture leaves the client unlaunched, so each test decides when to enter and what to
 * change first. Data that the menu reads as it opens is set in the managers, and the main scene is
 * then loaded again to show it. Simulated time moves when the world is run, so the waits between a
 * tap and its check are part of each test.
 */
#include <gmock/gmock.h>

#include <set>

#include "base/log.h"

#include "engine/assets/assets.h"
#include "engine/assets/localization.h"
#include "engine/core/device.h"
#include "engine/core/preferences.h"
#include "engine/scene/camera.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/pointer.h"
#include "engine/widgets/text.h"
#include "game/ai/single_play_room_data.h"
#include "game/data/common.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/items/item_type.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/menus/decks/deck_cell.h"
#include "game/menus/decks/deck_selection.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/shop/silver_coin_box.h"
#include "game/online/match/game_room_manager.h"
#include "game/online/match/room_launcher.h"
#include "game/online/matchmaking/match_search.h"
#include "game/online/platform/in_app_rating_popup.h"
#include "game/ui/animation/menu_animation.h"
#include "game/ui/screen/screen_fitting.h"
#include "services/rooms/room_client.h"
#include "services/services.h"
#include "support/placement.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The first two sample decks, in this order: the picker shows them as Deck0 and Deck1 of its first
// page, and their champions are champ_0 and champ_1.
constexpr char kEmber[] = "sample_commander";
constexpr char kPlague[] = "sample_plague";

// Nothing is checked here, so a test can make a deck that breaks the rules, has no cards or names
// an unknown champion.
DeckInfoPtr Deck(std::string id, std::string champion, std::vector<std::string> cards,
                 std::string name = "Mine") {
  auto deck = std::make_shared<DeckInfo>();
  deck->deckId = std::move(id);
  deck->champId = std::move(champion);
  deck->deckName = std::move(name);
  deck->deckCardsId = std::move(cards);
  return deck;
}

// Both ends of the range are included, and the copies of a card stand together: Copies("r_", 1,
// 13, 3) gives r_1 three times, then r_2, and so on, 39 cards in all.
std::vector<std::string> Copies(std::string_view prefix, int first, int last, int copies) {
  std::vector<std::string> cards;
  for (int card = first; card <= last; ++card)
    cards.insert(cards.end(), copies, fmt::format("{}{}", prefix, card));
  return cards;
}

// Forty cards that a red champion may play.
std::vector<std::string> Ember() {
  std::vector<std::string> cards = Copies("r_", 1, 13, 3);
  cards.push_back("r_14");
  return cards;
}

// Holds one world with one client that is not yet launched. Its accessors go through the static
// instances, so they speak of the client in use, and they need Enter() to have run.
class MainMenuTest : public testing::Test {
 protected:
  void Enter() { EnterMainMenu(player, "Wanderer"); }
  void Restart() {
    player.Relaunch();
    Enter();
  }
  // Looked up at each call, because loading the main scene again makes a new manager and a
  // reference kept from before would be stale.
  MainSceneMgr& menu() { return *MainSceneMgr::instance; }
  PlayerProfile& profile() { return GameSaveManager::instance->playerProfile; }
  // Leaves the picker's own decks as given, and opens the menu with them.
  void EnterWithOwnDecks(std::vector<DeckInfoPtr> decks) {
    Enter();
    GameSaveManager::instance->cachedDeckInfoList = std::move(decks);
    SceneLoader::instance->LoadScene(kMainScene);
    // The instance can be null while the scene changes, hence the test before its flag is read.
    // The loader is waited for separately, so that the menu is ready for taps when this returns.
    world.RunUntil([] { return MainSceneMgr::instance && MainSceneMgr::instance->isSceneAssetReady; });
    world.RunUntil([] { return !SceneLoader::instance->isLoading(); });
  }
  void OpenTraining() {
    player.Tap("Training");
    player.WaitFor("DeckSelection");
    world.Run(0.5);
  }
  // The index is the place on the page shown, not in the whole list: the ninth deck is Deck0 of
  // the second page.
  DeckCell& Cell(int index) { return *player.Find(fmt::format("Deck{}", index))->Get<DeckCell>(); }
  bool IsSelected(int index) { return player.Shows(fmt::format("Deck{}/Selected", index)); }

  World world;
  Client& player = world.AddClient({.launch = false});
};

TEST_F(MainMenuTest, OpensWithTheHeaderFilledAndTheModesInTheirOrder) {
  Enter();
  EXPECT_EQ(player.TextOf("Profile/Name"), "Wanderer");
  EXPECT_EQ(player.TextOf("Coins/Value"), std::to_string(profile().playerCoin));
  EXPECT_EQ(player.TextOf("Crystals/Value"), std::to_string(profile().playerCrystal));
  EXPECT_EQ(player.TextOf("Dust/Value"), "0/10000");
  EXPECT_EQ(player.TextOf("Profile/Level/Value"), "1");
  EXPECT_EQ(player.TextOf("Rank/Name"), "Wood V");

  std::vector<int> ids;
  for (const ModeScrollCellDto& cell : menu().BuildModeCells()) ids.push_back(cell.id);
  EXPECT_THAT(ids, ElementsAre(0, 1, 2, 3, 4));
  // The carousel stands at its end, and the season that the server runs counts down on the ranked cell.
  for (const char* mode : {"Training", "Story", "Ranked", "Casual"}) EXPECT_TRUE(player.Shows(mode)) << mode;
  // The cell exists though the carousel has scrolled it out of reach, so the check is for a point
  // that a pointer could hit.
  EXPECT_FALSE(player.ReachablePoint(*player.Find("Tutorial")));
  world.RunUntil([] { return GameSaveManager::instance->rankSeasonData.has_value(); }, "the season");
  EXPECT_THAT(player.TextOf("Ranked/Time"), HasSubstr("d "));
  // While the menu rests, the banner shows the player's home character.
  EXPECT_EQ(player.TextOf("ChampionBanner/Name"), Translate("MainScene/HomeCharacter_1_Name"));

  player.Drag("Story", "Casual");
  world.Run(1);
  EXPECT_TRUE(player.ReachablePoint(*player.Find("Tutorial")));
}

TEST_F(MainMenuTest, TheChosenHomeCharacterRestsInTheBannerAndGivesWayToTheChampionOfThePicker) {
  Enter();
  // Changed after signing in, so the scene is loaded again to build the banner with the new
  // character.
  profile().currentCharacterID = 2;
  SceneLoader::instance->LoadScene(kMainScene);
  world.RunUntil([] { return MainSceneMgr::instance && MainSceneMgr::instance->isSceneAssetReady; });
  world.RunUntil([] { return !SceneLoader::instance->isLoading(); });
  ASSERT_EQ(player.Find("home_character_1"), nullptr);
  // Both references are kept while the picker opens and closes: the same two nodes change their
  // alpha and give way to each other, and neither is built anew.
  const CanvasGroup& character = *player.Find("ChampionBanner/Mask/home_character_2")->Get<CanvasGroup>();
  const Image& champion = *player.Find("ChampionBanner/Mask/Picture")->Get<Image>();
  EXPECT_EQ(character.alpha, 1);
  EXPECT_EQ(champion.color.a, 0);
  EXPECT_EQ(player.TextOf("ChampionBanner/Name"), Translate("MainScene/HomeCharacter_2_Name"));

  OpenTraining();
  EXPECT_EQ(character.alpha, 0);
  EXPECT_EQ(champion.color.a, 1);
  EXPECT_EQ(player.TextOf("ChampionBanner/Name"), Translate("Hero/champ_0_ShortName"));
  player.Back();
  player.WaitFor("Training");
  world.Run(0.5);
  EXPECT_EQ(character.alpha, 1);
  EXPECT_EQ(player.TextOf("ChampionBanner/Name"), Translate("MainScene/HomeCharacter_2_Name"));
}

TEST_F(MainMenuTest, ARatingGivenInTheMenuIsThankedForAndTheShopIsAskedForNewsAgain) {
  Enter();
  Node& badge = player.WaitFor("ShopButton/NewIconImage");
  // Hidden by hand, so that its return at the end can come only from the menu's having asked about
  // the shop again.
  badge.SetActive(false);
  Instantiate<InAppRatingPopup>(Assets::Get().FindTemplate("platform/RatingPopup"),
                                player.Find("DialogueCanvas"))
      ->OpenMenu();
  player.Tap(player.WaitFor("Star4"));
  player.Tap("RatingPopup/Yes");
  player.WaitFor("@Menu/RateEnd_text");
  player.WaitFor("ShopButton/NewIconImage");
}

// After a purchase the rating prompt opens by itself, on a reply, when the menu is shown again. It takes no
// tap that the player aimed at the silver box below before it could be seen: one that lands while it is still
// appearing reaches the box, and so does one pressed then and let go after it has opened.
TEST_F(MainMenuTest, TheRatingPromptTakesNoTapThatWasOnItsWayToTheMenu) {
  Enter();
  world.RunUntil([] { return MainSceneMgr::instance->silverCoinBoxController->hasPool(); },
                 "the silver pool");
  // The point is taken while the box lies free. Later presses go to this point and not to a named
  // node, so they reach whatever is on top at that moment.
  const Vec2 box = player.ReachablePoint(player.WaitFor("SilverCoinBox/Box")).value();
  // A press let go at once tests a tap during the prompt's arrival; one held for two seconds is
  // released when the prompt already stands over the box.
  for (const double held : {0.0, 2.0}) {
    SCOPED_TRACE(fmt::format("held for {} s", held));
    ConfigDataManager::instance->needPromptRatePopup = true;
    SceneLoader::instance->LoadScene(kMainScene);
    // It has begun to open, and the player may tap.
    world.RunUntil(
        [] { return !ConfigDataManager::instance->needPromptRatePopup && !Pointer::Get().blocked; });
    player.Press(box);
    world.Run(held);
    player.Release();
    // The box's popup shows that it got the tap, and the prompt still waits for its own answer.
    player.WaitFor("PackDetailPopup/Confirm");
    player.Tap(player.WaitFor("RatingPopup/No"));
    player.WaitUntilGone("RatingPopup");
    Preferences::Get().SetString("LastPopRate", "");
    player.Back();
    player.WaitUntilGone("PackDetailPopup/Confirm");
  }
}

// Back from the shop, the silver box shows its counts as soon as it shows at all, and a tap on it at each
// moment of the rating prompt's arrival reaches the box, or nothing while input waits for the menu's
// requests: never the prompt before it has fully opened, nor a box that cannot be used yet.
TEST_F(MainMenuTest, BackFromTheShopATapOnTheSilverBoxLandsThereOrOnNothingWhileThePromptComes) {
  Enter();
  world.RunUntil([] { return MainSceneMgr::instance->silverCoinBoxController->hasPool(); },
                 "the silver pool");
  const Vec2 box = player.ReachablePoint(player.WaitFor("SilverCoinBox/Box")).value();
  // Compares by the node's path, so a child of the named part counts as in it, and no node at all
  // counts as in nothing.
  const auto isIn = [](const Ref<Node>& node, std::string_view part) {
    return node && node->path().find(part) != std::string::npos;
  };
  int landed = 0, blocked = 0;
  // Each round comes back from the shop and taps one frame later than the round before: at once
  // when moment is 0, after three steps when it is 3. The loop has no bound of its own and ends
  // when the prompt is what lies under the pointer.
  for (int moment = 0;; ++moment) {
    SCOPED_TRACE(fmt::format("{} frames after the box shows", moment));
    player.Tap("ShopButton");
    player.WaitForScene(kShopScene);
    world.Run(1);
    ConfigDataManager::instance->needPromptRatePopup = true;
    player.Tap("Back");
    // True when the box is hidden or its counts are filled in, so it fails just on a frame that
    // shows the box without them. It is checked at each look of the wait and after each single
    // step that follows.
    const auto showsItsCounts = [&] {
      return !player.Shows("SilverCoinBox/Box") || !player.TextOf("SilverCoinBox/Coins").empty();
    };
    world.RunUntil(
        [&] {
          player.Use();
          // The condition is also the place of a check, so that no frame looked at while waiting
          // goes by untested. The client is selected first, because the instances below depend on
          // it.
          EXPECT_TRUE(showsItsCounts());
          return MainSceneMgr::instance && isIn(Pointer::PressTargetAt(box), "SilverCoinBox");
        },
        "the menu's box under the pointer");
    for (int frame = 0; frame < moment; ++frame) {
      world.Step();
      EXPECT_TRUE(showsItsCounts());
    }

    // What a press would reach is asked before pressing, so that the click in the log can be
    // compared with it.
    const Ref<Node> target = Pointer::PressTargetAt(box);
    if (isIn(target, "RatingPopup")) {
      // The prompt has come: it has fully opened, and the player sees what the tap would reach.
      const Ref<Node> prompt = player.Find("RatingPopup");
      ASSERT_TRUE(prompt);
      const MenuAnimation& opening = *prompt->Get<MenuAnimation>();
      EXPECT_TRUE(opening.allowToOpen && opening.allowToClose);
      break;
    }
    ASSERT_TRUE(isIn(target, "SilverCoinBox")) << (target ? target->path() : "nothing");
    // Stays empty if the input was blocked, which is how the two outcomes are told apart below.
    std::vector<std::string> clicks;
    {
      // The pointer names what each click reaches in the flow's log.
      SetLogLevel(LogLevel::Debug);
      const LogTap listener([&](LogLevel, std::string_view line) {
        if (line.starts_with("[Pointer]")) clicks.emplace_back(line);
      });
      player.Press(box);
      player.Release();
      SetLogLevel(LogLevel::Info);
    }
    // A press while the menu's requests hold the input begins nowhere.
    const bool isTaken = !clicks.empty();
    // Exactly one click, on the very node that lay under the pointer before the press.
    if (isTaken) EXPECT_THAT(clicks, ElementsAre(fmt::format("[Pointer] Click on {}", target->path())));
    world.RunUntil([&] { return player.Shows("RatingPopup/No"); }, "the rating prompt");
    world.Run(0.5);
    // The box's popup opens if the click was taken and stays away if it was not: a blocked tap
    // must not be acted on later.
    EXPECT_EQ(player.Shows("PackDetailPopup/Confirm"), isTaken);
    (isTaken ? landed : blocked) += 1;
    player.Tap("RatingPopup/No");
    player.WaitUntilGone("RatingPopup");
    Preferences::Get().SetString("LastPopRate", "");
    if (isTaken) {
      player.Back();
      player.WaitUntilGone("PackDetailPopup/Confirm");
    }
  }
  // The box takes taps both before the menu's requests hold the input and while the prompt fades in.
  EXPECT_GE(landed, 2);
  // Without these counts the test could pass on a prompt that was open from the first frame,
  // having tried none of the moments in between.
  EXPECT_GE(blocked, 1);
}

TEST_F(MainMenuTest, TheHeaderCountsToNewBalancesAndDustStopsAtItsLimit) {
  Enter();
  (*Common::onCurrencyGained)(ItemType::Gold, 950);
  (*Common::onCurrencyGained)(ItemType::Dust, 25000);
  // The profile holds the new amounts at once, and dust is cut from 25000 to 10000. The header
  // runs behind: after a quarter of a second it is still counting, and a second later it has
  // arrived.
  EXPECT_EQ(profile().playerCoin, 950);
  EXPECT_EQ(profile().GetPlayerDust(), 10000);
  world.Run(0.25);
  EXPECT_NE(player.TextOf("Coins/Value"), "950");
  EXPECT_NE(player.TextOf("Dust/Value"), "10000/10000");
  world.Run(1);
  EXPECT_EQ(player.TextOf("Coins/Value"), "950");
  EXPECT_EQ(player.TextOf("Dust/Value"), "10000/10000");
}

TEST_F(MainMenuTest, AChosenDeckIsKeptAcrossARestart) {
  Enter();
  OpenTraining();
  EXPECT_TRUE(IsSelected(0));
  EXPECT_EQ(menu().GetSelectedDeckInfo()->deckId, kEmber);
  // The picker replaces the buttons for ranked and casual when it is opened for training.
  EXPECT_FALSE(player.Shows("ModeButtons"));

  player.Tap("Deck1");
  EXPECT_TRUE(IsSelected(1));
  EXPECT_FALSE(IsSelected(0));
  // The tap writes the deck's id to the preferences without waiting for a match, which is what
  // lets the restarted client find it.
  EXPECT_EQ(Preferences::Get().GetString(PlayerProfile::K_CurrChoosingDeckID), kPlague);
  EXPECT_EQ(player.TextOf("ChampionBanner/Name"), Translate("Hero/champ_1_ShortName"));

  Restart();
  OpenTraining();
  EXPECT_EQ(player.TextOf("ChampionBanner/Name"), Translate("Hero/champ_1_ShortName"));
  EXPECT_TRUE(IsSelected(1));
  EXPECT_EQ(menu().GetSelectedDeckInfo()->deckId, kPlague);
}

TEST_F(MainMenuTest, ThePickerShowsEightDecksAPageAndOpensOnTheCurrentOne) {
  std::vector<DeckInfoPtr> own;
  own.reserve(8);
  for (int i = 0; i < 8; ++i) own.push_back(Deck(fmt::format("own_{}", i), "champ_0", {}));
  Enter();
  profile().SetCurrentChoosingDeckID("own_7");  // the seventeenth deck, after the nine samples
  EnterWithOwnDecks(own);
  OpenTraining();
  DeckSelection& picker = *DeckSelection::instance;
  // Nine samples and eight own decks make seventeen, which fill two pages of eight and leave one
  // deck. own_7 has index 16, and 16 / 8 is page 2, counted from 0, with the remainder 0 for its
  // cell.
  EXPECT_EQ(picker.pageNo(), 2);
  EXPECT_EQ(picker.pageTotal(), 3);
  EXPECT_TRUE(IsSelected(0));
  EXPECT_FALSE(Cell(1).deckInfo());
  EXPECT_TRUE(player.Shows("Deck1/Empty"));
  EXPECT_FALSE(player.Shows("DeckPicker/Next"));

  player.Tap("DeckPicker/Previous");
  EXPECT_EQ(picker.pageNo(), 1);
  EXPECT_TRUE(player.Shows("DeckPicker/Previous"));
  player.Tap("DeckPicker/Previous");
  EXPECT_EQ(picker.pageNo(), 0);
  EXPECT_FALSE(player.Shows("DeckPicker/Previous"));
  // No cell was tapped, yet the choice is no longer own_7: turning to this page has chosen its
  // first deck.
  EXPECT_TRUE(IsSelected(0));
  EXPECT_EQ(profile().currentChoosingDeckID, kEmber);
}

// A deck's name keeps clear of its portrait and of the line below it, however long it is.
TEST_F(MainMenuTest, ADecksNameKeepsClearOfItsPortraitAndItsSampleMark) {
  Enter();
  OpenTraining();
  // The nodes have different parents, so their corners are brought to screen coordinates before
  // they are compared. There y grows upwards: the name's lower edge must not lie below the upper
  // edge of the sample mark.
  const auto screenRect = [](const Node& node) {
    return Rect{Canvas::LocalToScreen(node, node.rect().min), Canvas::LocalToScreen(node, node.rect().max)};
  };
  for (int index = 0; index < 8; ++index) {
    const std::string cell = fmt::format("Deck{}/Content/", index);
    const Rect name = screenRect(*player.Find(cell + "Name"));
    EXPECT_GE(name.min.x, screenRect(*player.Find(cell + "Portrait")).max.x) << player.TextOf(cell + "Name");
    EXPECT_GE(name.min.y, screenRect(*player.Find(cell + "Sample")).max.y) << player.TextOf(cell + "Name");
  }
  EXPECT_TRUE(player.TextFlaws().empty());
}

// An empty cell offers the way to the collection, whose back key returns to the same deck picker.
TEST_F(MainMenuTest, AnEmptyCellLeadsToTheCollectionAndBack) {
  EnterWithOwnDecks({});
  OpenTraining();
  player.Tap("DeckPicker/Next");
  // Without own decks the second page holds the ninth sample in Deck0 and nothing after it.
  ASSERT_FALSE(Cell(1).deckInfo());
  // Remembered after the page is turned, since turning it can change the choice by itself. The tap
  // on the empty cell must then leave it alone.
  const std::string chosen = profile().currentChoosingDeckID;
  player.Tap("Deck1");
  player.WaitFor("CommonYesNo/Yes");
  EXPECT_EQ(profile().currentChoosingDeckID, chosen);
  player.Tap("CommonYesNo/Yes");
  player.WaitForScene("CollectionScene");
  world.RunUntil([] { return !SceneLoader::instance->isLoading(); }, "the collection");
  // The help lies over the collection as it opens and has to go before the back button can be
  // tapped.
  player.Tap("Help/Skip");
  player.WaitUntilGone("Help/Skip");
  player.Tap("BackButton");
  player.WaitForScene(kMainScene);
  world.RunUntil([] { return !SceneLoader::instance->isLoading(); }, "the main menu");
  // The picker is open again without a tap on a mode.
  player.WaitFor("DeckSelection");
}

TEST_F(MainMenuTest, ASampleDeckIsNamedInThePlayersLanguageAndAnOwnDeckAsItWasNamed) {
  EnterWithOwnDecks({Deck("own", "champ_0", Ember(), "my ember")});
  const DeckInfo& sample = *GameSaveManager::instance->sampleDeckInfoList.at(0);
  // Makes sure that the deck read from the list is the one that the first cell shows.
  ASSERT_EQ(sample.deckId, kEmber);
  OpenTraining();
  EXPECT_EQ(player.TextOf("Deck0/Content/Name"), "VANGUARD MUSTER");
  Localization::Get().SetLanguage(Language::TraditionalChinese);
  // The same object is asked after the change of language, so a sample's name has to be looked up
  // at the call. The text in capitals above is the cell's doing, as the own deck's name shows here
  // in small letters.
  EXPECT_EQ(sample.ShownName(), "先鋒集結");
  EXPECT_EQ(GameSaveManager::instance->cachedDeckInfoList.at(0)->ShownName(), "my ember");
}

TEST_F(MainMenuTest, ADeckCellOrdersItsNaturesAndKnowsAnUnknownChampion) {
  std::vector<std::string> cards = Copies("r_", 1, 5, 3);
  const std::vector<std::string> blue = Copies("b_", 1, 8, 3);
  cards.insert(cards.end(), blue.begin(), blue.end() - 1);  // 15 red and 23 blue
  EnterWithOwnDecks(
      {Deck("tide", "champ_1", cards, "tide and ember"), Deck("lost", "champ_99", Ember(), "lost")});
  OpenTraining();
  player.Tap("DeckPicker/Next");  // the nine samples fill the first page and open the second

  DeckCell& mixed = Cell(1);
  EXPECT_EQ(player.TextOf("Deck1/Content/Name"), "TIDE AND EMBER");
  // Capitals are for display; the deck keeps the name as it was given.
  EXPECT_EQ(mixed.deckInfo()->deckName, "tide and ember");
  Node& bars = *player.Find("Deck1/Bars");
  std::vector<std::string> shown;
  for (int i = 0; i < bars.childCount(); ++i) {
    // A deck's unused bars remain as inactive children, so the active ones alone are read, in the
    // order of the children.
    if (bars.child(i).activeSelf()) shown.push_back(bars.child(i).name);
  }
  // Blue comes first with 23 cards against 15, although the red cards stand first in the deck.
  EXPECT_THAT(shown, ElementsAre("Blue", "Red"));

  // A deck from the backend whose champion this client does not know: no picture, no tint, and it may not
  // be played.
  EXPECT_FALSE(player.Find("Deck2/Portrait/Picture")->Get<Image>()->enabled());
  EXPECT_EQ(player.Find("Deck2/Frame")->Get<Image>()->color, kWhite);
  // Its forty cards keep the rules on size, copies and natures, which leaves the unknown champion
  // as the reason for the refusal.
  player.Tap("Deck2");
  player.Tap("PlayButton");
  EXPECT_EQ(player.TextOf("ConfirmPopup/Body"), Translate("MainScene/StartMatch_InvalidDeck_text"));
}

TEST_F(MainMenuTest, PlayNamesTheFirstRuleThatTheDeckBreaks) {
  const std::vector<std::string> short_ = Copies("r_", 1, 13, 3);  // 39 cards
  // Twelve cards three times and r_13 four times make 36 + 4 = 40, so the size is right and the
  // number of copies is what breaks a rule.
  std::vector<std::string> tooMany = Copies("r_", 1, 12, 3);
  tooMany.insert(tooMany.end(), 4, "r_13");
  // Seven red cards, three blue and three green, three times each, make 21 + 9 + 9 = 39, and one
  // r_8 fills up to 40. No card appears more than three times, so the third nature is the first
  // fault to be found.
  const std::vector<std::string> mixed = [] {
    std::vector<std::string> cards = Copies("r_", 1, 7, 3);
    for (const char* nature : {"b_", "g_"}) {
      const std::vector<std::string> more = Copies(nature, 1, 3, 3);
      cards.insert(cards.end(), more.begin(), more.end());
    }
    cards.resize(40, "r_8");
    return cards;
  }();
  EnterWithOwnDecks(
      {Deck("short", "champ_0", short_), Deck("many", "champ_0", tooMany), Deck("mixed", "champ_0", mixed)});
  OpenTraining();
  player.Tap("DeckPicker/Next");
  // The cells begin at 1 because the ninth sample takes Deck0 of this page.
  const std::pair<int, std::string> cases[] = {
      {1, Translate("Collection/Collection_Warning_maxCard", 40)},
      {2, Translate("MainScene/StartMatch_InvalidDeck_text")},
      {3, Translate("Collection/Collection_Warning_MaxNature", 2)},
  };
  for (const auto& [cell, message] : cases) {
    player.Tap(fmt::format("Deck{}", cell));
    player.Tap("PlayButton");
    EXPECT_EQ(player.TextOf("ConfirmPopup/Body"), message) << cell;
    player.Tap("ConfirmPopup/OK");
    player.WaitUntilGone("ConfirmPopup");
  }
  // The gate opens on the way into a match, so none of the three refusals has started one.
  EXPECT_FALSE(menu().isOpenedGate);
}

TEST_F(MainMenuTest, ThePickerSwitchesBetweenRankedAndCasualAndTheBackControlClosesIt) {
  Enter();
  player.Tap("Casual");
  player.WaitFor("DeckSelection");
  world.Run(0.5);
  EXPECT_EQ(menu().battleMode, BattleMode::Casual);
  player.Tap("RankedButton");
  EXPECT_EQ(menu().battleMode, BattleMode::Ranking);
  // A second tap on the mode already chosen leaves it chosen, where a plain toggle would go back
  // to casual.
  player.Tap("RankedButton");
  EXPECT_EQ(menu().battleMode, BattleMode::Ranking);
  player.Tap("CasualButton");
  EXPECT_EQ(menu().battleMode, BattleMode::Casual);
  EXPECT_TRUE(player.Shows("SeasonLabel"));

  player.Back();
  player.WaitUntilGone("DeckSelection");
  EXPECT_FALSE(menu().modeIsOn);
  player.WaitFor("Training");
  player.Tap("Training");
  player.WaitFor("DeckSelection");
  player.Tap("BackButton");
  player.WaitUntilGone("DeckSelection");
  // Opening and closing the picker for training puts back the mode that was chosen before it.
  EXPECT_EQ(menu().battleMode, BattleMode::Casual);
}

TEST_F(MainMenuTest, ComingBackFromAScreenOfThePickerReopensItInTheSameMode) {
  Enter();
  // The second case is loaded while the picker of the first is still open, so it also shows that
  // nothing of the casual picker, such as its mode buttons, is carried over.
  const std::pair<BattleMode, bool> cases[] = {{BattleMode::Casual, true}, {BattleMode::Training, false}};
  for (const auto& [mode, showsModeButtons] : cases) {
    SceneLoader::instance->LoadScene(
        kMainScene, {.userPrefs = {{"FromAction", "DeckSelection"}, {"Mode", static_cast<int>(mode)}}});
    world.RunUntil([] {
      return MainSceneMgr::instance && MainSceneMgr::instance->isSceneAssetReady &&
             !SceneLoader::instance->isLoading();
    });
    world.Run(0.5);
    EXPECT_TRUE(menu().modeIsOn);
    EXPECT_EQ(menu().battleMode, mode);
    EXPECT_TRUE(player.Shows("DeckSelection"));
    EXPECT_FALSE(player.Shows("Training"));
    EXPECT_EQ(player.Shows("RankedButton"), showsModeButtons);
  }
  player.Back();
  player.WaitFor("Training");
  EXPECT_FALSE(menu().modeIsOn);
}

TEST_F(MainMenuTest, AViewOverTheMainCanvasHidesItAndGivesItBack) {
  Enter();
  menu().OpenGiftboxAnim();
  world.Run(0.8);
  for (const char* hidden : {"Training", "SettingsButton", "Profile/Name"})
    EXPECT_FALSE(player.Shows(hidden)) << hidden;
  // The banner is not among the things that the view hides.
  EXPECT_TRUE(player.Shows("ChampionBanner"));
  menu().CloseGiftboxAnim();
  world.Run(0.8);
  for (const char* shown : {"Training", "SettingsButton", "Profile/Name"})
    EXPECT_TRUE(player.Shows(shown)) << shown;
  // Being visible is not enough: the canvas has to take taps again as well.
  player.Tap("Training");
  player.WaitFor("DeckSelection");
}

TEST_F(MainMenuTest, RankedFollowsTheSeasonAndItsEndRefreshesIt) {
  Enter();
  world.RunUntil([] { return GameSaveManager::instance->rankSeasonData.has_value(); }, "the season");
  // A copy, because the test overwrites the season and needs the server's own values at the end.
  const RankSeasonData running = *GameSaveManager::instance->rankSeasonData;
  ModeScrollView& modes = *player.Find("Modes")->Get<ModeScrollView>();
  // A change to the season data does not reach the cells by itself, so they are built again from
  // it and the ranked flag is brought up to date.
  const auto rebuild = [&] {
    modes.UpdateData(menu().BuildModeCells());
    menu().RankFlagUpdate();
  };

  GameSaveManager::instance->rankSeasonData.reset();
  rebuild();
  EXPECT_TRUE(player.Shows("Ranked/Disabled"));
  EXPECT_FALSE(player.Shows("Ranked/Time"));

  const int64_t now = Common::GetCurrentTimestamp();
  // A season with two seconds left: after 1.1 s it still counts down, and soon after it runs out
  // under the test's eyes.
  GameSaveManager::instance->rankSeasonData =
      RankSeasonData{.startTimestamp = now - 10, .expireTimestamp = now + 2};
  rebuild();
  EXPECT_FALSE(player.Shows("Ranked/Disabled"));
  world.Run(1.1);
  EXPECT_EQ(player.TextOf("Ranked/Time"), Common::GetAfterRemainTimeText(now + 2, true));
  world.RunUntil(
      [] {
        // The made-up season ends at now + 2, so an end more than a minute away can only be that
        // of a season fetched anew.
        return GameSaveManager::instance->rankSeasonData->expireTimestamp >
               Common::GetCurrentTimestamp() + 60;
      },
      "the season's refresh");
  EXPECT_EQ(GameSaveManager::instance->rankSeasonData->expireTimestamp, running.expireTimestamp);
  EXPECT_FALSE(player.Shows("Ranked/Disabled"));
}

// Outside development builds training takes its opponent from the packed training rooms. Until the match
// has been made ready, the spinner under the words turns: the screen shows that the game has not stopped.
TEST_F(MainMenuTest, TheTrainingStartTakesARoomOfTheTrainingRooms) {
  Enter();
  OpenTraining();
  player.Tap("PlayButton");
  const Ref<Node> spinner = player.WaitFor("Preparing/Spinner");
  // Whole degrees are gathered in a set, which drops repeats. Six entries from six looks mean that
  // the spinner stood at a new angle each time, over 2.4 s of preparing.
  std::set<int> angles;
  for (int look = 0; look < 6; ++look) {
    world.Run(0.4);
    ASSERT_TRUE(player.Shows("Preparing/Spinner")) << look;
    angles.insert(static_cast<int>(spinner->localEulerAngles.z));
  }
  EXPECT_EQ(angles.size(), 6u);
  player.WaitForScene(kGameScene);
  EXPECT_EQ(GameRoomManager::instance->roomGameMode, GameRoomManager::GameMode::Training);
  EXPECT_EQ(GameRoomManager::instance->myPlayerData.champID, "champ_0");
  // The message streamed is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(world.warnings().empty()) << world.warnings().front();
}

// The menu's preparing screen, the loading screen that fades in over it and out over the battle's own
// waiting screen stand alike and say the same: one caption and one emblem show all the way into the match.
TEST_F(MainMenuTest, TheWayIntoAMatchShowsOneCaptionAtATime) {
  Enter();
  OpenTraining();
  player.Tap("PlayButton");
  std::set<std::string> overlaps;
  // The condition runs its checks at each look on the way into the match, so a caption that jumps
  // for a moment is caught and not just the state at the end.
  world.RunUntil(
      [&] {
        const std::vector<std::string> captions = {"Preparing/Text", "Veil/LoadingText",
                                                   "Intro/Waiting/Label"};
        EXPECT_EQ(HowTheyDiffer(player, captions, true), "");
        EXPECT_EQ(
            HowTheyDiffer(player, {"Preparing/Emblem", "Veil/LoadingImage", "Intro/Waiting/Swords"}, false),
            "");
        // The loading screen is the middle one of the three: each caption seen together with it is
        // noted, to prove that both fades were really compared.
        if (player.Shows(captions[1]))
          for (const std::string& other : {captions[0], captions[2]})
            if (player.Shows(other)) overlaps.insert(other);
        // A failure ends the wait too, so that one difference is not reported again at each later
        // look.
        return player.Shows("Intro/Enemy/Title") || testing::Test::HasFailure();
      },
      "the intro");
  // The loading screen met both of the others on the way.
  EXPECT_EQ(overlaps.size(), 2u);
}

TEST_F(MainMenuTest, TrainingAsksForTheTrainingRoomsAndStartsAMatchWithTheChosenDeck) {
  Client& developer = world.AddClient({.launch = false, .develop = true});
  EnterMainMenu(developer, "Tester");
  auto room = std::make_shared<SinglePlayRoomData>();
  room->opponentPlayerData = std::make_shared<PresetPlayerData>();
  room->opponentPlayerData->championId = "champ_1";
  room->opponentPlayerData->playerName = "Dummy";
  // Ten cards four times each make forty. The picker turns such a deck away when it is the
  // player's own, but it does not stop this match.
  room->opponentPlayerData->deckCardIdList = Copies("p_", 1, 10, 4);
  // Set after signing in, on the menu that the developer's client now has.
  MainSceneMgr::instance->debugTrainingData = room;

  PressBattle(developer, "Training");
  developer.WaitFor("Preparing");
  EXPECT_TRUE(MainSceneMgr::instance->isOpenedGate);
  world.Run(3);
  // The gate is open and the preparing screen stands, but three seconds on there is still no room:
  // it comes later, with the match.
  EXPECT_FALSE(GameRoomManager::instance);

  developer.WaitForScene(kGameScene);
  const GameRoomManager& match = *GameRoomManager::instance;
  EXPECT_EQ(match.roomGameMode, GameRoomManager::GameMode::Training);
  EXPECT_EQ(match.myPlayerData.playerID, GameRoomManager::kOfflinePlayerId);
  EXPECT_EQ(match.myPlayerData.champID, "champ_1");
  EXPECT_EQ(match.myPlayerData.deckCardIdArray,
            GameSaveManager::instance->GetSpecificDeckInfo(kPlague)->deckCardsId);
  EXPECT_EQ(match.opponentPlayerData.champID, "champ_1");
}

// What a developer sets on the menu is kept across a restart: the name that the room service shows, and
// playing as the second player.
TEST_F(MainMenuTest, TheDevelopersTogglesAreKeptAndShowOnlyToDevelopers) {
  Enter();
  EXPECT_FALSE(player.Shows("TestToggles"));

  Client& developer = world.AddClient({.launch = false, .develop = true});
  // Reads from the room service itself and not from the field on the menu, so it shows that the
  // typed name has been passed on.
  const auto nickName = [] {
    return Services::Get().rooms().localPlayer().properties.Get<std::string>(RoomClient::kNickName);
  };
  EnterMainMenu(developer, "Tester");
  EXPECT_EQ(developer.TextOf("PlayAsP2"), "Play as P2 : False");
  developer.Tap("PlayerNameInput");
  // The line break ends the entry, and the name is with the room service right after it.
  developer.Type("Second seat\n");
  EXPECT_EQ(nickName(), "Second seat");
  developer.Tap("PlayAsP2");
  EXPECT_EQ(developer.TextOf("PlayAsP2"), "Play as P2 : True");
  EXPECT_TRUE(RoomLauncher::instance->isUsingDifUserId);

  developer.Relaunch();
  EnterMainMenu(developer, "Tester");
  EXPECT_EQ(developer.TextOf("PlayerNameInput/Typed"), "Second seat");
  EXPECT_EQ(nickName(), "Second seat");
  EXPECT_EQ(developer.TextOf("PlayAsP2"), "Play as P2 : True");
  EXPECT_TRUE(RoomLauncher::instance->isUsingDifUserId);
  developer.Tap("PlayAsP2");
  EXPECT_EQ(developer.TextOf("PlayAsP2"), "Play as P2 : False");
  // The fallback of -1 tells a stored 0 from a setting that was not stored at all.
  EXPECT_EQ(Preferences::Get().GetInt("PlayAsP2", -1), 0);
}

// A tablet with a battery, turned into a notched 19.5:9 phone.
TEST(MainMenuScreenTest, TheHeaderTheBannerAndTheEyeFitTheScreen) {
  World world({.screenSize = {1440, 1080}});
  Client& player = world.AddClient({.launch = false});
  // Set before the menu opens, so that the battery is there when the header is first filled.
  Screen::Get().batteryLevel = .42f;
  EnterMainMenu(player, "Wanderer");
  world.RunUntil([] { return MainSceneMgr::instance->isSceneAssetReady; });

  // The window is squarer than 16:9, yet a screen canvas keeps its scale: the eye stays where it rests.
  const CamDistScaleWithScreen& scaler = *Camera::main->node().Get<CamDistScaleWithScreen>();
  // 1440 / 1080 is about 1.33 against 1.78 for 16:9, the case in which a scaler could be expected
  // to move the eye back.
  EXPECT_NEAR(scaler.finalPlaneDist, Camera::kDistance, 1e-3);
  EXPECT_NEAR(Camera::Eye().z, -Camera::kDistance, 1e-3);
  ASSERT_EQ(scaler.listOfCanvas.size(), 6);
  // The search overlay has a canvas of its own, and it too must be on the scaler's list.
  EXPECT_EQ(scaler.listOfCanvas.back(), MatchSearch::instance->node().Get<Canvas>());

  EXPECT_EQ(player.TextOf("Purse/Battery/Percent"), "42%");
  EXPECT_FLOAT_EQ(player.Find("Battery/Cell/Charge")->Get<Image>()->fillAmount, .42f);
  Node& banner = *player.Find("ChampionBanner");
  EXPECT_EQ(banner.anchoredPosition, Vec3(330, 12, 0));

  Screen::Get().size = {2340, 1080};
  Screen::Get().safeInsets = {.left = 117};
  // The size and the insets change while the menu is open, so the layout has to follow during this
  // run, without a reload.
  world.Run(0.1);
  EXPECT_EQ(banner.anchoredPosition, Vec3(540, 12, 0));
  // The header's contents keep clear of the notch, while its backing runs to the edge.
  const auto left = [&](std::string_view path) {
    const Node& node = *player.Find(path);
    return Canvas::LocalToScreen(node, node.rect().min).x;
  };
  // The notch takes 117 pixels and the profile keeps its margin of 24 after it, while the bar
  // itself starts at 0.
  EXPECT_NEAR(left("TopBar/Content/Profile"), 117 + 24, 0.5);
  EXPECT_NEAR(left("TopBar"), 0, 0.5);
}

}  // namespace
}  // namespace gemward
