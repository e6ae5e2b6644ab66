// The shop in a real window, driven by the desktop's own pointer from outside (see shop_in_window.sh). A
// player with some of every currency draws the day's silver packs from the main menu's silver-coin box and
// one more for an advert, and in the shop buys a product of the day with coins, a cosmetic with silver and a
// card back with crystals beside a currency that cannot pay, refreshes the day's shop for crystals and for an
// advert, claims and buys bundles, and opens packs bought with coins and with dust. For each step it prints
// where to click and waits until the step has taken effect; then it checks that the counters on the screen,
// the profile and the server's records agree, and keeps a picture.

#include <fmt/ranges.h>

#include <iostream>

#include "desktop/window.h"
#include "engine/assets/localization.h"
#include "engine/widgets/canvas.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/shop/confirm_purchase_product_popup.h"
#include "game/menus/shop/gacha_machine.h"
#include "game/menus/shop/gacha_manager.h"
#include "game/menus/shop/pack_canvas.h"
#include "game/menus/shop/shop_manager.h"
#include "game/menus/shop/shop_view.h"
#include "game/menus/shop/silver_coin_box.h"
#include "game/online/backend/game_sparks_manager.h"
#include "lab/commands.h"
#include "lab/window_walk.h"
#include "support/sign_in.h"

namespace gemward {
namespace {

constexpr double kSettleSeconds = 1.2;
// Bought with coins alone, and the icon that is sold for crystals or silver.
constexpr int kCoinProducts[] = {11, 12, 17};
constexpr int kSilverIcon = 73;

struct ShopWindowFlags {
  Path folder;
  double patience = 240;
  World::Options world;
};

// A click on a node, a drag from a screen point to another or turns of the wheel over a node, how to tell
// that it has been taken, and the picture kept once it has.
struct Step {
  std::function<std::string(Client&)> target;
  std::function<bool(Client&)> done;
  std::string shot;
  std::function<std::pair<Vec2, Vec2>(Client&)> drag;
  // Away from the player when positive.
  int wheel = 0;
};

PlayerProfile& Profile() { return GameSaveManager::instance->playerProfile; }

std::function<std::string(Client&)> At(std::string path) {
  return [path](Client&) { return path; };
}
std::function<bool(Client&)> Shows(std::string path) {
  return [path](Client& client) { return client.Shows(path); };
}
std::function<bool(Client&)> Gone(std::string path) {
  return [path](Client& client) { return !client.Shows(path); };
}

bool InShop() { return ShopManager::instance && ShopManager::instance->getCardPackSuccess; }

ShopView& Shops() { return *ShopManager::instance->shopView; }

bool MachineReady(Client& client) {
  return client.Shows("GachaPlay") && GachaManager::instance->gachaMachine &&
         GachaManager::instance->gachaMachine->GetIsReady();
}

// A product of the day's rotation that only coins buy; the first that does when the rotation has none.
std::string CoinProduct(Client&) {
  const ShopData& daily = *Shops().currentShop;
  for (const int id : kCoinProducts)
    if (daily.normalPool.contains(id)) return "Product_" + std::to_string(id);
  for (const auto& [id, entry] : daily.normalPool) {
    const Product& product = *daily.productDict.at(id);
    if (product.oriPriceDict.contains(CurrencyType::Coin)) return "Product_" + std::to_string(id);
  }
  throw HarnessError("the day's shop sells nothing for coins");
}

// From the price button of the silver box or of the pack page to the machine, through it, and out of the
// results.
std::vector<Step> Draw(const std::string& priceButton, const std::string& name) {
  return {{At(priceButton), Shows("PackDetailPopup/Confirm"), name + "_detail"},
          {At("PackDetailPopup/Confirm"), Shows("ConfirmPurchasePackPopup/Yes"), name + "_question"},
          {At("ConfirmPurchasePackPopup/Yes"), MachineReady, ""},
          {At("GachaPlay"), Shows("GachaNext"), name + "_dealt"},
          // The button turns the cards that are left, and comes back as the next one once they lie in line.
          {At("GachaNext"),
           [](Client& client) {
             return client.Shows("GachaNext") &&
                    client.TextOf("GachaNext") == Translate("MainScene/Next_Text");
           },
           name + "_turned"},
          {At("GachaSkip"), Shows("GachaResult/OK"), name + "_results"},
          {At("GachaResult/OK"), Gone("GachaResult"), ""}};
}

// Of the popup that asks before a product is bought.
ConfirmPurchaseProductPopup* ProductQuestion(Client& client) {
  const Ref<Node> popup = client.Find("ConfirmPurchaseProductPopup");
  return popup ? popup->Get<ConfirmPurchaseProductPopup>().get() : nullptr;
}

std::vector<Step> Steps() {
  // The day's three silver draws at once, with the popup's Max; then, with none left, the draw for an advert.
  std::vector<Step> steps = {{At("SilverCoinBox/Box"), Shows("PackDetailPopup/Max"), "silver_detail"},
                             {At("PackDetailPopup/Max"),
                              [](Client& client) {
                                const Ref<Node> popup = client.Find("PackDetailPopup");
                                return popup && popup->Get<PackDetailPopup>()->buyAmount == 3;
                              },
                              "silver_max"}};
  const auto then = [&steps](std::vector<Step> more) {
    for (Step& step : more) steps.push_back(std::move(step));
  };
  std::vector<Step> silver = Draw("PackDetailPopup/Confirm", "silver");
  silver.erase(silver.begin());
  then(std::move(silver));
  then({{At("SilverCoinBox/Box"),
         [](Client& client) {
           return client.Shows("PackDetailPopup/Advert") && client.TextOf("SilverCoinBox/Remain") == "0/3";
         },
         "silver_none_left"},
        {At("PackDetailPopup/Advert"), Shows("Advert/Collect"), "silver_advert"},
        {At("Advert/Collect"), MachineReady, ""},
        {At("GachaSkip"), Shows("GachaResult/OK"), "silver_advert_results"},
        {At("GachaResult/OK"), Gone("GachaResult"), "silver_spent"}});
  then({{At("ShopButton"), [](Client&) { return InShop() && Shops().currentShop; }, "daily"},
        {CoinProduct, Shows("ConfirmPurchaseProductPopup/Confirm"), "coin_question"},
        {At("ConfirmPurchaseProductPopup/Confirm"), Shows("GiftReceivePopup/Collect"), "coin_bought"},
        {At("GiftReceivePopup/Collect"), Gone("GiftReceivePopup"), ""},
        {At("PayRefresh"), Shows("YesNoPopup/Yes"), "refresh_question"},
        {At("YesNoPopup/Yes"),
         [](Client&) { return Shops().currentShop && Shops().currentShop->payRefreshCount == 1; },
         "refreshed"},
        {At("AdvertRefresh"), Shows("Advert/Collect"), "advert"},
        {At("Advert/Collect"),
         [](Client& client) {
           return !client.Shows("Advert/Box") && Shops().currentShop &&
                  Shops().currentShop->nextRewardADShopRefreshTime > 0;
         },
         "advert_refreshed"},
        {At("Shop_icon"), [](Client&) { return Shops().currentShop && Shops().currentShop->id == "icon"; },
         "icons"},
        {At("Product_" + std::to_string(kSilverIcon)), Shows("ConfirmPurchaseProductPopup/Tab1"), ""},
        {At("ConfirmPurchaseProductPopup/Tab1"),
         [](Client& client) {
           const Ref<Node> popup = client.Find("ConfirmPurchaseProductPopup");
           return popup &&
                  popup->Get<ConfirmPurchaseProductPopup>()->selectCurrency == CurrencyType::SilverCoin;
         },
         "silver_question"},
        {At("ConfirmPurchaseProductPopup/Confirm"), Shows("GiftReceivePopup/Collect"), "silver_bought"},
        {At("GiftReceivePopup/Collect"), Gone("GiftReceivePopup"), "icon_owned"},
        // A card back for crystals or for more dust than the player has: the dust's tab shows the balance
        // that it would leave, and a click on it chooses nothing, so the purchase goes through in crystals.
        {At("Shop_cardBack"),
         [](Client&) { return Shops().currentShop && Shops().currentShop->id == "cardBack"; }, ""},
        {At("Product_81"), Shows("ConfirmPurchaseProductPopup/Tab1"), "unaffordable_question"},
        {At("ConfirmPurchaseProductPopup/Tab1"),
         [](Client& client) {
           const ConfirmPurchaseProductPopup* popup = ProductQuestion(client);
           return popup && popup->selectCurrency == CurrencyType::Diamond;
         },
         "unaffordable_clicked"},
        {At("ConfirmPurchaseProductPopup/Confirm"), Shows("GiftReceivePopup/Collect"), "card_back_bought"},
        {At("GiftReceivePopup/Collect"), Gone("GiftReceivePopup"), ""},
        {At("BundleTab"), Shows("Bundle_50"), "bundles"},
        {At("Bundle_50"), Shows("GiftReceivePopup/Collect"), "bundle_claimed"},
        {At("GiftReceivePopup/Collect"), Gone("GiftReceivePopup"), ""},
        {At("BundlePage/Next"), Shows("Bundle_51"), ""},
        {At("Bundle_51"), Shows("ConfirmPurchaseProductPopup/Confirm"), "bundle_question"},
        {At("ConfirmPurchaseProductPopup/Confirm"), Shows("GiftReceivePopup/Collect"), "bundle_bought"},
        {At("GiftReceivePopup/Collect"), Gone("GiftReceivePopup"), ""},
        {At("PackTab"), Shows("CoinPrice"), "packs"}});
  then(Draw("CoinPrice", "coin_pack"));
  // The next pack sells five at a time for dust; the packs are dragged along to it, three quarters of the
  // way from one arrow towards the other.
  then({{{},
         [](Client& client) {
           return ShopManager::instance->packCanvasView->currentIndex == 1 && client.Shows("DustPrice") &&
                  client.Shows("Side/Description");
         },
         "dust_packs",
         [](Client& client) {
           const Vec2 left = Canvas::LocalToScreen(*client.Find("Container/Previous"));
           const Vec2 right = Canvas::LocalToScreen(*client.Find("Container/Next"));
           return std::pair(glm::mix(left, right, .8f), glm::mix(left, right, .3f));
         }}});
  then(Draw("DustPrice", "dust_pack"));
  // A turn of the wheel away from the player goes back a pack.
  then({{At("Container/Packs"),
         [](Client& client) {
           return ShopManager::instance->packCanvasView->currentIndex == 0 && client.Shows("CoinPrice");
         },
         "wheeled_back",
         {},
         1}});
  then({{At("TopBar/Back"), [](Client&) { return MainSceneMgr::instance && !ShopManager::instance; },
         "main_menu"}});
  return steps;
}

// What the counters on the screen show, the profile holds and the server has stored must be one.
void CheckBalances(World& world, Client& client, const std::string& step) {
  const server::Account account = world.backend().AccountOf(GameSparksManager::instance->userId());
  const PlayerProfile& profile = Profile();
  std::vector<std::string> wrong;
  const auto expect = [&](std::string_view what, int shown, int stored) {
    if (shown != stored) wrong.push_back(fmt::format("{} {} against {} stored", what, shown, stored));
  };
  expect("crystals", profile.playerCrystal, account.crystals);
  expect("coins", profile.playerCoin, account.coins);
  expect("dust", profile.GetPlayerDust(), account.dust);
  expect("silver", profile.playerSilverCoin, account.silverCoins);
  const auto label = [&](std::string_view path, const std::string& wanted) {
    if (client.Shows(path) && client.TextOf(path) != wanted)
      wrong.push_back(fmt::format("{} shows {}, not {}", path, client.TextOf(path), wanted));
  };
  const std::string dust = fmt::format("{}/{}", account.dust, ConfigDataManager::instance->dustLimit);
  label("Purse/Crystals/Value", std::to_string(account.crystals));
  label("Purse/Coins/Value", std::to_string(account.coins));
  label("Purse/Dust/Value", dust);
  if (ShopManager::instance) label("Purse/Silver/Value", std::to_string(account.silverCoins));
  if (MainSceneMgr::instance && MainSceneMgr::instance->silverCoinBoxController->hasPool())
    label("SilverCoinBox/Coins", fmt::format("{}/100", account.silverCoins));
  std::cout << ToText(JsonObject{{"step", step},
                                 {"crystals", account.crystals},
                                 {"coins", account.coins},
                                 {"dust", account.dust},
                                 {"silver", account.silverCoins}})
            << std::endl;
  if (!wrong.empty()) throw HarnessError(fmt::format("after {}: {}", step, fmt::join(wrong, "; ")));
}

void RunShopWindow(const ShopWindowFlags& flags) {
  World world(flags.world);
  world.backend().Configure("/accounts/newAccount/owns", ParseJson(R"([
    {"itemType": "Diamond", "quantity": 300}, {"itemType": "Gold", "quantity": 1500},
    {"itemType": "Dust", "quantity": 300}, {"itemType": "SilverCoin", "quantity": 650}])")
                                                             .value());
  Client& client = world.AddClient({.launch = false});
  EnterMainMenu(client, "Wanderer");
  world.RunUntil([] { return MainSceneMgr::instance->silverCoinBoxController->hasPool(); }, "the silver box");
  Window window("Gemward", flags.world.screenSize, Window::Kind::Visible);
  window.Connect(client.app());

  const std::vector<Step> steps = Steps();
  size_t next = 0;
  bool asked = false;
  std::optional<double> doneAt;
  std::optional<std::string> failure;
  WindowWalk walk(world, client, window, flags.patience);
  const bool finished = walk.Run([&](double now) {
    if (next == steps.size()) return true;
    const Step& step = steps[next];
    if (doneAt) {
      if (now - *doneAt < kSettleSeconds) return false;
      try {
        const std::string name = step.shot.empty() ? fmt::format("step_{}", next + 1) : step.shot;
        CheckBalances(world, client, name);
        if (!step.shot.empty() && !window.SaveScreenshot(flags.folder / (step.shot + ".png")))
          throw HarnessError("cannot write " + step.shot + ".png");
      } catch (const std::exception& error) {
        failure = error.what();
        return true;
      }
      doneAt.reset();
      asked = false;
      ++next;
      return false;
    }
    if (asked && step.done(client)) {
      doneAt = now;
      return false;
    }
    if (asked) return false;
    if (step.drag) {
      const auto [from, to] = step.drag(client);
      std::cout << ToText(JsonObject{{"drag", walk.WindowPoint(from)}, {"to", walk.WindowPoint(to)}})
                << std::endl;
      asked = true;
      return false;
    }
    std::string target;
    try {
      target = step.target(client);
    } catch (const std::exception&) {
      // Not there yet.
      return false;
    }
    const Ref<Node> node = client.Find(target);
    const std::optional<Vec2> aim = node ? client.ReachablePoint(*node) : std::nullopt;
    if (!aim) return false;
    if (step.wheel != 0) {
      std::cout << ToText(JsonObject{{"wheel", walk.WindowPoint(*aim)}, {"notches", step.wheel}})
                << std::endl;
    } else {
      std::cout << ToText(JsonObject{{"click", walk.WindowPoint(*aim)}, {"on", target}}) << std::endl;
    }
    asked = true;
    return false;
  });
  if (!finished) {
    failure = fmt::format("stopped at step {} of {}", next + 1, steps.size());
  } else if (!failure && next < steps.size()) {
    // Closed from outside, or by the desktop, before the walk was over.
    failure = fmt::format("the window closed at step {} of {}", next + 1, steps.size());
  }
  if (failure) {
    const Path shot = flags.folder / "failed.png";
    if (!window.SaveScreenshot(shot)) std::cerr << "cannot write " << shot.string() << '\n';
    throw HarnessError(*failure + "\n" + client.Describe());
  }
  world.Step();
  std::cout << ToText(JsonObject{{"steps", static_cast<int>(steps.size())}}) << std::endl;
}

}  // namespace

void AddShopWindowCommand(CLI::App& lab) {
  const auto flags = std::make_shared<ShopWindowFlags>();
  CLI::App& command = *lab.add_subcommand(
      "shop-window",
      "Opens the game at the main menu in a real window, prints each click of a walk through the silver box "
      "and the shop that it waits for, checks the balances after each, and saves pictures in DIR");
  command.add_option("DIR", flags->folder, "Where the pictures go")->required();
  command.add_option("--patience", flags->patience, "Seconds to wait for all the steps");
  AddWorldFlags(command, flags->world);
  command.callback([flags] {
    std::filesystem::create_directories(flags->folder);
    RunShopWindow(*flags);
  });
}

}  // namespace gemward
