/*
 * Opens dialogs through the popup manager and answers them by taps and the back key. Listeners
 * note their names in the fixture's list, which shows who got an answer and how often. Opening and
 * closing take time, so the tests either settle first or act in between on purpose.
 */
#include "engine/widgets/button.h"
#include "engine/widgets/input_field.h"
#include "game/ui/popups/input_dialogue_box.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/ui_test.h"

namespace gemward {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class PopupTest : public UiTest {
 protected:
  void Back() {
    player.Back();
    Settle();
  }

  PopupManager& popups = *Make("ui/popup_manager").Get<PopupManager>();
};

TEST_F(PopupTest, TheBackKeyGoesToTheNewestDialogAndThenToTheScene) {
  BackButtonManager::instance->defualtBackButtonFunction.Add(canvas, Note("scene"));
  const auto older = popups.CreateConfirmPopup(canvas, "older");
  const auto newer = popups.CreateYesNoPopup(canvas, "newer");
  newer->noButtonClicked.Add(canvas, Note("no"));
  older->OpenMenu();
  newer->OpenMenu();
  Settle();

  *BackButtonManager::isBlocked = true;
  Back();
  *BackButtonManager::isBlocked = newer->canBeClosedByBack = false;
  // Input is no longer blocked, but the newest dialog refuses the key; it must not pass on to the
  // older one below.
  Back();
  EXPECT_TRUE(newer->live() && older->live());
  newer->canBeClosedByBack = true;
  Back();
  EXPECT_TRUE(!newer->live() && older->live());
  // Closing this kind of dialog by the back key does not count as pressing its No button.
  EXPECT_THAT(happened, IsEmpty());

  // A dialog destroyed while open must leave the stack too, so that the next back key reaches the
  // scene.
  older->node().DestroyImmediate();
  Back();
  EXPECT_THAT(happened, ElementsAre("scene"));
}

TEST_F(PopupTest, OpeningAndClosingAreIgnoredWhileEitherIsUnderWay) {
  const auto dialog = popups.CreateConfirmPopup(canvas, "text");
  dialog->OpenMenu();
  // Comes while the dialog is still opening and is ignored, so the OK button is there after
  // settling.
  dialog->CloseMenu();
  Settle();
  EXPECT_TRUE(player.Shows("OK"));
  dialog->CloseMenu();
  // Ignored in the same way during closing, when the button can no longer be used either.
  dialog->OpenMenu();
  EXPECT_FALSE(dialog->dialogueConfirmButton->IsUsable());
  Settle();
  EXPECT_FALSE(dialog->live());

  dialog->OpenMenu();
  // Switching the node off breaks the opening off half-way. The dialog must not go on counting as
  // opening, or the next call would be ignored and no button would come.
  dialog->node().SetActive(false);
  dialog->OpenMenu();
  player.Tap("OK");
  player.WaitUntilGone("ConfirmPopup");
}

TEST_F(PopupTest, AQuestionForgetsItsListenersBetweenOpenings) {
  const auto dialog = popups.CreateYesNoPopup(canvas, "text");
  dialog->yesButtonClicked.Add(canvas, Note("first"));
  dialog->noButtonClicked.Add(canvas, Note("replaced"));
  // Takes the place of the listener added just before, so "replaced" never shows up in the list.
  dialog->SetNoButtonAction([&] { dialog->CloseMenu(); });
  dialog->OpenMenu();
  player.Tap("Yes");
  // Yes leaves the dialog open, so No can still be tapped to close it.
  player.Tap("No");
  Settle();

  // Added after the closing, which clears the listeners, and before the new opening, which must
  // keep them. "first" is therefore not heard again.
  dialog->yesButtonClicked.Add(canvas, Note("second"));
  dialog->OpenMenu();
  player.Tap("Yes");
  EXPECT_THAT(happened, ElementsAre("first", "second"));
}

TEST_F(PopupTest, ANoticeOrAQuestionIsAnsweredOnceAndThenGone) {
  const auto notice = popups.ShowNotice("text", Note("ok"));
  Settle();
  player.Back();
  // The second key arrives while the notice is still closing and must not answer it again.
  player.Back();
  popups.Ask("text", Note("yes"), Note("no"));
  Settle();
  // Unlike a plain yes-no dialog, a question asked this way takes the back key as its No.
  Back();
  EXPECT_THAT(happened, ElementsAre("ok", "no"));
  EXPECT_FALSE(notice);
}

TEST_F(PopupTest, ThereIsOneLoadingOverlayAndItCoversDialogs) {
  popups.ShowLoading();
  popups.ShowLoading();
  popups.ShowNotice("text");
  Settle();
  EXPECT_FALSE(player.ReachablePoint(*player.Find("OK")));
  // One dismissal ends both calls: the overlay is not counted. The notice was opened after it and
  // still lay underneath.
  popups.DismissLoading();
  EXPECT_FALSE(popups.isLoadingShowing());
  player.Tap("OK");
}

TEST_F(PopupTest, ANameIsTrimmedAndMustHaveOneToFifteenCharacters) {
  const auto dialog = Make("ui/NameDialog").Get<InputDialogueBox>();
  dialog->onConfirmClicked = [this](const std::string& name) { happened.push_back(name); };
  dialog->Show(false);
  const auto enter = [&](std::string_view name) {
    Settle();
    dialog->node().GetInChildren<InputField>()->SetText("");
    player.Tap("NameField");
    player.Type(name);
    player.Tap("OK");
  };
  // A plain space and the wide space U+3000 both count as blank, so nothing is left of this name.
  enter(" \u3000");
  EXPECT_TRUE(player.Shows("@Menu/EnterNameEmpty_text"));
  // The field takes no sixteenth character, and says so at once; the warning goes once the name is mended.
  dialog->node().GetInChildren<InputField>()->SetText("");
  player.Tap("NameField");
  player.Type("1234567890123456");
  EXPECT_TRUE(player.Shows("@Menu/EnterNameLimitChars_text"));
  EXPECT_EQ(dialog->node().GetInChildren<InputField>()->text(), "123456789012345");
  player.Type("\b");
  EXPECT_FALSE(player.Shows("Warning"));
  // The outer spaces and the emoji are dropped, and the inner space stays. What remains has
  // exactly fifteen characters, with é and 龍 counting as one each despite their several bytes.
  enter("  é🙂23456789 1234龍 ");
  EXPECT_FALSE(player.Shows("Warning"));
  EXPECT_THAT(happened, ElementsAre("é23456789 1234龍"));

  Back();
  // This dialog outlasts the back key; closing it from code destroys it.
  ASSERT_TRUE(dialog);
  dialog->Close();
  Settle();
  EXPECT_FALSE(dialog);
}

}  // namespace
}  // namespace gemward
