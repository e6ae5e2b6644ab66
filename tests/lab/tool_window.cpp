// A developer's tool in a real window, driven by the desktop's own pointer from outside (see
// tools_in_window.sh): for each step it prints where to click or drag, waits until the step has taken effect,
// and at the end saves a picture of the window.

#include <iostream>

#include "desktop/window.h"
#include "engine/scene/camera.h"
#include "engine/widgets/button.h"
#include "game/tools/animation/animation_test_mgr.h"
#include "game/tools/bench/test_bench.h"
#include "game/tools/card_editor/card_editor_manager.h"
#include "game/tools/card_editor/skill_panel.h"
#include "game/tools/draw_rates/draw_card_manager.h"
#include "game/tools/log/canvas_logger.h"
#include "game/tools/tool_launch.h"
#include "lab/commands.h"
#include "lab/window_walk.h"

namespace gemward {
namespace {

struct ToolWindowFlags {
  std::string tool;
  Path folder;
  double patience = 60;
  World::Options world;
};

// A click on a node, a drag from one node to another, or a key of the keyboard, and how to tell that it has
// been taken.
struct Step {
  std::string from;
  std::string to;
  std::function<bool(Client&)> done;
  std::string key = {};  // as xdotool names it
};

template <class T>
T& Get(Client& client, std::string_view path) {
  return *client.Find(path)->Get<T>();
}

AnimationTestMgr& Animation(Client& client) { return Get<AnimationTestMgr>(client, "Manager"); }

std::vector<Step> StepsOf(const std::string& tool) {
  const auto gone = [](std::string path) { return [path](Client& client) { return !client.Shows(path); }; };
  const auto shows = [](std::string path) { return [path](Client& client) { return client.Shows(path); }; };
  if (tool == kCardEditorTool) {
    return {{"StartMenu/Start", "", gone("StartMenu/Start")},
            {"Folders/Red", "", shows("Folders/r_3")},
            {"Folders/r_3", "",
             [](Client& c) { return Get<CardEditorManager>(c, "Manager").tempCardData().has_value(); }},
            {"Actions/Skills", "", shows("SkillsFolder")},
            {"SkillsFolder", "", shows("skill_block")},
            {"skill_block/HasConditions/Switch", "", shows("condition_block")},
            {"skill_block/Settings/Action", "",
             [](Client& c) { return Get<CardEditorManager>(c, "Manager").skillPanel().optionCount() > 0; }}};
  }
  if (tool == kAnimationTestTool) {
    const auto count = [](bool mine, int n) {
      return [mine, n](Client& c) { return Animation(c).row(mine).childCount() >= n; };
    };
    return {{"PlaceMine", "", count(true, 1)},
            {"PlaceEnemy", "", count(false, 1)},
            {"PlaceEnemy", "", count(false, 2)},
            // The attacker has been hit back, so the flight has reached its target.
            {"MyPawns/test_pawn", "EnemyPawns/test_pawn",
             [](Client& c) { return Animation(c).row(true).child(0).Get<TestPawn>()->hitsTaken() > 0; }}};
  }
  if (tool == kDrawRatesTool) {
    return {{"Open", "", [](Client& c) { return !Get<Button>(c, "Open").interactable; }},
            {"Draw", "", [](Client& c) { return !c.TextOf("Card1/Name").empty(); }}};
  }
  if (tool == kTestBenchTool) {
    return {
        {"AddMine", "", [](Client& c) { return Get<HandsDebug>(c, "Hands").handSize(true) == 1; }},
        {"FatigueMine", "", [](Client& c) { return Get<HandsDebug>(c, "Hands").fatigueCount(true) == 1; }},
        {"UI-arrow-right", "", [](Client& c) { return Get<GameManager>(c, "Effects").index() == 1; }},
        {"", "", [](Client& c) { return Get<GameManager>(c, "Effects").index() == 0; }, "Left"}};
  }
  // The overlay shows the line that the pointer logs for the click, as the game does with --develop.
  SetLogLevel(LogLevel::Debug);
  return {{"ClearCache", "", [](Client& c) {
             return Get<CanvasLogger>(c, "OnScreenLog/Log").shownText().find("[Pointer] Click on") !=
                    std::string::npos;
           }}};
}

void RunToolWindow(const ToolWindowFlags& flags) {
  World world(flags.world);
  Client& client = world.AddClient({.launch = false, .develop = true});
  LaunchTool(flags.tool);
  if (flags.tool == kOnScreenLogTool) {
    client.WaitFor("TouchToStart");
  } else {
    client.WaitForScene(flags.tool);
  }
  world.Run(1);
  Window window("Gemward", flags.world.screenSize, Window::Kind::Visible);
  window.Connect(client.app());

  const std::vector<Step> steps = StepsOf(flags.tool);
  size_t next = 0;
  bool asked = false;
  // Asked once already, with nothing come of it.
  bool again = false;
  Asking asking;
  WindowWalk walk(world, client, window, flags.patience);
  const auto pointOf = [&](const std::string& path) -> std::optional<JsonArray> {
    const Ref<Node> node = client.Find(path);
    const std::optional<Vec2> aim = node ? client.ReachablePoint(*node) : std::nullopt;
    return aim ? std::optional(walk.WindowPoint(*aim)) : std::nullopt;
  };
  const bool finished = walk.Run(
      [&](double) {
        if (next == steps.size()) return true;
        const Step& step = steps[next];
        if ((asked || again) && step.done(client)) {
          std::cout << ToText(JsonObject{{"done", step.from}}) << std::endl;
          ++next;
          asked = again = false;
          return false;
        }
        if (asked) {
          // Nothing came of it: given again, aimed afresh.
          if (asking.AskAgain()) {
            asked = false;
            again = true;
          }
          return false;
        }
        if (!step.key.empty()) {
          std::cout << ToText(asking.Asked({{"key", step.key}})) << std::endl;
          asked = true;
          return false;
        }
        const std::optional<JsonArray> from = pointOf(step.from);
        const std::optional<JsonArray> to = step.to.empty() ? from : pointOf(step.to);
        if (!from || !to) return false;
        if (step.to.empty()) {
          std::cout << ToText(asking.Asked({{"click", *from}})) << std::endl;
        } else {
          std::cout << ToText(asking.Asked({{"drag", *from}, {"to", *to}})) << std::endl;
        }
        asked = true;
        return false;
      },
      IsStill);

  // Also when a step was not taken, to show why.
  const Path shot = flags.folder / (flags.tool + ".png");
  if (!window.SaveScreenshot(shot)) throw HarnessError("cannot write " + shot.string());
  if (!finished)
    throw HarnessError(fmt::format("{} stopped at step {} of {}", flags.tool, next + 1, steps.size()));
  world.Step();
  std::cout << ToText(JsonObject{{"steps", static_cast<int>(steps.size())}, {"shot", shot.string()}})
            << std::endl;
}

}  // namespace

void AddToolWindowCommand(CLI::App& lab) {
  const auto flags = std::make_shared<ToolWindowFlags>();
  CLI::App& command = *lab.add_subcommand(
      "tool-window",
      "Opens a developer's tool in a real window, prints each click or drag that it waits for, and saves "
      "TOOL.png");
  command.add_option("TOOL", flags->tool, "The tool")->required()->check(CLI::IsMember(ToolNames()));
  command.add_option("DIR", flags->folder, "Where the picture goes")->required();
  command.add_option("--patience", flags->patience, "Seconds to wait for all the steps");
  AddWorldFlags(command, flags->world);
  command.callback([flags] {
    std::filesystem::create_directories(flags->folder);
    RunToolWindow(*flags);
  });
}

}  // namespace gemward
