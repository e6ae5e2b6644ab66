/*
 * Closes the collection's help, calls Show() while the close is under way, and checks that the old
 * fade neither hides the panel later nor leaves it deaf to taps.
 */
#include <gtest/gtest.h>

#include "engine/scene/scenes.h"
#include "engine/widgets/canvas_group.h"
#include "game/data/scenes/scene_loader.h"
#include "game/menus/collection/collection_scene_mgr.h"
#include "game/menus/tutorial/tutorial_panel.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {
namespace {

// Opened again while its close still fades out, the help stays open and keeps taking the pointer.
TEST(HelpPanelTest, OpenedAgainDuringItsCloseItStaysOpen) {
  World world;
  Client& player = world.AddClient();
  EnterMainMenu(player, "Reader");
  player.Tap("CollectionButton");
  player.WaitForScene(kCollectionScene);
  world.RunUntil([] { return !SceneLoader::instance->isLoading(); }, "the collection");
  player.WaitFor("Help/Skip");
  world.Run(0.6);
  TutorialPanel& help = *player.Find("Help")->Get<TutorialPanel>();

  player.Tap("Help/Skip");
  world.Run(0.2);
  player.Use();
  help.Show();
  // A second is enough for the interrupted fade to do its harm, if it still ran.
  world.Run(1);
  ASSERT_TRUE(player.Shows("Help/Skip"));
  EXPECT_FLOAT_EQ(help.node().Get<CanvasGroup>()->alpha, 1.f);
  player.Tap("Help/Right");
  // The tap on Right moved the help to the first page of chapter 1, which proves that it took the
  // pointer.
  EXPECT_EQ(std::pair(help.currentChapter(), help.currentIndexInChapter()), std::pair(1, 0));
  player.Back();
  player.WaitUntilGone("Help/Skip");
}

}  // namespace
}  // namespace gemward
