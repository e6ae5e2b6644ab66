/*
 * Opening a tool takes two stages, with `requestedTool` carrying the name from one to the other.
 * LaunchTool checks the build and the name, stores it and loads the start scene; the launcher's
 * Start reads it back and begins the routine Run. Run loads the general content, the battle's
 * content and the tools' bundle in that order, and the first error ends it before the tool opens.
 */
#include "game/tools/tool_launch.h"

#include <fmt/ranges.h>

#include "base/log.h"
#include "engine/assets/assets.h"
#include "engine/assets/binder.h"
#include "engine/core/app.h"
#include "engine/scene/scenes.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/launch.h"

namespace gemward {

REGISTER_TYPE(ToolLauncher);

namespace {

constexpr char kToolStartScene[] = "ToolStart";
constexpr char kOnScreenLogTemplate[] = "tools/OnScreenLog";

// The launcher is created with its scene and takes no arguments, so the name waits here. Empty
// means that no tool was asked for, which Start refuses.
const PerApp<std::string> requestedTool;

}  // namespace

const std::vector<std::string>& ToolNames() {
  static const std::vector<std::string> names = {kCardEditorTool, kAnimationTestTool, kDrawRatesTool,
                                                 kTestBenchTool, kOnScreenLogTool};
  return names;
}

bool IsInToolScene() {
  if (!IsDevelopBuild()) return false;
  const std::vector<std::string>& names = ToolNames();
  return std::ranges::any_of(names, [](const std::string& name) { return Scenes::Get().IsLoaded(name); });
}

void LaunchTool(std::string_view name) {
  if (!IsDevelopBuild()) throw std::runtime_error("the developer's tools open only with --develop");
  if (std::ranges::find(ToolNames(), name) == ToolNames().end())
    throw std::runtime_error(
        fmt::format("there is no tool {}; there are {}", name, fmt::join(ToolNames(), ", ")));
  *requestedTool = name;
  Scenes::Get().Load(kToolStartScene);
}

void ToolLauncher::Start() {
  if (!IsDevelopBuild() || requestedTool->empty()) {
    LogError("[ToolLauncher] a tool opens only through --develop --scene");
    return;
  }
  StartRoutine(Run(*requestedTool));
}

Routine ToolLauncher::Run(std::string tool) {
  AssetBundleManager& bundles = *AssetBundleManager::instance;
  std::string error;
  // Keeps the first failure and ignores later ones, which may only follow from it. An empty string
  // counts as success, so each result can be passed in unchecked.
  const auto take = [&error](const std::string& failure) {
    if (error.empty()) error = failure;
  };
  const BundleRequestPtr manifest = bundles.Initialize();
  co_await manifest;
  take(manifest->error);
  if (error.empty()) co_await bundles.ReadyResource(take);
  // The battle's bundles bring the pawns, the cards and their pictures.
  if (error.empty()) co_await bundles.ReadySceneResource(kGameScene, take);
  // An `if` around the whole request, so that after a failure the tools' bundle is not even asked
  // for.
  if (error.empty()) {
    const BundleRequestPtr own = bundles.DownloadOrLoadAssetBundle(kToolBundle);
    co_await own;
    take(own->error);
  }
  if (!error.empty()) {
    LogError("[ToolLauncher] {} cannot open: {}", tool, error);
    co_return;
  }
  LogDebug("[ToolLauncher] opening {}", tool);
  if (tool == kOnScreenLogTool) {
    // The overlay hangs from the persistent root and not from the start scene, because the game
    // opened next has to run beneath it.
    Instantiate(Assets::Get().FindTemplate(kOnScreenLogTemplate), Scenes::Get().persistentRoot());
    LaunchGame();
  } else {
    Scenes::Get().Load(tool);
  }
}

}  // namespace gemward
