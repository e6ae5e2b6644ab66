/*
 * Plays a dialogue through a signed-in client's taps and reads back the text on the panel, then
 * checks the name formatter by itself. The formatter takes the name from the GameSaveManager
 * profile, so both tests sign in first.
 */
#include <gtest/gtest.h>

#include "engine/assets/localization.h"
#include "game/data/profile/game_save_manager.h"
#include "game/match/dialogue/dialogue_panel_controller.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {
namespace {

using Position = DialogueItem::DialogueCharPosition;

// A line without words in the language is passed over without a touch, a portrait that does not load is
// left out, the player's name fills its placeholder, and the close action runs once, after the last line.
TEST(DialoguePanelTest, PlaysTheLinesThatHaveWordsAndClosesOnce) {
  World world;
  Client& client = world.AddClient({.launch = false});
  SignInDirectly(client, "Ada");
  // Guards the premise: if this term had words, the line would be shown and not passed over.
  ASSERT_FALSE(Localization::Get().Find("StoryScript/NoSuchLine"));
  DialogueData dialogue;
  dialogue.dialogueItems = {
      {.position = Position::Left,
       .chars = {{"Pip", "Pip"}, {"NoSuchPortrait", "Pip"}},
       .textList = {"NoSuchLine", "ThornGate_1_Before"}},
      {.position = Position::Right, .chars = {{"Shade", "Shade"}}, .textList = {"ThornGate_1_Foe"}}};
  int closed = 0;
  DialoguePanelController::Show(
      dialogue, [&] { ++closed; }, false);

  std::vector<std::string> shown;
  while (closed == 0) {
    world.RunUntil(
        [&] {
          // The panel may not be there yet or may have gone, so it is looked up before it is asked
          // whether it takes a click.
          return closed > 0 || (client.Find("DialoguePanel") &&
                                client.Find("DialoguePanel")->Get<DialoguePanelController>()->CanClick());
        },
        "a line or the end");
    if (closed > 0) break;
    // The first line shown belongs to the left item and the second to the right one; the
    // passed-over line adds nothing to shown.
    const std::string side = shown.empty() ? "Left" : "Right";
    shown.push_back(client.TextOf("DialoguePanel/Sides/" + side + "/Plate/Line"));
    if (shown.size() == 1) {
      EXPECT_EQ(client.Find("DialoguePanel/Sides/Left/Portraits/Speaker")->childCount(), 1);
      EXPECT_EQ(client.Find("DialoguePanel/Sides/Left/Portraits/Companions")->childCount(), 0);
    }
    client.Tap("DialogueTouch");
  }
  // Leaves time for a second close to be counted, if one came.
  world.Run(2);
  EXPECT_EQ(shown, (std::vector<std::string>{DialoguePanelController::ScenarioFormatter(
                                                 Translate("StoryScript/ThornGate_1_Before")),
                                             Translate("StoryScript/ThornGate_1_Foe")}));
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(client.Find("DialoguePanel"));
}

TEST(DialoguePanelTest, ThePlayersNameFillsItsPlaceholderAsPlainText) {
  World world;
  Client& client = world.AddClient({.launch = false});
  SignInDirectly(client, "Ada");
  GameSaveManager::instance->playerProfile.playerName = "<b>Ada";
  // The opening angle bracket becomes a look-alike quotation mark, U+2039, so the name cannot
  // start a bold tag in the text.
  EXPECT_EQ(DialoguePanelController::ScenarioFormatter("Hello, [PlayerName]!"), "Hello, \u2039b>Ada!");
  EXPECT_EQ(DialoguePanelController::ScenarioFormatter("Hello!"), "Hello!");
}

}  // namespace
}  // namespace gemward
