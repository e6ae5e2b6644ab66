#include <fmt/ranges.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "engine/assets/bundle.h"
#include "engine/assets/localization.h"
#include "engine/core/app.h"
#include "engine/scene/camera.h"
#include "engine/scene/scenes.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/control.h"
#include "engine/widgets/hole_overlay.h"
#include "engine/widgets/text.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/cards/card.h"
#include "game/cards/hand/hands_controller.h"
#include "game/cards/panels/card_preview_controller.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/match/dialogue/dialogue_panel_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/swap_card_panel.h"
#include "game/match/mana/mana_zone.h"
#include "game/match/player_info.h"
#include "game/match/tutorial/tutor_hand_controller.h"
#include "game/match/tutorial/tutorial_game_manager.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/rewards/gifts/gift_box_view.h"
#include "game/menus/shop/pack_canvas.h"
#include "game/menus/shop/shop_manager.h"
#include "game/menus/story/story_manager.h"
#include "game/menus/tutorial/tutorial_step_manager.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/ui/controls/button_ex.h"
#include "game/ui/popups/back_button_manager.h"
#include "game/ui/views/view_controller.h"
#include "support/packed_content.h"
#include "support/reward_steps.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {
namespace {

using Type = TutorHandController::FingerAnimType;
using Gesture = TutorialStep::Gesture;

// A new player, signed in at the tutorial state from which the match is offered.
class TutorialTest : public testing::Test {
 protected:
  Client& NewPlayer(int tutorialState) {
    world_.backend().Configure("/accounts/newAccount/tutorialState", tutorialState);
    Client& client = world_.AddClient({.launch = false});
    SignInDirectly(client, "Ada");
    return client;
  }

  void Start(Client& client, const std::string& tutorial) {
    client.Use();
    StoryManager::instance->SetCurrentStory(tutorial, 1);
    StoryManager::instance->UpdatePlayerByStoryMode();
    world_.RunUntil([] { return TutorialGameManager::instance && GameSceneMgr::instance; }, "the tutorial");
  }

  // Plays as the screen asks: closes every popup and dialogue, and puts the pointer where the hand shows,
  // until the match has been left. Before each thing that the hand asks for, every other input is tried and
  // must change nothing.
  // It stops early once `isDone` holds.
  void PlayAsAsked(
      Client& client, const std::function<bool()>& isDone = [] { return false; }) {
    int triedAt = -1;
    for (int guard = 0; guard < 2000; ++guard) {
      world_.RunUntil([&] { return isDone() || IsOver(client) || HasSomethingToDo(client); },
                      "the tutorial to ask");
      if (isDone() || IsOver(client)) return;
      if (client.Shows("TutorialPopup/OK")) {
        client.Tap("TutorialPopup/OK");
        client.WaitUntilGone("TutorialPopup");
        continue;
      }
      if (client.Shows("DialogueTouch")) {
        Hear(client);
        client.Tap("DialogueTouch");
        world_.Run(0.2);
        continue;
      }
      const TutorialGameManager& director = *TutorialGameManager::instance;
      if (director.GetCurrStepIndex() != triedAt) {
        triedAt = director.GetCurrStepIndex();
        ExpectTheCardNamed();
        TryEverythingElse(client);
      }
      FollowTheHand(client, isDone);
    }
    FAIL() << "the tutorial did not end";
  }

  // The lines of the last words said, which a step taken since makes old.
  void Hear(Client& client) {
    constexpr const char* kLine = "DialoguePanel/Sides/Left/Plate/Line";
    if (!client.Shows(kLine)) return;
    if (std::exchange(isStepTaken_, false)) said_.clear();
    said_ += client.TextOf(kLine) + "\n";
  }

  // Only the step's card takes a drop, and nothing says so but the words before: they name it, and when the
  // hand holds copies of it, they say that it is the one pointed at.
  void ExpectTheCardNamed() {
    const TutorialStep& step = *TutorialGameManager::instance->currentStep();
    if (step.gesture != Gesture::Mana && step.gesture != Gesture::Summon) return;
    isStepTaken_ = true;
    const std::vector<Ref<Card>>& hand = GameSceneMgr::instance->hand(Side::Mine).cards();
    const auto isTheStepsCard = [&step](const Ref<Card>& one) {
      return one->myCardData->cardId == step.cardId;
    };
    const auto card = std::ranges::find_if(hand, isTheStepsCard);
    ASSERT_NE(card, hand.end()) << step.cardId;
    const std::string name = Translate((*card)->myCardData->NameTerm());
    const int stepIndex = TutorialGameManager::instance->GetCurrStepIndex();
    EXPECT_THAT(said_, testing::HasSubstr(name)) << "at step " << stepIndex;
    if (std::ranges::count_if(hand, isTheStepsCard) > 1)
      EXPECT_THAT(said_, testing::HasSubstr(name + " that I point at"))
          << "copies of the card in hand at step " << stepIndex;
  }

  bool IsOver(Client& client) {
    client.Use();
    return !TutorialGameManager::instance;
  }

  bool HasSomethingToDo(Client& client) {
    if (client.Shows("TutorialPopup/OK")) return true;
    if (const Ref<Node> panel = client.Find("DialoguePanel")) {
      return panel->Get<DialoguePanelController>()->CanClick();
    }
    const TutorialGameManager& director = *TutorialGameManager::instance;
    const Ref<TutorHandController> hand = director.handController();
    return director.isStepOpen() && hand && hand->isShown() && GameSceneMgr::instance->IsIdle();
  }

  void FollowTheHand(Client& client, const std::function<bool()>& isDone) {
    const TutorHandController& hand = *TutorialGameManager::instance->handController();
    const int step = TutorialGameManager::instance->GetCurrStepIndex();
    if (hand.currAniType() == Type::Press) {
      // Held, the card is to be dragged where the hand moves next.
      client.Press(hand.FingertipScreenPoint());
      world_.RunUntil([&] { return hand.isMoving(); }, "the hand to show the way");
      client.MoveTo(Vec2(hand.MoveStartScreenPoint().x, world_.options().screenSize.y / 2));
      client.MoveTo(hand.MoveEndScreenPoint());
      client.Release();
    } else if (hand.isMoving()) {
      const Vec2 from = hand.MoveStartScreenPoint();
      const Vec2 to = hand.MoveEndScreenPoint();
      client.Press(from);
      // Straight up first, since sliding along the hand would pick up a neighbour.
      client.MoveTo(Vec2(from.x, world_.options().screenSize.y / 2));
      client.MoveTo(to);
      client.Release();
    } else if (hand.currAniType() == Type::Hold) {
      client.Hold(hand.FingertipScreenPoint());
    } else {
      client.Tap(hand.FingertipScreenPoint());
    }
    world_.RunUntil(
        [&] {
          return isDone() || IsOver(client) || TutorialGameManager::instance->GetCurrStepIndex() != step ||
                 !TutorialGameManager::instance->handController()->isShown() ||
                 client.Shows("TutorialPopup/OK");
        },
        "the step to go on");
  }

  // What the player could have changed.
  static std::string StateOfPlay() {
    const GameSceneMgr& match = *GameSceneMgr::instance;
    std::string state =
        fmt::format("step {} round {} ", TutorialGameManager::instance->GetCurrStepIndex(), match.roundNum);
    for (const Side side : kSides) {
      for (const Ref<Card>& card : match.hand(side).cards()) state += card->myCardData->cardId + " ";
      for (const Ref<Pawn>& pawn : Board::instance->GetPawns(side)) {
        state += fmt::format("{}:{}/{} ", pawn->GetId(), pawn->GetAtk(), pawn->GetHp());
      }
      state +=
          fmt::format("hp {} gems {} | ", match.champion(side).GetHp(), match.info(side).GetMaxManaCount());
    }
    return state;
  }

  // Every card but the one the hand points at goes to the mana zone and to the row, every pawn attacks the
  // enemy champion and its first pawn, the end-turn button and the champion's skill are pressed.
  void TryEverythingElse(Client& client) {
    GameSceneMgr& match = *GameSceneMgr::instance;
    if (match.swapCardPanel || !match.IsMyTurn()) return;
    const TutorialStep& step = *TutorialGameManager::instance->currentStep();
    const std::string before = StateOfPlay();
    const Vec2 middle = world_.options().screenSize / 2.f;
    const auto drag = [&](const Ref<Node>& from, Vec3 to) {
      if (!from) return;
      const Vec2 start = Camera::WorldToScreen(from->position());
      client.Press(start);
      client.MoveTo(Vec2(start.x, middle.y));
      client.MoveTo(Camera::WorldToScreen(to));
      client.Release();
      world_.Run(0.5);
    };
    // The step's own card goes only where the step does not want it: a card to be played onto the vortex,
    // a card for a gem onto the row.
    const bool isCardStep = step.gesture == Gesture::Mana || step.gesture == Gesture::Summon;
    const std::vector<Ref<Card>> cards = match.hand(Side::Mine).cards();
    for (const Ref<Card>& card : cards) {
      const bool isStepCard = isCardStep && card->myCardData->cardId == step.cardId;
      if (!isStepCard || step.gesture == Gesture::Summon)
        drag(card->node(), match.manazone->node().position());
      if (!isStepCard || step.gesture == Gesture::Mana) drag(card->node(), Vec3(0, -1, 0));
    }
    for (const Ref<Pawn>& pawn : Board::instance->GetPawns(Side::Mine)) {
      if (step.gesture == Gesture::Attack) continue;
      drag(pawn->node(), match.champion(Side::Enemy).node().position());
    }
    if (step.gesture != Gesture::EndTurn) client.Tap("EndTurnButton");
    world_.Run(1);
    EXPECT_EQ(StateOfPlay(), before) << "at step " << TutorialGameManager::instance->GetCurrStepIndex();
  }

  // New accounts start where the server's content says.
  World world_{World::Options{.tutorialState = std::nullopt}};
  std::string said_;
  bool isStepTaken_ = false;
};

TEST_F(TutorialTest, TheFirstMatchIsWonByDoingWhatTheHandShowsAndOpensTheNextState) {
  Client& client = NewPlayer(0);
  Start(client, "Tutorial1");
  PlayAsAsked(client);

  // The record that is fetched on the way back comes from the backend, which has the new state, and the main
  // menu goes on from it.
  client.WaitFor("@MainScene/TutorialState1_text");
  EXPECT_EQ(GameSaveManager::instance->playerProfile.tutorialState, 1);
  EXPECT_EQ(StoryManager::instance->currentStoryID, "");
}

TEST_F(TutorialTest, TheSecondMatchTeachesShieldsEvolvingAndActiveSkillsAndFinishesTheTutorialMatches) {
  Client& client = NewPlayer(8);
  Start(client, "Tutorial2");
  // Once the last blow has landed, the hand no longer points over the result.
  PlayAsAsked(client, [] { return GameSceneMgr::instance && GameSceneMgr::instance->HasEnded(); });
  world_.Run(1);
  ASSERT_TRUE(TutorialGameManager::instance);
  EXPECT_FALSE(TutorialGameManager::instance->handController()->isShown());
  PlayAsAsked(client);

  client.WaitFor("@MainScene/TutorialState3_text");
  EXPECT_EQ(GameSaveManager::instance->playerProfile.tutorialState, 9);
}

// What each scouting finds is told once it has been found, not before the skill is tapped.
TEST_F(TutorialTest, EachScoutingIsToldWhatItFoundOnlyAfterTheSkill) {
  Client& client = NewPlayer(8);
  Start(client, "Tutorial2");
  const auto stepIsOpen = [](int step) {
    return [step] {
      const TutorialGameManager* director = TutorialGameManager::instance.get();
      return director && director->GetCurrStepIndex() == step && director->isStepOpen() &&
             director->handController()->isShown();
    };
  };
  // The step of each scouting, and what it finds.
  for (const auto& [skillStep, found] : {std::pair{30, "minion"}, std::pair{41, "spell"}}) {
    PlayAsAsked(client, stepIsOpen(skillStep));
    EXPECT_THAT(said_, testing::Not(testing::HasSubstr(found)))
        << "before the scouting of step " << skillStep;
    PlayAsAsked(client, stepIsOpen(skillStep + 1));
    EXPECT_THAT(said_, testing::HasSubstr(found)) << "after the scouting of step " << skillStep;
  }
}

// A card that the computer turns into a gem flies into the vortex and is not announced as played: the cards
// that its notices name are those that land on its row.
TEST_F(TutorialTest, TheComputerAnnouncesOnlyTheCardsThatItPlays) {
  const struct {
    const char* tutorial;
    int state;
    int stepAfterItsFirstTurn;
  } kMatches[] = {{"Tutorial1", 0, 12}, {"Tutorial2", 8, 8}};
  for (const auto& match : kMatches) {
    SCOPED_TRACE(match.tutorial);
    Client& client = NewPlayer(match.state);
    Start(client, match.tutorial);
    std::set<std::string> announced, landed;
    PlayAsAsked(client, [&] {
      const GameSceneMgr& scene = *GameSceneMgr::instance;
      for (const Ref<Node>& notice : scene.previewController->node().Find("Notices")->children())
        announced.insert(notice->Find("CardName")->Get<Text>()->text());
      for (const Ref<Pawn>& pawn : Board::instance->GetPawns(Side::Enemy))
        landed.insert(Translate(pawn->GetCardData()->NameTerm()));
      return TutorialGameManager::instance->GetCurrStepIndex() >= match.stepAfterItsFirstTurn;
    });
    EXPECT_FALSE(landed.empty());
    EXPECT_TRUE(std::ranges::includes(landed, announced))
        << fmt::format("announced {}, landed {}", fmt::join(announced, ", "), fmt::join(landed, ", "));
  }
}

// Each of the player's turns is told in words what it asks for, in every language: between the computer's
// last move (or the turn's draw) and each step that waits for the player, a dialogue is said.
TEST(TutorialWordsTest, EveryStepThatWaitsForThePlayerIsToldInWords) {
  App app({});
  app.MakeCurrent();
  MountPackedBundles();
  const Bundle& bundle = *PackedBundles().at("tutorial_asset");
  for (const char* name : {"Tutorial1", "Tutorial2"}) {
    const auto room = bundle.LoadData<TutorialRoomData>(name);
    ASSERT_TRUE(room) << name;
    const std::vector<TutorialStep>& steps = room->steps();
    int sinceStep = 0;
    for (int step = 0; step < std::ssize(steps); ++step) {
      if (steps[step].gesture == Gesture::None) {
        sinceStep = step;
        continue;
      }
      const auto said = room->dictDialogueData.lower_bound(sinceStep);
      EXPECT_TRUE(said != room->dictDialogueData.end() && said->first < step) << name << " step " << step;
    }
    for (const Language language : {Language::English, Language::TraditionalChinese}) {
      Localization::Get().SetLanguage(language);
      for (const auto& [step, dialogue] : room->dictDialogueData) {
        for (const DialogueItem& item : dialogue.dialogueItems) {
          for (const std::string& line : item.textList)
            EXPECT_FALSE(Localization::Get().Find("StoryScript/" + line).value_or("").empty())
                << name << " " << line << " in " << LanguageCode(language);
        }
      }
    }
  }
}

// The line that asks for the swap of a starting card is said while the swap is still to be made.
TEST_F(TutorialTest, TheSwapIsAskedForBeforeItIsMade) {
  for (const auto& [tutorial, state, line] : {std::tuple("Tutorial1", 0, "StoryScript/Tutorial1_Swap"),
                                              std::tuple("Tutorial2", 8, "StoryScript/Tutorial2_Swap")}) {
    Client& client = NewPlayer(state);
    Start(client, tutorial);
    const std::string said = std::string("@") + line;
    PlayAsAsked(client, [&] { return client.Shows(said); });
    ASSERT_TRUE(client.Shows(said)) << tutorial;
    const std::vector<TutorialStep>& steps = TutorialGameManager::instance->tutorialRoomData->steps();
    const auto swap = std::ranges::find(steps, Gesture::Swap, &TutorialStep::gesture);
    EXPECT_LT(TutorialGameManager::instance->GetCurrStepIndex(), swap - steps.begin()) << tutorial;
    client.Kill();
  }
}

TEST_F(TutorialTest, ADeveloperCanSkipTheMatchAndItCountsAsWon) {
  world_.backend().Configure("/accounts/newAccount/tutorialState", 0);
  Client& client = world_.AddClient({.launch = false, .develop = true});
  SignInDirectly(client, "Ada");
  Start(client, "Tutorial1");
  client.Tap("TutorialSkipButton");

  client.WaitFor("@MainScene/TutorialState1_text");
  EXPECT_EQ(GameSaveManager::instance->playerProfile.tutorialState, 1);
  bool isFetched = false;
  StoryManager::instance->GetStoryRecord([&] { isFetched = true; });
  world_.RunUntil([&] { return isFetched; }, "the records");
  EXPECT_TRUE(StoryManager::instance->IsWonStory("Tutorial1", 1));
}

// A skip whose result the backend never takes leaves the match, and the tutorial state stays as it was.
TEST_F(TutorialTest, ASkipThatIsNotStoredLeavesTheMatchAndTheStateAsItWas) {
  world_.backend().Configure("/accounts/newAccount/tutorialState", 0);
  Client& client = world_.AddClient({.launch = false, .develop = true});
  SignInDirectly(client, "Ada");
  Start(client, "Tutorial1");
  bool isStateSent = false;
  client.connection().Lose([&](net::Direction direction, net::Endpoint, const net::Message& message) {
    if (direction != net::Direction::ToServer) return false;
    const std::string body = ToText(message.body);
    isStateSent |= body.find("SetTutorialState") != std::string::npos;
    return body.find("UpdatePlayerAfterStory") != std::string::npos;
  });
  client.Tap("TutorialSkipButton");
  world_.RunUntil([] { return !TutorialGameManager::instance; }, "the way out");
  world_.Run(2);
  EXPECT_FALSE(isStateSent);
  EXPECT_EQ(GameSaveManager::instance->playerProfile.tutorialState, 0);
}

TEST_F(TutorialTest, AMatchThatIsNotWonLeavesTheStateAsItWas) {
  Client& client = NewPlayer(0);
  Start(client, "Tutorial1");
  client.WaitFor("DialogueTouch");
  GameSceneMgr::instance->ApplyConceal(true);
  world_.RunUntil([] { return !TutorialGameManager::instance; }, "the way out");
  client.WaitForScene(kStoryScene);
  EXPECT_EQ(GameSaveManager::instance->playerProfile.tutorialState, 0);
}

// What the main menu does first, by the tutorial state in which it loads.
struct MenuCase {
  int state;
  const char* popupTerm;  // empty for none
  const char* action;     // the menu's action that follows, or the tutorial that starts
  int stateAfter;
};

class TutorialMenuTest : public TutorialTest, public testing::WithParamInterface<MenuCase> {};

TEST_P(TutorialMenuTest, TheMenuLeadsToTheNextStep) {
  const MenuCase& step = GetParam();
  Client& client = NewPlayer(step.state);
  std::string done;
  TutorialStepManager::instance->DispatchOnMainMenu({.runDailyChecks = [&] { done = "daily checks"; },
                                                     .showGiftBoxStep = [&] { done = "gift box"; },
                                                     .showShopStep = [&] { done = "shop"; }});
  if (*step.popupTerm) {
    client.WaitFor(std::string("@") + step.popupTerm);
    EXPECT_EQ(done, "") << "nothing happens before the player has read the popup";
    client.Tap("ConfirmPopup/OK");
  }
  world_.RunUntil([&] { return !done.empty() || TutorialGameManager::instance; }, "the next step");
  if (TutorialGameManager::instance) done = TutorialGameManager::instance->GetTutorialType();
  EXPECT_EQ(done, step.action);
  EXPECT_EQ(GameSaveManager::instance->playerProfile.tutorialState, step.stateAfter);
}

// A state that the backend never stores leads back to the title, and the step that would follow does not run.
TEST_F(TutorialTest, AStateThatIsNotSavedLeadsBackToTheTitleAndNoFurther) {
  Client& client = NewPlayer(1);
  client.connection().Lose([](net::Direction direction, net::Endpoint, const net::Message& message) {
    return direction == net::Direction::ToServer &&
           ToText(message.body).find("SetTutorialState") != std::string::npos;
  });
  std::string done;
  TutorialStepManager::instance->DispatchOnMainMenu({.runDailyChecks = [&] { done = "daily checks"; },
                                                     .showGiftBoxStep = [&] { done = "gift box"; },
                                                     .showShopStep = [&] { done = "shop"; }});
  client.WaitFor("@MainScene/TutorialState1_text");
  client.Tap("ConfirmPopup/OK");
  client.WaitFor("BackTitlePopup");
  world_.Run(1);
  EXPECT_EQ(done, "");
  EXPECT_EQ(GameSaveManager::instance->playerProfile.tutorialState, 1);
}

TEST_F(TutorialTest, AMenuOverlayShowsOneAtATimeAndGoesWhenTheNextStateIsSaved) {
  NewPlayer(3);
  TutorialStepManager& steps = *TutorialStepManager::instance;
  Node& menu = Node::Create("Menu");
  menu.Add<Canvas>();
  Node& giftBox = Node::Create("GiftBox", menu);

  steps.ShowTutorialOverlay(3, menu, giftBox);
  EXPECT_TRUE(steps.isShowingOverlay());
  EXPECT_TRUE(*BackButtonManager::isBlocked);
  steps.ShowTutorialOverlay(5, menu, giftBox);
  EXPECT_EQ(menu.Find("tutorial_overlay/Unmask")->Get<HoleOverlay>()->target, Ref<Node>(giftBox));

  // A local save takes it away too, though nothing is sent.
  steps.LocalSaveTutorialState(4);
  EXPECT_FALSE(steps.isShowingOverlay());
  EXPECT_FALSE(*BackButtonManager::isBlocked);

  // With no overlay shown, a save only changes the state.
  bool isSaved = false;
  steps.SaveTutorialStateToGS(5, [&] { isSaved = true; });
  world_.RunUntil([&] { return isSaved; }, "the save");
  EXPECT_EQ(GameSaveManager::instance->playerProfile.tutorialState, 5);

  // One that went with its screen counts as none, and gives the back key back.
  steps.ShowTutorialOverlay(8, menu, giftBox);
  EXPECT_TRUE(*BackButtonManager::isBlocked);
  menu.Destroy();
  world_.Run(0.1);
  EXPECT_FALSE(steps.isShowingOverlay());
  EXPECT_FALSE(*BackButtonManager::isBlocked);
}

INSTANTIATE_TEST_SUITE_P(, TutorialMenuTest,
                         testing::Values(MenuCase{0, "MainScene/TutorialEnter_text", "TutorialStage1", 0},
                                         MenuCase{1, "MainScene/TutorialState1_text", "gift box", 3},
                                         MenuCase{3, "", "gift box", 3}, MenuCase{5, "", "shop", 5},
                                         MenuCase{8, "MainScene/TutorialEnter2_text", "TutorialStage2", 8},
                                         MenuCase{9, "MainScene/TutorialState3_text", "daily checks", 10},
                                         MenuCase{10, "", "daily checks", 10}));

TEST_F(TutorialTest, AfterAKillInTheMiddleTheNextLaunchStartsTheSameMatchFromItsFirstStep) {
  Client& client = NewPlayer(0);
  Start(client, "Tutorial1");
  PlayAsAsked(client, [] { return TutorialGameManager::instance->GetCurrStepIndex() >= 6; });
  client.Kill();

  client.Relaunch();
  SignInDirectly(client, "Ada");
  EXPECT_EQ(GameSaveManager::instance->playerProfile.tutorialState, 0);
  Start(client, "Tutorial1");
  EXPECT_EQ(TutorialGameManager::instance->GetCurrStepIndex(), 0);
  PlayAsAsked(client);
  world_.ExpectErrors("There is no scene MainScene");
  world_.RunUntil([&] { return Scenes::Get().IsLoaded("MainScene") || world_.expectedErrorCount() > 0; },
                  "the way to the main menu");
  EXPECT_EQ(GameSaveManager::instance->playerProfile.tutorialState, 1);
}

// The save after either match reaches the backend, but its answer never comes back; the next launch takes
// the backend's state.
TEST_F(TutorialTest, WhenTheAnswerToTheSaveIsLostTheNextLaunchGoesOnFromTheBackendsState) {
  for (const auto& [tutorial, before, after] :
       {std::tuple("Tutorial1", 0, 1), std::tuple("Tutorial2", 8, 9)}) {
    Client& client = NewPlayer(before);
    Start(client, tutorial);
    bool isSaveSent = false;
    client.connection().Lose([&](net::Direction direction, net::Endpoint, const net::Message& message) {
      if (direction == net::Direction::ToServer &&
          ToText(message.body).find("SetTutorialState") != std::string::npos)
        isSaveSent = true;
      return direction == net::Direction::ToClient && isSaveSent;
    });
    PlayAsAsked(client, [&] { return isSaveSent; });
    ASSERT_TRUE(isSaveSent) << tutorial;
    world_.Run(5);
    EXPECT_EQ(GameSaveManager::instance->playerProfile.tutorialState, before) << "the answer was lost";
    client.Kill();
    client.connection().Lose({});

    client.Relaunch();
    SignInDirectly(client, "Ada");
    EXPECT_EQ(GameSaveManager::instance->playerProfile.tutorialState, after) << tutorial;
    client.Kill();
  }
}

// The first-run road as a new player walks it on the real menus, by pointer input alone.
class FirstRunTest : public TutorialTest {
 protected:
  static constexpr char kReceiveAll[] = "GiftBox_View/Content/Panel/ReceiveAll";

  server::Account Saved() { return world_.backend().AccountOf(GameSparksManager::instance->userId()); }
  static int State() { return GameSaveManager::instance->playerProfile.tutorialState; }
  static int Tickets() { return GameSaveManager::instance->playerProfile.ownedItemDict[ItemType::Ticket][1]; }

  void WaitForMenu(Client& client) {
    client.WaitForScene(kMainScene);
    world_.RunUntil(
        [] { return MainSceneMgr::instance->isSceneAssetReady && !SceneLoader::instance->isLoading(); },
        "the main menu");
  }
  Client& FirstLaunch() {
    Client& client = world_.AddClient({.emptyCache = true});
    client.Tap("TouchButton");
    client.Tap("LoginPanel/Guest");
    client.Tap("NameField");
    client.Type("Ada");
    client.Tap("NameDialog/OK");
    client.Tap("ConfirmDownload/Yes");
    WaitForMenu(client);
    return client;
  }
  void Return(Client& client) {
    client.Relaunch();
    client.Tap("TouchButton");
    world_.RunUntil([&] { return client.Shows("BindReminder/No") || Scenes::Get().IsLoaded(kMainScene); },
                    "the way in");
    if (client.Shows("BindReminder/No")) client.Tap("BindReminder/No");
    WaitForMenu(client);
  }
  // The hole of the one overlay shown stands over the control, the back key is held, and the other
  // controls, which show, lie under the overlay or the blocker.
  void ExpectLeadTo(Client& client, const std::string& control, std::initializer_list<const char*> covered) {
    Node& hole = client.WaitFor("tutorial_overlay/Unmask");
    EXPECT_EQ(hole.Get<HoleOverlay>()->target, client.Find(control)) << control;
    EXPECT_TRUE(*BackButtonManager::isBlocked) << control;
    ExpectCovered(client, covered);
  }
  void ExpectCovered(Client& client, std::initializer_list<const char*> controls) {
    world_.Run(0.5);
    for (const char* other : controls) {
      const Ref<Node> node = client.Find(other);
      ASSERT_TRUE(node) << other;
      EXPECT_FALSE(client.ReachablePoint(*node)) << other << " takes the pointer";
    }
  }
  // The popup that offers the match is answered by its button, or by the back key, which it takes as its
  // button.
  void PlayTutorialFrom(Client& client, const char* term, bool byBackKey = false) {
    client.WaitFor(std::string("@") + term);
    if (byBackKey) {
      // As soon as its button could be tapped.
      const Ref<Control> ok = client.WaitFor("ConfirmPopup/OK").Get<Control>();
      world_.RunUntil([&] { return ok->IsUsable(); }, "the popup to open");
      client.Back();
    } else {
      client.Tap("ConfirmPopup/OK");
    }
    world_.RunUntil([] { return TutorialGameManager::instance && GameSceneMgr::instance; }, "the tutorial");
    PlayAsAsked(client);
    WaitForMenu(client);
  }
  void OpenGiftBox(Client& client) {
    ExpectLeadTo(client, "GiftButton", {"ShopButton", "SettingsButton", "CalendarButton", "FriendsButton"});
    client.Tap("GiftButton");
    client.WaitFor("GiftBox_View");
    EXPECT_EQ(State(), 4);
  }
  // From the gift box's step to the shop's, however full the box is.
  void ReceiveAllAndLeave(Client& client) {
    ExpectLeadTo(client, kReceiveAll, {"GiftBox_View/BackRoot/Back"});
    client.Tap(kReceiveAll);
    world_.RunUntil([&] { return State() == 5; }, "the shop's step");
    EXPECT_EQ(Saved().tutorialState, 5);
    EXPECT_FALSE(TutorialStepManager::instance->isShowingOverlay());
    world_.Run(1);
    if (client.Shows("GiftReceivePopup")) CollectRewards(client);
    client.Tap("GiftBox_View/BackRoot/Back");
    client.WaitUntilGone("GiftBox_View");
  }
  void OpenShop(Client& client) {
    ExpectLeadTo(client, "ShopButton",
                 {"GiftButton", "SettingsButton", "CollectionButton", "InventoryButton"});
    client.Tap("ShopButton");
    EXPECT_EQ(State(), 6);
    EXPECT_EQ(SceneLoader::instance->GetLoadSceneData()["index"].Int(), 0) << "the first pack";
    client.WaitForScene(kShopScene);
    world_.RunUntil([] { return ShopManager::instance && ShopManager::instance->getCardPackSuccess; },
                    "the packs");
    EXPECT_EQ(ShopManager::instance->packCanvas()->Get<PackCanvas>()->currentIndex, 0) << "the first pack";
  }
  // The overlay's hole stands over the control, which is then tapped.
  void TapTheHole(Client& client, const std::string& control,
                  std::initializer_list<const char*> covered = {}) {
    world_.RunUntil([] { return TutorialStepManager::instance->isShowingOverlay(); }, control);
    // The hole follows its control after the frame's layout.
    world_.Run(0.5);
    const Ref<Node> target = client.WaitFor("tutorial_overlay/Unmask").Get<HoleOverlay>()->target;
    ASSERT_TRUE(target) << control;
    EXPECT_EQ(target, client.Find(control)) << control;
    ExpectCovered(client, covered);
    client.Tap(target);
  }
  // From the shop's pack page, with the gifted ticket, to the main menu again.
  void BuyTheFirstPackWithTheTicket(Client& client) {
    const int tickets = Tickets();
    TapTheHole(client, "TicketPrice1", {"TopBar/Back"});
    EXPECT_EQ(State(), 7);
    TapTheHole(client, "PackDetailPopup/Confirm", {"PackDetailPopup/Close"});
    if (client.Shows("ConfirmPurchasePackPopup/Yes")) client.Tap("ConfirmPurchasePackPopup/Yes");
    world_.RunUntil([] { return State() == 8; }, "the second match's step");
    EXPECT_EQ(Saved().tutorialState, 8);
    EXPECT_EQ(Tickets(), tickets - 1);
    client.WaitFor("GachaSkip");
    world_.Run(1);
    client.Tap("GachaSkip");
    client.Tap("GachaResult/OK");
    client.WaitUntilGone("GachaResult");
    ExpectLeadTo(client, "TopBar/Back", {"TicketPrice1"});
    client.Tap("TopBar/Back");
    WaitForMenu(client);
    EXPECT_FALSE(*BackButtonManager::isBlocked) << "the shop's overlay went with the shop";
  }
  // Once the shop's overlay has gone, the back key is the player's again.
  void FinishTheRoad(Client& client) {
    PlayTutorialFrom(client, "MainScene/TutorialEnter2_text", true);
    EXPECT_EQ(Saved().tutorialState, 9);
    client.WaitFor("@MainScene/TutorialState3_text");
    EXPECT_FALSE(GameSaveManager::instance->rankSeasonData.has_value()) << "the daily checks wait";
    client.Tap("ConfirmPopup/OK");
    client.WaitFor("Calendar_View");
    EXPECT_EQ(Saved().tutorialState, 10);
    EXPECT_FALSE(*BackButtonManager::isBlocked);
  }
};

TEST_F(FirstRunTest, AFreshAccountIsLedFromItsFirstLaunchAlongTheWholeRoadToTheDailyChecks) {
  Client& client = FirstLaunch();
  EXPECT_EQ(Saved().tutorialState, 0);
  EXPECT_FALSE(GameSaveManager::instance->rankSeasonData.has_value()) << "the daily checks wait";

  PlayTutorialFrom(client, "MainScene/TutorialEnter_text");
  EXPECT_EQ(Saved().tutorialState, 1);
  client.WaitFor("@MainScene/TutorialState1_text");
  client.Tap("ConfirmPopup/OK");
  world_.RunUntil([] { return State() == 3; }, "the gift box's step");
  EXPECT_EQ(Saved().tutorialState, 3);

  OpenGiftBox(client);
  EXPECT_EQ(Saved().tutorialState, 3) << "opening the box is known only here";
  const int ticketsBefore = Tickets();
  ReceiveAllAndLeave(client);
  EXPECT_EQ(Tickets(), ticketsBefore + 1) << "the welcome gift holds a ticket of the first pack";
  OpenShop(client);
  BuyTheFirstPackWithTheTicket(client);
  FinishTheRoad(client);
}

// The answer to the gift step's save is lost, or the save itself: either way the next launch goes on, and
// the gifts, paid once, are not asked for again.
TEST_F(FirstRunTest, AGiftStepWhoseSaveIsLostStillLeadsToTheShop) {
  for (const bool isRequestLost : {true, false}) {
    Client& client = FirstLaunch();
    world_.backend().EditAccount(GameSparksManager::instance->userId(),
                                 [](server::Account& account) { account.tutorialState = 3; });
    Return(client);
    OpenGiftBox(client);
    Node& receiveAll = client.WaitFor(kReceiveAll);
    world_.RunUntil([&] { return receiveAll.Get<ButtonEx>()->interactable; }, "the gifts");
    bool isSaveSent = false;
    client.connection().Lose([&](net::Direction direction, net::Endpoint, const net::Message& message) {
      const bool isSave = direction == net::Direction::ToServer &&
                          ToText(message.body).find("SetTutorialState") != std::string::npos;
      isSaveSent = isSaveSent || isSave;
      return isRequestLost ? isSave : direction == net::Direction::ToClient && isSaveSent;
    });
    client.Tap(kReceiveAll);
    world_.RunUntil([&] { return isSaveSent; }, "the save");
    world_.Run(5);
    client.connection().Lose({});
    const server::Account paid = Saved();
    EXPECT_EQ(paid.tutorialState, isRequestLost ? 3 : 5) << isRequestLost;

    Return(client);
    if (isRequestLost) {
      OpenGiftBox(client);
      world_.Run(2);
      const auto view = ViewController::GetPopupView<GiftBox_View>(ViewIdentifier::GiftBox_View);
      EXPECT_TRUE(view->dataList().empty()) << "received before";
      EXPECT_TRUE(client.WaitFor(kReceiveAll).Get<ButtonEx>()->interactable) << "an empty box still leads on";
      ReceiveAllAndLeave(client);
    }
    OpenShop(client);
    EXPECT_EQ(Saved().coins, paid.coins) << "paid once";
    EXPECT_EQ(Saved().crystals, paid.crystals) << "paid once";
  }
}

// The draw itself records the second match's step, so a lost save, or a lost answer to it, leaves the ticket
// spent once and the road open.
TEST_F(FirstRunTest, AShopStepWhoseSaveIsLostStillLeadsToTheSecondMatch) {
  for (const bool isRequestLost : {true, false}) {
    Client& client = FirstLaunch();
    world_.backend().EditAccount(GameSparksManager::instance->userId(),
                                 [](server::Account& account) { account.tutorialState = 3; });
    Return(client);
    OpenGiftBox(client);
    ReceiveAllAndLeave(client);
    OpenShop(client);
    TapTheHole(client, "TicketPrice1");
    bool isSaveSent = false;
    client.connection().Lose([&](net::Direction direction, net::Endpoint, const net::Message& message) {
      const bool isSave = direction == net::Direction::ToServer &&
                          ToText(message.body).find("SetTutorialState") != std::string::npos;
      isSaveSent = isSaveSent || isSave;
      return isRequestLost ? isSave : direction == net::Direction::ToClient && isSaveSent;
    });
    TapTheHole(client, "PackDetailPopup/Confirm");
    if (client.Shows("ConfirmPurchasePackPopup/Yes")) client.Tap("ConfirmPurchasePackPopup/Yes");
    world_.RunUntil([&] { return isSaveSent; }, "the save");
    world_.Run(12);
    client.connection().Lose({});
    EXPECT_EQ(Saved().tutorialState, 8) << isRequestLost;

    Return(client);
    EXPECT_EQ(Tickets(), 0) << "spent once";
    FinishTheRoad(client);
  }
}

// The answers to the saves after the tutorial matches are lost: the game goes back to the title, and the next
// launch leads on from what the server kept.
TEST_F(FirstRunTest, ASaveAfterATutorialMatchWhoseAnswerIsLostLeadsOnAtTheNextLaunch) {
  for (const auto& [state, term, saved] : {std::tuple(1, "MainScene/TutorialState1_text", 3),
                                           std::tuple(9, "MainScene/TutorialState3_text", 10)}) {
    Client& client = FirstLaunch();
    world_.backend().EditAccount(GameSparksManager::instance->userId(),
                                 [state](server::Account& account) { account.tutorialState = state; });
    Return(client);
    client.WaitFor(std::string("@") + term);
    bool isSaveSent = false;
    client.connection().Lose([&](net::Direction direction, net::Endpoint, const net::Message& message) {
      isSaveSent = isSaveSent || (direction == net::Direction::ToServer &&
                                  ToText(message.body).find("SetTutorialState") != std::string::npos);
      return direction == net::Direction::ToClient && isSaveSent;
    });
    client.Tap("ConfirmPopup/OK");
    client.WaitFor("BackTitlePopup");
    client.connection().Lose({});
    EXPECT_EQ(Saved().tutorialState, saved) << state;
    EXPECT_EQ(State(), state) << "the answer was lost";

    Return(client);
    if (saved == 3) {
      OpenGiftBox(client);
    } else {
      client.WaitFor("Calendar_View");
    }
  }
}

// Killed and started again at each step, the player finds the same step, or the last one that the server
// keeps, and goes on from there; nothing is paid twice.
TEST_F(FirstRunTest, KilledAtEachStepTheNextLaunchLeadsOnFromTheStepThatTheServerKeeps) {
  Client& client = FirstLaunch();
  client.WaitFor("@MainScene/TutorialEnter_text");
  Return(client);
  PlayTutorialFrom(client, "MainScene/TutorialEnter_text");
  client.WaitFor("@MainScene/TutorialState1_text");
  Return(client);
  client.WaitFor("@MainScene/TutorialState1_text");
  client.Tap("ConfirmPopup/OK");
  world_.RunUntil([] { return State() == 3; }, "the gift box's step");
  Return(client);

  OpenGiftBox(client);
  Return(client);
  EXPECT_EQ(State(), 3) << "the open box was known only here";
  OpenGiftBox(client);
  ReceiveAllAndLeave(client);
  const server::Account paid = Saved();
  Return(client);
  ExpectLeadTo(client, "ShopButton", {"GiftButton"});
  EXPECT_EQ(Saved().coins, paid.coins);

  // The shop's steps are known only here, until the draw.
  OpenShop(client);
  Return(client);
  EXPECT_EQ(State(), 5);
  OpenShop(client);
  TapTheHole(client, "TicketPrice1");
  EXPECT_EQ(State(), 7);
  Return(client);
  EXPECT_EQ(State(), 5);
  EXPECT_EQ(Tickets(), 1) << "not spent";
  OpenShop(client);
  BuyTheFirstPackWithTheTicket(client);
  const server::Account drawn = Saved();
  Return(client);
  EXPECT_EQ(Saved().coins, drawn.coins);
  client.WaitFor("@MainScene/TutorialEnter2_text");
  Return(client);
  PlayTutorialFrom(client, "MainScene/TutorialEnter2_text");
  EXPECT_EQ(Saved().tutorialState, 9);
  client.WaitFor("@MainScene/TutorialState3_text");
  Return(client);
  client.WaitFor("@MainScene/TutorialState3_text");
  EXPECT_FALSE(GameSaveManager::instance->rankSeasonData.has_value()) << "the daily checks wait";
  client.Tap("ConfirmPopup/OK");
  client.WaitFor("Calendar_View");
  EXPECT_EQ(Saved().tutorialState, 10);
  EXPECT_FALSE(*BackButtonManager::isBlocked);
  Return(client);
  EXPECT_FALSE(client.Shows("tutorial_overlay"));
  world_.RunUntil([] { return GameSaveManager::instance->rankSeasonData.has_value(); }, "the daily checks");
}

// A gift box that cannot be loaded on the gift step asks to try again; leaving it leads back to its button.
TEST_F(FirstRunTest, AGiftBoxThatFailsToLoadOnItsStepCanBeTriedAgainOrLeft) {
  Client& client = FirstLaunch();
  world_.backend().EditAccount(GameSparksManager::instance->userId(),
                               [](server::Account& account) { account.tutorialState = 3; });
  Return(client);
  const auto loseTheList = [&client](bool isLost) {
    client.connection().Lose([isLost](net::Direction direction, net::Endpoint, const net::Message& message) {
      return isLost && direction == net::Direction::ToServer &&
             ToText(message.body).find("GET_GIFT") != std::string::npos;
    });
  };
  loseTheList(true);
  ExpectLeadTo(client, "GiftButton", {"ShopButton"});
  client.Tap("GiftButton");
  client.WaitFor("@MainScene/Gift_LoadFailed_Text");
  EXPECT_FALSE(TutorialStepManager::instance->isShowingOverlay());
  client.Tap("@Menu/No_Text");
  client.WaitUntilGone("GiftBox_View");
  EXPECT_EQ(State(), 3);

  OpenGiftBox(client);
  client.WaitFor("@MainScene/Gift_LoadFailed_Text");
  loseTheList(false);
  client.Tap("@Menu/Yes_Text");
  ReceiveAllAndLeave(client);
  EXPECT_EQ(Saved().tutorialState, 5);
}

}  // namespace
}  // namespace gemward
