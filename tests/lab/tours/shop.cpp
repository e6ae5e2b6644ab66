/*
 * Walks through the shop's products, cosmetics, bundles and packs, the silver box on the main
 * menu, and a limited pack whose sale ends while its page is open. Each walk first sets what a new
 * account owns, and only then adds its client. A pack's opening is either played through by Open,
 * with a picture of each stage, or skipped to its results once WaitForMachine returns.
 */
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/shop/bundle_shop_view.h"
#include "game/menus/shop/gacha_machine.h"
#include "game/menus/shop/gacha_manager.h"
#include "game/menus/shop/pack_canvas.h"
#include "game/menus/shop/shop_manager.h"
#include "game/menus/shop/shop_view.h"
#include "game/menus/shop/silver_coin_box.h"
#include "lab/tour.h"
#include "support/sign_in.h"

namespace gemward {
namespace {

// Changes what the server gives a new account, so it has to run before the player signs in for the
// first time. The amounts let the walks buy things without earning anything first.
void GiveEverything(Tour& tour) {
  tour.world().backend().Configure("/accounts/newAccount/owns", ParseJson(R"([
    {"itemType": "Diamond", "quantity": 500}, {"itemType": "Gold", "quantity": 2000},
    {"itemType": "Dust", "quantity": 1600}, {"itemType": "SilverCoin", "quantity": 350},
    {"itemType": "Ticket", "itemID": 1, "quantity": 3}])")
                                                                    .value());
}

void WaitForMachine(Tour& tour, Client& player) {
  player.WaitFor("GachaPlay");
  tour.world().RunUntil(
      [] {
        // The machine's pointer can still be null while this is polled, so it is tested before the
        // machine is asked whether it is ready. The play button alone is not taken as a sign of
        // that.
        return GachaManager::instance->gachaMachine && GachaManager::instance->gachaMachine->GetIsReady();
      },
      "the machine");
}

// Plays an opening through: the box, the dealt cards, the turned cards and the results.
void Open(Tour& tour, Client& player, const std::string& name) {
  WaitForMachine(tour, player);
  // The name keeps the pictures of several openings in one walk apart: "five" in the shop walk
  // gives shop-five_machine.png.
  tour.Shot(player, name + "_machine", 0.2);
  player.Tap("GachaPlay");
  tour.world().Run(1.5);
  // No settling time here, because the 1.5 seconds above have already brought the machine to the
  // moment wanted.
  tour.Shot(player, name + "_machine_burst", 0);
  player.WaitFor("GachaNext");
  tour.Shot(player, name + "_machine_dealt", 0.3);
  player.Tap("GachaNext");
  tour.world().Run(1.5);
  tour.Shot(player, name + "_machine_turned", 0.3);
  // Taps until the results show, so the same loop serves openings of different lengths. If they
  // show already, it does not tap at all.
  while (!player.Shows("GachaResult")) {
    player.Tap("GachaNext");
    tour.world().Run(2);
  }
  tour.Shot(player, name + "_results", 1);
  player.Tap("GachaResult/OK");
  player.WaitUntilGone("GachaResult");
}

TOUR(shop) {
  GiveEverything(tour);
  Client& player = tour.world().AddClient({.launch = false});
  EnterMainMenu(player, "Wanderer");
  player.Tap("ShopButton");
  player.WaitForScene(kShopScene);
  // The instance is tested first, since polling may begin before the shop's manager exists.
  tour.world().RunUntil([] { return ShopManager::instance && ShopManager::instance->getCardPackSuccess; },
                        "the packs");
  tour.Shot(player, "daily", 1.5);

  // The rotating shops: a paid product's question, a shop of its own, and the refresh.
  tour.world().Run(1);
  // Products are named after their keys, so taking the first key of a pool, say 12 for Product_12,
  // spares the walk from knowing what the day offers. Both pools must hold something. The
  // reference is used again for the free product, before another shop is selected.
  const ShopData& daily = *ShopManager::instance->shopView->currentShop;
  player.Tap("Product_" + std::to_string(daily.normalPool.begin()->first));
  player.WaitFor("ConfirmPurchaseProductPopup/Confirm");
  tour.Shot(player, "product_confirm", 1);
  player.Tap("ConfirmPurchaseProductPopup/Confirm");
  player.WaitFor("GiftReceivePopup/Collect");
  tour.Shot(player, "product_bought", 1);
  player.Tap("GiftReceivePopup/Collect");
  tour.world().Run(1);
  // The day's free product, taken, says so over its picture.
  player.Tap("Product_" + std::to_string(daily.freePool.begin()->first));
  player.WaitFor("GiftReceivePopup/Collect");
  player.Tap("GiftReceivePopup/Collect");
  tour.Shot(player, "daily_sold_out", 1);
  player.Tap("Shop_cards");
  tour.Shot(player, "card_shop", 1.5);
  player.Tap("PayRefresh");
  player.WaitFor("YesNoPopup/Yes");
  tour.Shot(player, "refresh_question", 1);
  player.Tap("YesNoPopup/Yes");
  tour.Shot(player, "card_shop_refreshed", 1.5);
  // The cosmetics, each shop under its banner; an icon bought shows as owned.
  player.Tap("Shop_emote");
  tour.Shot(player, "emote_shop", 1.5);
  player.Tap("Shop_cardBack");
  tour.Shot(player, "card_back_shop", 1.5);
  player.Tap("Shop_icon");
  tour.world().Run(1.5);
  // Unlike the daily products, this one is named outright, so the icon shop has to offer product
  // 70.
  player.Tap("Product_70");
  player.Tap("ConfirmPurchaseProductPopup/Confirm");
  player.Tap("GiftReceivePopup/Collect");
  tour.Shot(player, "icon_shop_owned", 1);

  player.Tap("BundleTab");
  tour.Shot(player, "bundles", 1.5);
  player.Tap("Bundles/Viewport/Content/Bundle_50");
  player.WaitFor("GiftReceivePopup/Collect");
  player.Tap("GiftReceivePopup/Collect");
  tour.world().Run(1);
  tour.Shot(player, "bundle_claimed", 1);

  // The packs: each popup, both of the machines, and the rewards for buying.
  player.Tap("PackTab");
  tour.Shot(player, "packs", 1.5);
  player.Tap("Side/NewCards");
  tour.Shot(player, "new_cards", 1);
  player.Tap("NewCardListPopup/Close");
  player.Tap("CoinPrice");
  player.WaitFor("PackDetailPopup/Confirm");
  tour.Shot(player, "pack_detail", 1);
  player.Tap("PackDetailPopup/Confirm");
  player.WaitFor("ConfirmPurchasePackPopup/Yes");
  tour.Shot(player, "pack_confirm", 1);
  player.Tap("ConfirmPurchasePackPopup/Yes");
  Open(tour, player, "five");

  // The day's one discounted crystal pack, and then ten at the full price.
  player.Tap("CrystalPrice");
  player.Tap("PackDetailPopup/Confirm");
  player.Tap("ConfirmPurchasePackPopup/Yes");
  WaitForMachine(tour, player);
  // Skips to the results without a picture. This purchase is here to use up the discount, so that
  // the next one is at the full price.
  player.Tap("GachaSkip");
  player.Tap("GachaResult/OK");
  player.WaitUntilGone("GachaResult");
  player.Tap("CrystalPrice");
  player.Tap("PackDetailPopup/Max");
  tour.Shot(player, "pack_detail_ten", 0.5);
  player.Tap("PackDetailPopup/Confirm");
  player.Tap("ConfirmPurchasePackPopup/Yes");
  WaitForMachine(tour, player);
  player.Tap("GachaSkip");
  player.WaitFor("GachaResult/OK");
  tour.Shot(player, "ten_results", 1);
  // Picks the first card of the grid by its place, so it does not matter which cards were drawn.
  // Back then closes the card, and the results can be confirmed.
  player.Tap(player.WaitFor("GachaResult").Find("Scroll/Viewport/Grid")->child(0));
  tour.Shot(player, "result_card", 1.5);
  player.Back();
  player.Tap("GachaResult/OK");
  player.WaitUntilGone("GachaResult");
  tour.world().Run(1);
  player.Tap("Reward");
  tour.Shot(player, "card_rewards", 1);
  player.Tap("GetCardRewardPopup/Close");

  // A pack of one card opens in the one-card machine.
  GachaManager::instance->PlayGachaMachine({"r_34"}, {0}, PackPurchaseType::Crystal,
                                           GameSaveManager::instance->GetOwnedCardDict(), 1);
  // The opening above was started directly and not bought, yet it plays through the same stages.
  Open(tour, player, "single");

  player.Tap("TicketPrice1");
  tour.Shot(player, "ticket_detail", 1);
  player.Tap("PackDetailPopup/Close");
  tour.world().Run(0.5);
  // Moves to another pack through the scroll view's index and not by a tap, then gives the view a
  // second to get there.
  ShopManager::instance->packCanvasView->scrollView->SelectCell(1);
  tour.world().Run(1);
  tour.Shot(player, "ember", 0.5);
  player.Tap("DustPrice");
  tour.Shot(player, "dust_detail", 1);
  player.Tap("PackDetailPopup/Close");
  tour.world().Run(0.5);
  // The limited pack, counting down to the end of its sale.
  player.Tap("Container/Next");
  tour.Shot(player, "limited", 1);
  // Opened directly, so the walk need not run out of crystals to show it.
  ShopManager::instance->crystalNotEnoughPopup->OpenMenu();
  tour.Shot(player, "crystals_short", 1);
}

TOUR(silver_box) {
  GiveEverything(tour);
  Client& player = tour.world().AddClient({.launch = false});
  EnterMainMenu(player, "Wanderer");
  // The box is of use only once its pool has arrived, which can be after the menu is shown.
  tour.world().RunUntil([] { return MainSceneMgr::instance->silverCoinBoxController->hasPool(); },
                        "the silver pool");
  tour.Shot(player, "menu", 1);
  player.Tap("SilverCoinBox/Box");
  player.WaitFor("PackDetailPopup/Confirm");
  tour.Shot(player, "detail", 1);
  player.Tap("PackDetailPopup/Confirm");
  player.Tap("ConfirmPurchasePackPopup/Yes");
  Open(tour, player, "draw");
  tour.Shot(player, "after", 1);
}

// A limited pack's page open across its end: before, and once the page has taken it away.
TOUR(pack_end) {
  GiveEverything(tour);
  World& world = tour.world();
  // The clock is in milliseconds and the end in whole seconds: at 5500 ms the end is 5 + 10 = 15.
  // Those ten seconds have to cover signing in, loading the shop and the first picture, which
  // alone takes one.
  const int64_t end = world.unixMillis() / 1000 + 10;
  world.backend().Configure("/shop/pools/3/endTime", end);
  Client& player = world.AddClient({.launch = false});
  EnterMainMenu(player, "Wanderer");
  // Goes straight to the shop with an index equal to the number in the configured pool's path, so
  // that its page is the one open.
  SceneLoader::instance->LoadScene(
      kShopScene, {.loadingMode = LoadingMode::Short, .loadSceneData = JsonObject{{"index", 3}}});
  player.WaitForScene(kShopScene);
  world.RunUntil([] { return ShopManager::instance && ShopManager::instance->getCardPackSuccess; },
                 "the packs");
  tour.Shot(player, "before", 1);
  // The division drops the fraction, so with an end of 15 the wait lasts until 16000 ms, when the
  // final second has fully passed.
  world.RunUntil([&] { return world.unixMillis() / 1000 > end; }, "the pack's end");
  tour.Shot(player, "after", 1);
}

}  // namespace
}  // namespace gemward
