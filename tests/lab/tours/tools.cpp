/*
 * Opens each developer tool in a client of its own, taps enough to fill its screen, and takes its
 * picture.
 */
#include "base/log.h"
#include "game/tools/card_editor/card_editor_manager.h"
#include "game/tools/tool_launch.h"
#include "lab/tour.h"

namespace gemward {
namespace {

// The client is added without a launch so that the tool can be launched in its place. The tool's
// name is also its scene's name.
Client& OpenTool(Tour& tour, const char* tool) {
  Client& developer = tour.world().AddClient({.launch = false, .develop = true});
  LaunchTool(tool);
  developer.WaitForScene(tool);
  return developer;
}

TOUR(tools) {
  Client& editor = OpenTool(tour, kCardEditorTool);
  tour.Shot(editor, "card_editor_start");
  editor.Tap("StartMenu/Start");
  editor.Tap("Folders/Red");
  // The folder's first card is tapped through its node, taken from the button's entries; an empty
  // folder would throw here.
  editor.Tap(editor.Find("Folders/Red")->Get<CardFolderButton>()->entries().at(0)->node());
  tour.Shot(editor, "card_editor");
  editor.Tap("Actions/Skills");
  editor.Tap("SkillsFolder");
  editor.Tap("skill_block/HasConditions/Switch");
  editor.Tap("skill_block/Settings/Action");
  tour.Shot(editor, "card_editor_skills");

  Client& animation = OpenTool(tour, kAnimationTestTool);
  for (const char* button : {"PlaceMine", "PlaceMine", "PlaceEnemy", "PlaceEnemy", "PlaceEnemy"})
    animation.Tap(button);
  tour.Shot(animation, "animation_test", 1);

  Client& rates = OpenTool(tour, kDrawRatesTool);
  rates.Tap("Open");
  rates.Tap("Draw");
  tour.Shot(rates, "draw_rates", 1);

  Client& bench = OpenTool(tour, kTestBenchTool);
  for (const char* button : {"AddMine", "AddMine", "AddEnemy", "FatigueMine"}) bench.Tap(button);
  tour.Shot(bench, "test_bench", 1);

  // As the game logs with --develop, so that the overlay has lines to show.
  SetLogLevel(LogLevel::Debug);
  // Does not go through the helper above, because this tool is awaited by the title's touch prompt
  // and not by a scene of its own name.
  Client& log = tour.world().AddClient({.launch = false, .develop = true});
  LaunchTool(kOnScreenLogTool);
  log.WaitFor("TouchToStart");
  log.Tap("TouchButton");
  tour.Shot(log, "on_screen_log");
  // The level is global, so it is set to Info again for what runs afterwards.
  SetLogLevel(LogLevel::Info);
}

}  // namespace
}  // namespace gemward
