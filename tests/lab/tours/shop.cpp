#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/menus/shop/shop_manager.h"
#include "lab/tour.h"
#include "support/sign_in.h"

namespace gemward {
namespace {

void EnterShop(Tour& tour, Client& player) {
  tour.world().backend().Configure("/accounts/newAccount/owns", ParseJson(R"([
    {"itemType": "Diamond", "quantity": 500}, {"itemType": "Gold", "quantity": 2000},
    {"itemType": "Dust", "quantity": 600}, {"itemType": "SilverCoin", "quantity": 350},
    {"itemType": "Ticket", "itemID": 1, "quantity": 3}])")
                                                                    .value());
  EnterMainMenu(player, "Wanderer");
  player.Tap("ShopButton");
  player.WaitForScene(kShopScene);
  tour.world().RunUntil([] { return ShopManager::instance && ShopManager::instance->getCardPackSuccess; },
                        "the packs");
}

TOUR(shop) {
  Client& player = tour.world().AddClient({.launch = false});
  EnterShop(tour, player);
  tour.Shot(player, "daily", 1.5);
  player.Tap("PackTab");
  tour.Shot(player, "packs", 1);
  player.Tap("CoinPrice");
  player.WaitFor("PackDetailPopup/Confirm");
  tour.Shot(player, "pack_detail", 1);
  player.Tap("PackDetailPopup/Confirm");
  player.WaitFor("ConfirmPurchasePackPopup/Yes");
  tour.Shot(player, "pack_confirm", 1);
  player.Tap("ConfirmPurchasePackPopup/Yes");
  player.WaitFor("GachaPlay");
  tour.Shot(player, "machine", 1);
  player.Tap("GachaPlay");
  player.WaitFor("GachaNext");
  tour.Shot(player, "machine_dealt", 0.5);
  player.Tap("GachaNext");
  tour.world().Run(2);
  tour.Shot(player, "machine_open", 0.5);
  player.Tap("GachaNext");
  player.WaitFor("GachaResult/OK");
  tour.Shot(player, "results", 1);
}

}  // namespace
}  // namespace gemward
