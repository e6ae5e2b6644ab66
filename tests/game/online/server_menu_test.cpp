/*
 * Checks how a region's ping is worded, and that the server menu lists its regions and closes
 * without a question when the region in use is picked. The menu comes out of an asset bundle, so
 * the test waits first for the menu and then for its pings.
 */
#include <gmock/gmock.h>

#include "engine/core/preferences.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/online/matchmaking/server_menu.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {
namespace {

using net::RegionCode;
using testing::MatchesRegex;

// The template can be read only once the bundle request is done. The menu is handed back to
// nobody; the test finds it among the children of parent.
Routine LoadServerMenu(Ref<Node> parent) {
  const BundleRequestPtr request =
      AssetBundleManager::instance->DownloadOrLoadAssetBundle("main_scene_asset");
  co_await request;
  Instantiate(request->bundle->LoadTemplate("ServerMenu"), *parent);
}

TEST(ServerMenuTest, APingShowsRoughlyOrAsBeyondTheLimit) {
  World world;
  world.AddClient({.launch = false});
  EXPECT_EQ(ServerMenu::LabelOf(RegionCode::Asia, 60), "Asia (~60ms)");
  EXPECT_EQ(ServerMenu::LabelOf(RegionCode::Eu, 950), "Europe (>800ms)");
  // The limit itself still counts as measurable: 800 is shown as it is, and 950 becomes ">800ms".
  EXPECT_EQ(ServerMenu::LabelOf(RegionCode::Eu, 800), "Europe (~800ms)");
}

TEST(ServerMenuTest, TheMenuListsTheRegionsAndTheOneInUseNeedsNoConfirmation) {
  World world;
  Client& player = world.AddClient({.launch = false});
  SignInDirectly(player, "Ada");
  EXPECT_EQ(ServerMenu::PreferredRegion(), RegionCode::Asia);
  Node& menu = Node::Create("Settings");
  StartRoutineOn(&menu, LoadServerMenu(&menu));
  world.RunUntil([&] { return static_cast<bool>(menu.GetInChildren<ServerMenu>()); }, "the menu");
  const Ref<ServerMenu> servers = menu.GetInChildren<ServerMenu>();
  servers->OpenMenu();
  world.RunUntil([&] { return servers->isListed(); }, "the pings");
  EXPECT_THAT(player.TextOf("Server_asia"), MatchesRegex(R"(Asia \(~[0-9]+ms\))"));

  player.Tap("Server_asia");
  world.Run(1);
  EXPECT_FALSE(player.Shows("ServerMenu"));
  EXPECT_FALSE(player.Shows("@Menu/ChangeBattleServer_Text"));
  // The fallback of -1 comes back, so picking the region in use stored no preference.
  EXPECT_EQ(Preferences::Get().GetInt(ServerMenu::kPreferredRegionPreference, -1), -1);
}

}  // namespace
}  // namespace gemward
