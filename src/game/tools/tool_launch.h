#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"

namespace gemward {

// The developer's tools. Each is a scene of the bundle `dev_tools`, except the on-screen log, which is an
// overlay over the game itself. Only a game started with --develop opens them, and no scene of the game
// leads to one.
inline constexpr char kToolBundle[] = "dev_tools";
inline constexpr char kCardEditorTool[] = "CardEditor";
inline constexpr char kAnimationTestTool[] = "AnimationTest";
inline constexpr char kDrawRatesTool[] = "DrawRates";
inline constexpr char kTestBenchTool[] = "TestBench";
inline constexpr char kOnScreenLogTool[] = "OnScreenLog";

const std::vector<std::string>& ToolNames();
// Whether a tool scene is the one that shows.
bool IsInToolScene();

// Opens the tool of that name in place of the game's first scene. Throws unless the game runs with --develop,
// and for a name that is no tool.
void LaunchTool(std::string_view name);

// The scene that LaunchTool opens: it makes the persistent managers, loads the content that the tool needs,
// and opens the tool.
class ToolLauncher : public Component {
 private:
  void Start() override;
  Routine Run(std::string tool);
};

}  // namespace gemward
