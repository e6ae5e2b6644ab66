/*
 * Plays the story mode, the tutorials and the first-run road of the main menu, and takes pictures
 * on the way. Each tour first configures what the backend gives a new account, then signs a player
 * in, since the account's tutorial state decides what the game shows. The tours then drive the
 * game by polling: they run the world in small steps, look at the screen and at the game's static
 * managers, and tap when something is ready. Two helpers carry the shared work, one reaching the
 * first level's battle and the other following a tutorial's pointing hand to its end.
 */
#include "game/data/common.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/match/dialogue/dialogue_panel_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/tutorial/tutor_hand_controller.h"
#include "game/match/tutorial/tutorial_game_manager.h"
#include "game/menus/story/story_manager.h"
#include "game/menus/story/story_scene_mgr.h"
#include "game/menus/tutorial/tutorial_step_manager.h"
#include "lab/tour.h"
#include "support/sign_in.h"

namespace gemward {
namespace {

// The state is configured before the client signs in, because it belongs to the account that the
// sign-in creates. The player is signed in without a walk through the main menu.
Client& SignedIn(Tour& tour, int tutorialState) {
  tour.world().backend().Configure("/accounts/newAccount/tutorialState", tutorialState);
  Client& player = tour.world().AddClient({.launch = false});
  SignInDirectly(player, "Ada");
  return player;
}

TOUR(story) {
  tour.world().backend().Configure("/accounts/newAccount/tutorialState", 10);
  // Too few crystals for a refill, which sends the player to buy them.
  tour.world().backend().Configure("/accounts/newAccount/owns/1/quantity", 10);
  Client& player = tour.world().AddClient({.launch = false});
  // Through the main menu, which has the decks that the level's deck choice offers.
  EnterMainMenu(player, "Ada");
  // Sets the recovery time 30 * 600 = 18000 timestamp units ahead of now, in the client's own
  // profile and before the story scene loads. The 64-bit first factor keeps the product 64-bit.
  GameSaveManager::instance->playerProfile.staminaRecoverTime =
      Common::GetCurrentTimestamp() + int64_t{30} * 600;
  SceneLoader::instance->LoadScene(kStoryScene);
  player.WaitForScene(kStoryScene);
  // The scene can be current before its assets are ready, so the map has a wait of its own. The
  // instance is tested first, as it may still be null.
  tour.world().RunUntil(
      [] { return StorySceneMgr::instance && StorySceneMgr::instance->isSceneAssetReady(); }, "the map");
  tour.Shot(player, "map", 1);
  player.Tap("HedgerowPoint");
  player.WaitFor("StageList/Stages/ThornGate");
  tour.Shot(player, "region", 1);
  player.Tap("StageList/Stages/ThornGate");
  player.WaitFor("ChapterPanel/Box/Start");
  tour.Shot(player, "chapter", 1);
  player.Tap("ChapterPanel/Box/SkillButton");
  tour.Shot(player, "opponent_skill");
  player.Tap("ChapterPanel/SkillPopup/Box/Close");
  player.Tap("ChapterPanel/Box/Start");
  player.WaitFor("DeckSelection/Box/Play");
  tour.Shot(player, "deck_choice");
  // Closes the deck choice without starting the level, as the tour goes on to the refill in the
  // top bar.
  player.Tap("DeckSelection/Box/Close");
  player.Tap("TopBar/Refill");
  player.WaitFor("StaminaRecoverDialogue");
  tour.Shot(player, "refill");
  player.Tap("StaminaRecoverDialogue/Box/Buttons/Crystal");
  player.WaitFor("@Shop/CrystalNotEnoughDesc_text");
  tour.Shot(player, "too_few_crystals");
  player.Tap("ConfirmPopup/OK");
  player.WaitForScene(kShopScene);
  player.WaitFor("Product_15");
  tour.Shot(player, "crystals_on_sale", 1);
}

// The first level from the map, its dialogues read, played until its computer has had six turns, with a
// picture after each of the computer's turns. The player only ends its turns.
// A new player from the main menu into the first level of the story, by its map.
Client& StartFirstLevel(Tour& tour, bool showLoading = false) {
  World& world = tour.world();
  // Configured before the client is added, so that the account created at sign-in has it.
  world.backend().Configure("/accounts/newAccount/tutorialState", 10);
  Client& player = world.AddClient({.launch = false});
  EnterMainMenu(player, "Ada");
  SceneLoader::instance->LoadScene(kStoryScene);
  player.WaitForScene(kStoryScene);
  world.RunUntil([] { return StorySceneMgr::instance && StorySceneMgr::instance->isSceneAssetReady(); },
                 "the map");
  player.Tap("HedgerowPoint");
  player.Tap("StageList/Stages/ThornGate");
  player.WaitFor("ChapterPanel/Box/Start");
  world.Run(0.5);
  player.Tap("ChapterPanel/Box/Start");
  player.WaitFor("DeckSelection/Box/Play");
  world.Run(0.5);
  player.Tap("DeckSelection/Box/Play");
  // This picture has to come before the wait for the game scene, by which time the loading screen
  // is on its way out.
  if (showLoading) {
    player.WaitFor("@LoadingScene/LoadingBattle_Text");
    tour.Shot(player, "loading", 0.3);
  }
  player.WaitForScene(kGameScene);
  // The battle's own screen, which the loading screen has faded out over, before its intro.
  if (showLoading) tour.Shot(player, "waiting", 0.1);
  // The battle's scene is loaded, but its opening has not been played: the callers tap through the
  // dialogue themselves.
  return player;
}

// The first win's card is one that a new player holds the most copies of already: the rewards say that it
// became dust.
TOUR(story_surplus) {
  // The stage lists in the order of their names: the hedgerow's is the fourth.
  tour.world().backend().Configure("/story/3/stagesData/0/levels/0/firstRewards/0/itemInfo", "r_8");
  Client& player = StartFirstLevel(tour);
  tour.world().RunUntil(
      [&] {
        // The condition does work as well as testing: each time it is polled it taps any dialogue
        // away, without which the opening would not move on.
        if (player.Shows("DialogueTouch")) player.Tap("DialogueTouch");
        // The match counts as begun once its state has left None; the call that ends it below
        // waits for that.
        return GameSceneMgr::instance && GameSceneMgr::instance->myGameState != GameSceneMgr::GameState::None;
      },
      "the opening");
  // Ends the match without playing it out, so that the tour can go straight on to the rewards.
  GameSceneMgr::instance->ApplyConceal(false);
  tour.world().RunUntil(
      [&] {
        // Dialogue can come after the match too, and is tapped away in the same manner until the
        // rewards can be collected.
        if (player.Shows("DialogueTouch")) player.Tap("DialogueTouch");
        return player.Shows("GiftReceivePopup/Display/Collect");
      },
      "the rewards");
  tour.Shot(player, "rewards", 1);
}

TOUR(story_first_level) {
  World& world = tour.world();
  Client& player = StartFirstLevel(tour, true);
  int line = 0;
  // The condition below is polled many times while the intro's title shows; this flag keeps it to
  // one picture.
  bool introShot = false;
  world.RunUntil(
      [&] {
        if (!introShot && player.Shows("Intro/Enemy/Title")) {
          tour.Shot(player, "intro", 0.6);
          introShot = true;
        }
        // The panel is looked up first because it may not exist, and the order of the tests keeps
        // a null panel from being used. A line is photographed and tapped once it accepts a click,
        // giving dialogue_0, dialogue_1 and so on.
        if (const Ref<Node> panel = player.Find("DialoguePanel");
            panel && panel->Get<DialoguePanelController>()->CanClick() && player.Shows("DialogueTouch")) {
          tour.Shot(player, fmt::format("dialogue_{}", line++), 0.3);
          player.Tap("DialogueTouch");
        }
        return player.Shows("ConfirmHand");
      },
      "the opening hand");
  tour.Shot(player, "opening_hand", 0.5);
  player.Tap("ConfirmHand");
  const GameSceneMgr& match = *GameSceneMgr::instance;
  int computerTurns = 0;
  // The world advances 0.2 s after each pass. The loop ends after six computer turns or with the
  // match, whichever comes first.
  for (bool wasComputers = false; computerTurns < 6 && !match.HasEnded(); world.Run(0.2)) {
    const bool isComputers = match.myGameState == GameSceneMgr::GameState::EnemyTurn;
    // A turn is counted when the state leaves EnemyTurn: with the computer's turn seen on one pass
    // and the player's on the next, the counter goes from 0 to 1 and the picture is
    // computer_turn_1. If the match ends during the computer's turn, the loop's condition stops it
    // first and that turn is not counted.
    if (wasComputers && !isComputers) tour.Shot(player, fmt::format("computer_turn_{}", ++computerTurns), 1);
    wasComputers = isComputers;
    // The turn is ended once the match is idle and the button shows; until then the next pass
    // looks again.
    if (match.myGameState == GameSceneMgr::GameState::MyTurn && match.IsIdle() &&
        player.Shows("EndTurnButton"))
      player.Tap("EndTurnButton");
  }
}

// Plays a tutorial through as the screen asks, and takes a picture of every step, popup and dialogue line.
void PlayTutorial(Tour& tour, const std::string& tutorial, int tutorialState) {
  Client& player = SignedIn(tour, tutorialState);
  // The story is chosen first, then the player is updated from it; this enters the tutorial
  // without the menus.
  StoryManager::instance->SetCurrentStory(tutorial, 1);
  StoryManager::instance->UpdatePlayerByStoryMode();
  World& world = tour.world();
  // Both managers have to exist before the loop, which reads the step from one and the idle state
  // from the other.
  world.RunUntil([] { return TutorialGameManager::instance && GameSceneMgr::instance; }, "the tutorial");
  std::set<std::string> taken;
  const auto shotOnce = [&](const std::string& name) {
    // Inserting tells whether the name is new, so a step that needs several passes gets one
    // picture. The tutorial's name in front keeps the two tutorials' pictures apart.
    if (taken.insert(name).second) tour.Shot(player, fmt::format("{}-{}", tutorial, name), 0.8);
  };
  int line = 0;
  // A limit against a tutorial that stops responding: 3000 passes of at least 0.2 s are 600 s of
  // world time or more, after which the error below is thrown.
  for (int guard = 0; guard < 3000; ++guard) {
    world.Run(0.2);
    player.Use();
    // The manager's disappearance marks the end of the tutorial, and this is the normal way out.
    if (!TutorialGameManager::instance) return;
    const TutorialGameManager& director = *TutorialGameManager::instance;
    const int step = director.GetCurrStepIndex();
    if (player.Shows("TutorialPopup/OK")) {
      shotOnce(fmt::format("step_{:02}_popup", step));
      player.Tap("TutorialPopup/OK");
      // Without this wait the next pass could find the same popup and tap it again while it
      // closes.
      player.WaitUntilGone("TutorialPopup");
      continue;
    }
    if (const Ref<Node> panel = player.Find("DialoguePanel")) {
      // A line that cannot be clicked yet is left for a later pass, so its picture is not taken
      // too early.
      if (!panel->Get<DialoguePanelController>()->CanClick()) continue;
      // The line counter runs on through the whole tutorial instead of starting again at each
      // step, so step 2 may have step_02_dialogue_5.
      shotOnce(fmt::format("step_{:02}_dialogue_{}", step, line++));
      if (player.Shows("DialogueTouch")) player.Tap("DialogueTouch");
      continue;
    }
    const Ref<TutorHandController> hand = director.handController();
    // With no popup or dialogue in the way, the hand is followed only while the step is open, the
    // hand is shown and the match is idle. Otherwise the world runs another 0.2 s.
    if (!director.isStepOpen() || !hand || !hand->isShown() || !GameSceneMgr::instance->IsIdle()) continue;
    shotOnce(fmt::format("step_{:02}", step));
    // This kind is tested before the moving one because its hand starts to move after the press:
    // the finger goes down, the hand shows the way, and then the drag follows it.
    if (hand->currAniType() == TutorHandController::FingerAnimType::Press) {
      player.Press(hand->FingertipScreenPoint());
      world.RunUntil([&] { return hand->isMoving(); }, "the hand to show the way");
      shotOnce(fmt::format("step_{:02}_held", step));
      // The drag has two legs: straight up or down to half the screen's height, then on to the
      // target. On a screen 1000 high, the first leg ends at y = 500 with x unchanged.
      player.MoveTo(Vec2(hand->MoveStartScreenPoint().x, world.options().screenSize.y / 2));
      player.MoveTo(hand->MoveEndScreenPoint());
      player.Release();
    } else if (hand->isMoving()) {
      // The start is copied before the press, so both the press and the first leg use the same
      // point even if the hand moves on.
      const Vec2 from = hand->MoveStartScreenPoint();
      player.Press(from);
      player.MoveTo(Vec2(from.x, world.options().screenSize.y / 2));
      player.MoveTo(hand->MoveEndScreenPoint());
      player.Release();
    } else if (hand->currAniType() == TutorHandController::FingerAnimType::Hold) {
      player.Hold(hand->FingertipScreenPoint());
    } else {
      player.Tap(hand->FingertipScreenPoint());
    }
    // Gives the tutorial a second to respond before the hand is read again.
    world.Run(1);
  }
  throw HarnessError(fmt::format("{} did not end", tutorial));
}

// The states 0 and 8 are the ones at which the first-run tour finds the main menu's prompts to
// enter the first and second tutorials.
TOUR(tutorial) { PlayTutorial(tour, "Tutorial1", 0); }

TOUR(tutorial2) { PlayTutorial(tour, "Tutorial2", 8); }

// The main menu at each step of the first-run road: the popups before and after the matches, and the overlays
// that lead to the gift box, its receive-all button and the shop.
TOUR(first_run) {
  World& world = tour.world();
  // Each call changes what the next new account gets and then adds another client, so each state
  // is seen by a player of its own.
  const auto enter = [&](int tutorialState) -> Client& {
    world.backend().Configure("/accounts/newAccount/tutorialState", tutorialState);
    Client& player = world.AddClient({.launch = false});
    EnterMainMenu(player, "Ada", false);
    return player;
  };
  for (const auto& [state, term] :
       {std::pair(0, "MainScene/TutorialEnter_text"), std::pair(1, "MainScene/TutorialState1_text"),
        std::pair(8, "MainScene/TutorialEnter2_text"), std::pair(9, "MainScene/TutorialState3_text")}) {
    Client& player = enter(state);
    player.WaitFor(std::string("@") + term);
    tour.Shot(player, fmt::format("state_{}", state), 1);
  }
  // From here one player walks on from state 3 through the shop, so the later states come from
  // playing and not from configuration.
  Client& player = enter(3);
  player.WaitFor("tutorial_overlay/Unmask");
  tour.Shot(player, "state_3", 1);
  player.Tap("GiftButton");
  player.WaitFor("GiftBox_View");
  world.RunUntil([] { return TutorialStepManager::instance->isShowingOverlay(); }, "the gift step's overlay");
  tour.Shot(player, "state_4", 1);
  player.Tap("GiftBox_View/Content/Panel/ReceiveAll");
  // Watches the profile rather than the screen: receiving the gifts is done when the state has
  // moved on to 5.
  world.RunUntil([] { return GameSaveManager::instance->playerProfile.tutorialState == 5; },
                 "the shop's step");
  world.Run(1);
  // The popup is collected if it has come up, and the tour goes on without it otherwise.
  if (player.Shows("GiftReceivePopup/Display/Collect")) player.Tap("GiftReceivePopup/Display/Collect");
  player.Tap("GiftBox_View/BackRoot/Back");
  player.WaitUntilGone("GiftBox_View");
  player.WaitFor("tutorial_overlay/Unmask");
  tour.Shot(player, "state_5", 1);

  const auto overlayShows = [] { return TutorialStepManager::instance->isShowingOverlay(); };
  player.Tap("ShopButton");
  player.WaitForScene(kShopScene);
  world.RunUntil(overlayShows, "the ticket step's overlay");
  tour.Shot(player, "state_6", 1);
  player.Tap("TicketPrice1");
  player.WaitFor("PackDetailPopup/Confirm");
  world.RunUntil(overlayShows, "the purchase step's overlay");
  tour.Shot(player, "state_7", 1);
  player.Tap("PackDetailPopup/Confirm");
  player.WaitFor("ConfirmPurchasePackPopup/Yes");
  tour.Shot(player, "state_7_question", 1);
  player.Tap("ConfirmPurchasePackPopup/Yes");
  player.WaitFor("GachaSkip");
  world.Run(1);
  player.Tap("GachaSkip");
  player.Tap("GachaResult/OK");
  player.WaitUntilGone("GachaResult");
  world.RunUntil(overlayShows, "the shop's way out");
  // Named apart from state_8, which the loop above has used for the main menu.
  tour.Shot(player, "state_8_shop", 1);
}

}  // namespace
}  // namespace gemward
