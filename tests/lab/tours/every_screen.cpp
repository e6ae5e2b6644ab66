#include "game/data/scenes/scene_loader.h"
#include "game/menus/shop/gacha_machine.h"
#include "game/menus/shop/gacha_manager.h"
#include "game/menus/shop/shop_manager.h"
#include "game/menus/story/story_scene_mgr.h"
#include "lab/tour.h"
#include "support/sign_in.h"

namespace gemward {
namespace {

// A view that opens over the main menu: its button, what shows once it is open, the tab it has beside the
// first, if any, and its back button.
struct MenuView {
  const char* button;
  const char* shows;
  const char* name;
  const char* tab;
  const char* back;
};
constexpr MenuView kMenuViews[] = {
    {"GiftButton", "GiftBox_View/Content/Panel/ReceiveAll", "gift_box", nullptr,
     "GiftBox_View/BackRoot/Back"},
    {"ProfileButton", "PlayerProfile_View/Right/Tabs", "profile", "Right/Tabs/MilestoneTab",
     "PlayerProfile_View/Back"},
    {"FriendsButton", "Friends_View/Content/Tabs", "friends", nullptr, "Friends_View/Back"},
};

void WaitForLoading(Tour& tour) {
  tour.world().RunUntil([] { return !SceneLoader::instance->isLoading(); }, "the scene");
}

// Leaves a scene by its button, back to the main menu once it has loaded.
void BackToMainMenu(Tour& tour, Client& player, const char* button) {
  player.Tap(button);
  player.WaitForScene(kMainScene);
  WaitForLoading(tour);
}

// One player visits each of the game's screens once, by input where a player would go, and each is painted.
// Taken alone (`tour DIR --only every_screen`), the tour's memory is then that of one game, its own server
// in memory included, after every screen has been shown once.
TOUR(every_screen) {
  World& world = tour.world();
  world.backend().Configure("/accounts/newAccount/tutorialState", 10);
  Client& player = world.AddClient({.launch = false});
  // The day's calendar and news, by their buttons, on the way.
  EnterMainMenu(player, "Wanderer");
  tour.Shot(player, "main_menu", 1);

  player.Tap("SettingsButton");
  tour.Shot(player, "settings", 2.5);
  player.Tap("SettingMenu/Shade");
  world.Run(2.5);

  for (const MenuView& view : kMenuViews) {
    player.Tap(view.button);
    player.WaitFor(view.shows);
    tour.Shot(player, view.name, 1.5);
    if (view.tab) {
      player.Tap(view.tab);
      tour.Shot(player, fmt::format("{}_tab", view.name), 1);
    }
    player.Tap(view.back);
    player.WaitUntilGone(view.shows);
    world.Run(1);
  }

  player.Tap("CollectionButton");
  player.WaitForScene("CollectionScene");
  WaitForLoading(tour);
  if (player.Shows("Help/Skip")) player.Tap("Help/Skip");
  player.WaitUntilGone("Help/Skip");
  tour.Shot(player, "collection", 1.5);
  player.Tap("Grid/Slot1");
  tour.Shot(player, "card_detail", 1);
  player.Back();
  world.Run(0.5);
  BackToMainMenu(tour, player, "BackButton");

  player.Tap("ShopButton");
  player.WaitForScene(kShopScene);
  world.RunUntil([] { return ShopManager::instance && ShopManager::instance->getCardPackSuccess; },
                 "the shop");
  tour.Shot(player, "daily_shop", 1.5);
  player.Tap("PackTab");
  player.WaitFor("CoinPrice");
  tour.Shot(player, "packs", 1.5);
  // The day's pack for coins, opened card by card.
  player.Tap("CoinPrice");
  player.Tap("PackDetailPopup/Confirm");
  player.Tap("ConfirmPurchasePackPopup/Yes");
  player.WaitFor("GachaPlay");
  world.RunUntil(
      [] {
        return GachaManager::instance->gachaMachine && GachaManager::instance->gachaMachine->GetIsReady();
      },
      "the machine");
  player.Tap("GachaPlay");
  player.WaitFor("GachaNext");
  tour.Shot(player, "pack_opening", 0.3);
  while (!player.Shows("GachaResult")) {
    player.Tap("GachaNext");
    world.Run(2);
  }
  tour.Shot(player, "pack_results", 1);
  player.Tap("GachaResult/OK");
  player.WaitUntilGone("GachaResult");
  player.Tap("BundleTab");
  player.WaitFor("Bundle_50");
  tour.Shot(player, "bundles", 1.5);
  BackToMainMenu(tour, player, "TopBar/Back");

  player.Tap("InventoryButton");
  player.WaitForScene("InventoryScene");
  player.WaitFor("Tabs/Items");
  tour.Shot(player, "inventory", 1.5);
  BackToMainMenu(tour, player, "TopBar/Back");

  player.Tap("Story");
  player.WaitForScene(kStoryScene);
  world.RunUntil([] { return StorySceneMgr::instance && StorySceneMgr::instance->isSceneAssetReady(); },
                 "the map");
  tour.Shot(player, "story_map", 1);
  BackToMainMenu(tour, player, "Home");

  PressBattle(player, "Training");
  player.WaitFor("ConfirmHand");
  tour.Shot(player, "starting_hand", 3);
  player.Tap("ConfirmHand");
  world.Run(3);
  tour.Shot(player, "battle", 1);
  player.Tap("MenuButton");
  player.Tap("Concede");
  player.Tap("YesNoPopup/Yes");
  player.WaitFor("BattleResultPage");
  tour.Shot(player, "battle_result", 2);
  LeaveBattleResult(player);
  player.WaitForScene(kMainScene);
  WaitForLoading(tour);
  tour.Shot(player, "main_menu_again", 1);
}

}  // namespace
}  // namespace gemward
