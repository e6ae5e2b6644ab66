#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/assets/audio.h"

#include "engine/scene/scenes.h"
#include "engine/widgets/hole_overlay.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/tutorial/tutorial_game_manager.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/story/story_manager.h"
#include "game/menus/story/story_scene_mgr.h"
#include "game/online/match/game_room_manager.h"
#include "support/match/random_player.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {
namespace {

using testing::IsEmpty;
using testing::Not;

PlayerProfile& Profile() { return GameSaveManager::instance->playerProfile; }

// Counts the times that music is started.
class MusicCounter : public AudioOutput {
 public:
  void PlayEffect(const Sound&, float) override {}
  void PlayMusic(const Sound& sound, bool) override { starts.push_back(sound ? sound->name() : ""); }
  void SetMusicVolume(float) override {}

  std::vector<std::string> starts;
};

// The ways from the title through the main menu into each mode and back, taken as a player takes them.
class RoadsTest : public testing::Test {
 protected:
  void WaitForMenu(Client& client) {
    client.WaitForScene(kMainScene);
    world_.RunUntil(
        [] { return MainSceneMgr::instance->isSceneAssetReady && !SceneLoader::instance->isLoading(); },
        "the main menu");
  }

  // Brings a carousel cell into reach and taps it. The carousel opens at its far end.
  void TapMode(Client& client, const std::string& mode) {
    for (int drags = 0; drags < 4 && !client.ReachablePoint(client.WaitFor(mode)); ++drags) {
      client.Drag("Story", "Casual");
      world_.Run(1);
    }
    client.Tap(mode);
  }

  // Plays the local side at random until the match has ended, reading through whatever is said on the way,
  // then takes the result page's way out once it has settled.
  void PlayToTheEndAndLeave(Client& client, uint64_t seed) {
    client.WaitForScene(kGameScene);
    RandomPlayer player(client, seed);
    const auto hasEnded = [&] {
      client.Use();
      return GameSceneMgr::instance && GameSceneMgr::instance->HasEnded();
    };
    const double start = world_.seconds();
    while (!hasEnded()) {
      if (world_.seconds() - start > 4 * 3600) throw HarnessError("the match goes on and on");
      if (client.Shows("DialogueTouch")) {
        client.Tap("DialogueTouch");
      } else if (client.Shows("ConfirmHand")) {
        client.Tap("ConfirmHand");
      } else if (player.IsAsked()) {
        player.Answer();
      } else if (player.CanMove()) {
        player.Move();
      }
      world_.Run(0.3);
    }
    LeaveBattleResult(client);
  }

  World world_;
};

TEST_F(RoadsTest, ANewGuestReachesTheMenuPlaysATrainingMatchToTheEndAndComesBack) {
  Client& phone = world_.AddClient({.emptyCache = true});
  phone.Tap("TouchButton");
  phone.Tap("LoginPanel/Guest");
  phone.Tap("NameField");
  phone.Type("Wanderer");
  phone.Tap("NameDialog/OK");
  phone.Tap("ConfirmDownload/Yes");
  WaitForMenu(phone);
  EXPECT_EQ(Profile().tutorialState, 10) << "this world's new accounts start past the first-run road";
  PassDailyGreeting(phone);

  TapMode(phone, "Training");
  phone.WaitFor("DeckSelection");
  world_.Run(0.5);
  phone.Tap("PlayButton");
  PlayToTheEndAndLeave(phone, 7);
  EXPECT_EQ(GameRoomManager::instance->roomGameMode, GameRoomManager::GameMode::Training);

  WaitForMenu(phone);
  EXPECT_EQ(phone.TextOf("Profile/Name"), "Wanderer");
  EXPECT_EQ(phone.TextOf("Coins/Value"), std::to_string(Profile().playerCoin));
  // The menu is whole again: the picker closed, and a mode can be chosen.
  EXPECT_FALSE(MainSceneMgr::instance->modeIsOn);
  TapMode(phone, "Training");
  phone.WaitFor("DeckSelection");
}

TEST_F(RoadsTest, TheStoryCellOpensTheMapALevelLeadsBackToItAndHomeToTheMenu) {
  Client& client = world_.AddClient({.launch = false});
  EnterMainMenu(client, "Ada");
  WaitForMenu(client);
  // A stage that has not been played marks the cell new, once the records have come.
  client.WaitFor("Story/New");
  const Sound music = Audio::Get().music();
  ASSERT_TRUE(music);
  MusicCounter speaker;
  Audio::Get().SetOutput(&speaker);
  TapMode(client, "Story");
  client.WaitForScene(kStoryScene);
  world_.RunUntil([] { return StorySceneMgr::instance && StorySceneMgr::instance->isSceneAssetReady(); },
                  "the map");
  // The map has the menu's music, which plays on.
  EXPECT_THAT(speaker.starts, IsEmpty());

  client.Tap("HedgerowPoint");
  client.Tap("StageList/Stages/ThornGate");
  client.Tap("ChapterPanel/Box/Start");
  client.WaitFor("DeckSelection/Box/Play");
  client.Tap("DeckSelection/Box/Play");
  PlayToTheEndAndLeave(client, 11);
  client.WaitForScene(kStoryScene);
  world_.RunUntil([] { return StorySceneMgr::instance->isSceneAssetReady(); }, "the map again");
  EXPECT_EQ(StoryManager::instance->currentStoryID, "");
  EXPECT_TRUE(StoryManager::instance->IsPlayedStory("ThornGate", 1));
  ASSERT_THAT(speaker.starts, Not(IsEmpty()));
  EXPECT_EQ(speaker.starts.back(), music->name()) << "the map's music comes back after the battle's";

  speaker.starts.clear();
  client.Tap("TopBar/Home");
  WaitForMenu(client);
  EXPECT_THAT(speaker.starts, IsEmpty());
  EXPECT_EQ(Audio::Get().music(), music);
  // Only a win opens the next stage, which is new in its turn.
  world_.Run(2);
  EXPECT_EQ(client.Shows("Story/New"), StoryManager::instance->IsWonStory("ThornGate", 1));
  Audio::Get().SetOutput(nullptr);
}

TEST_F(RoadsTest, TheTutorialCellStartsTheFirstTutorialMatch) {
  Client& client = world_.AddClient({.launch = false});
  EnterMainMenu(client, "Ada");
  WaitForMenu(client);
  TapMode(client, "Tutorial");
  world_.RunUntil([] { return TutorialGameManager::instance && GameSceneMgr::instance; }, "the tutorial");
  EXPECT_EQ(TutorialGameManager::instance->GetTutorialType(), "TutorialStage1");
  EXPECT_EQ(StoryManager::instance->currentStoryID, "Tutorial1");
}

// Between the tutorial matches the menu points at one control and holds the daily checks back.
TEST_F(RoadsTest, TheMenuPointsAtTheGiftBoxOrTheShopAsTheTutorialStateSays) {
  for (const auto& [state, control] : {std::pair(3, "GiftButton"), std::pair(5, "ShopButton")}) {
    world_.backend().Configure("/accounts/newAccount/tutorialState", state);
    Client& client = world_.AddClient({.launch = false});
    EnterMainMenu(client, "Ada");
    Node& hole = client.WaitFor("tutorial_overlay/Unmask");
    EXPECT_EQ(hole.Get<HoleOverlay>()->target, client.Find(control)) << state;
    world_.Run(5);
    EXPECT_FALSE(GameSaveManager::instance->rankSeasonData.has_value()) << state;
  }
}

// A player whose tutorial stands before a tutorial match is offered it when the menu has loaded.
struct OfferCase {
  int state;
  const char* term;
  const char* tutorial;
};

class TutorialOfferTest : public RoadsTest, public testing::WithParamInterface<OfferCase> {};

TEST_P(TutorialOfferTest, TheMenuOffersTheTutorialMatchAndItsButtonStartsIt) {
  world_.backend().Configure("/accounts/newAccount/tutorialState", GetParam().state);
  Client& client = world_.AddClient({.launch = false});
  EnterMainMenu(client, "Ada");
  client.WaitFor(std::string("@") + GetParam().term);
  EXPECT_FALSE(GameSaveManager::instance->rankSeasonData.has_value()) << "the daily checks wait";
  client.Tap("ConfirmPopup/OK");
  world_.RunUntil([] { return TutorialGameManager::instance && GameSceneMgr::instance; }, "the tutorial");
  EXPECT_EQ(TutorialGameManager::instance->GetTutorialType(), GetParam().tutorial);
}

INSTANTIATE_TEST_SUITE_P(, TutorialOfferTest,
                         testing::Values(OfferCase{0, "MainScene/TutorialEnter_text", "TutorialStage1"},
                                         OfferCase{8, "MainScene/TutorialEnter2_text", "TutorialStage2"}));

}  // namespace
}  // namespace gemward
