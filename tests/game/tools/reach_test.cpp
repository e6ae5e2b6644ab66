#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/scene/scenes.h"
#include "game/cards/hand/hands_controller.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/player_info.h"
#include "game/tools/bench/test_bench.h"
#include "game/tools/tool_launch.h"
#include "support/match/duel.h"
#include "support/packed_content.h"
#include "support/world.h"

namespace gemward {
namespace {

// What names a tool: its scenes, the scene that opens them, and the templates of their bundle.
std::vector<std::string> ToolMarks() {
  std::vector<std::string> marks = ToolNames();
  for (std::string& name : marks) {
    name.insert(0, 1, '"');
    name += '"';
  }
  marks.insert(marks.end(), {"\"ToolStart\"", "\"tools/", "\"dev_tools\"", "ToolLauncher"});
  return marks;
}

TEST(ToolReachTest, ToolsOpenOnlyWithDevelop) {
  World world;
  world.AddClient({.launch = false});
  EXPECT_THROW(LaunchTool(kCardEditorTool), std::runtime_error);
  world.Step();
  EXPECT_FALSE(Scenes::Get().IsLoaded("ToolStart"));

  world.AddClient({.launch = false, .develop = true});
  EXPECT_THROW(LaunchTool("MainScene"), std::runtime_error);
}

// No scene or template that the game shows, and no code of the game outside the tools, leads to a tool, and
// the start-up download leaves the tools' bundle out.
TEST(ToolReachTest, NothingOfTheGameLeadsToATool) {
  const std::vector<std::string> marks = ToolMarks();
  int read = 0;
  for (const auto& [name, bundle] : PackedBundles()) {
    if (name == kToolBundle) continue;
    for (const auto& [kind, folder] :
         {std::pair{AssetKind::Templates, "templates/"}, {AssetKind::Scenes, "scenes/"}}) {
      for (const std::string& id : bundle->Ids(kind)) {
        if (id == "ToolStart") continue;
        const std::string text = bundle->Read(folder + id + ".json").value_or("");
        ++read;
        for (const std::string& mark : marks)
          EXPECT_EQ(text.find(mark), text.npos) << name << ": " << id << " names " << mark;
      }
    }
  }
  EXPECT_GT(read, 100);
  const auto& startUp = AssetBundleManager::checkAssetBundleNames();
  EXPECT_EQ(std::ranges::find(startUp, kToolBundle), startUp.end());

  const std::filesystem::path tools = std::filesystem::path(GEMWARD_GAME_SOURCES) / "tools";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(GEMWARD_GAME_SOURCES)) {
    if (!entry.is_regular_file() || entry.path().string().starts_with(tools.string())) continue;
    const std::string text = ReadFile(entry.path()).value_or("");
    for (const char* mark : {"game/tools/", "LaunchTool", "ToolStart"})
      EXPECT_EQ(text.find(mark), text.npos) << entry.path().filename() << " names " << mark;
  }
}

// The bench's hand and fatigue buttons change a hand only in a tool scene; in a battle of the game they leave
// the battle as it was.
TEST(ToolReachTest, TheHandAndFatigueButtonsDoNothingInABattle) {
  Duel duel(DuelForm::AgainstBot, {.mine = {.hand = {"r_1"}}});
  Client& player = duel.mine().client();
  MountPackedBundles();
  const Ref<HandsDebug> buttons = Instantiate<HandsDebug>(Assets::Get().FindTemplate("tools/hands_debug"));
  duel.world().Step();
  player.Use();
  const size_t warnings = duel.world().warnings().size();
  buttons->AddCardToMyHand();
  buttons->ShowMyFatigueCard();
  buttons->ShowEnemyFatigueCard();
  EXPECT_EQ(buttons->handSize(true), 0);
  EXPECT_EQ(buttons->fatigueCount(true), 0);
  EXPECT_EQ(GameSceneMgr::instance->hand(Side::Mine).totalCard(), 1);
  EXPECT_EQ(GameSceneMgr::instance->info(Side::Mine).GetFatigueCount(), 0);
  EXPECT_EQ(duel.world().warnings().size(), warnings + 3);
}

}  // namespace
}  // namespace gemward
