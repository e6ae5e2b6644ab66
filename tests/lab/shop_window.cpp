// The shop in a real window, driven by the desktop's own pointer from outside (see shop_in_window.sh). A
// player with some of every currency draws the day's silver packs from the main menu's silver-coin box and
// one more for an advert, and in the shop buys a product of the day with coins, a cosmetic with silver and a
// card back with crystals beside a currency that cannot pay, refreshes the day's shop for crystals and for an
// advert, claims and buys bundles, and opens packs bought with coins, one and then three at once, and with
// dust. For each step it prints where to click and waits until the step has taken effect; then it checks that
// the counters on the screen, the profile and the server's records agree, and keeps a picture.
//
// The profile's milestone lists are walked the same way, with the same steps and checks (`milestone-window`):
// the level list opens at the player's level, the wheel brings a reached milestone into view, and its mark
// claims it.

#include <fmt/ranges.h>

#include <iostream>

#include "desktop/window.h"
#include "engine/assets/localization.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/canvas_group.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/rewards/missions/milestone_cell.h"
#include "game/menus/rewards/missions/milestone_tab.h"
#include "game/menus/shop/confirm_purchase_product_popup.h"
#include "game/menus/shop/gacha_machine.h"
#include "game/menus/shop/gacha_manager.h"
#include "game/menus/shop/pack_canvas.h"
#include "game/menus/shop/shop_manager.h"
#include "game/menus/shop/shop_view.h"
#include "game/menus/shop/silver_coin_box.h"
#include "game/menus/story/story_scene_mgr.h"
#include "game/online/backend/game_sparks_manager.h"
#include "lab/commands.h"
#include "lab/window_walk.h"
#include "support/placement.h"
#include "support/sign_in.h"

namespace gemward {
namespace {

// Frames that a target must stand still, taking input, before it is clicked: a popup that is still sliding
// in is not.
constexpr int kStillFrames = 8;
// Bought with coins alone, and the icon that is sold for crystals or silver.
constexpr int kCoinProducts[] = {11, 12, 17};
constexpr int kSilverIcon = 73;

struct ShopWindowFlags {
  Path folder;
  double patience = 120;
  World::Options world;
};

// A click on a node, a drag from a screen point to another or turns of the wheel over a node, how to tell
// that it has been taken, and the picture kept once it has.
struct Step {
  std::function<Ref<Node>(Client&)> target;
  std::function<bool(Client&)> done;
  std::string shot;
  std::function<std::pair<Vec2, Vec2>(Client&)> drag;
  // Away from the player when positive.
  int wheel = 0;
  // Whether what `done` saw must still hold once the step has settled, as a place that a list was put at.
  bool lasts = false;
};

PlayerProfile& Profile() { return GameSaveManager::instance->playerProfile; }

std::function<Ref<Node>(Client&)> At(std::string path) {
  return [path](Client& client) { return client.Find(path); };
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
Ref<Node> CoinProduct(Client& client) {
  const ShopData& daily = *Shops().currentShop;
  for (const int id : kCoinProducts)
    if (daily.normalPool.contains(id)) return client.Find("Product_" + std::to_string(id));
  for (const auto& [id, entry] : daily.normalPool) {
    const Product& product = *daily.productDict.at(id);
    if (product.oriPriceDict.contains(CurrencyType::Coin))
      return client.Find("Product_" + std::to_string(id));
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

// What the button under the machine says: it opens the cards that lie closed, then leads on.
std::function<bool(Client&)> GachaButtonSays(std::string term) {
  return [term](Client& client) {
    return client.Shows("GachaNext") && client.TextOf("GachaNext") == Translate(term);
  };
}

// Whether the card of a slot, counted from 1, lies face up.
std::function<bool(Client&)> CardTurned(int slot) {
  return [slot](Client&) {
    const Ref<GachaMachineController> machine = GachaManager::instance->gachaMachine;
    return machine && machine->cardObjs()[static_cast<size_t>(slot - 1)]->isOpened();
  };
}

// Three packs bought at once, after the day's deal: each of the three openings deals its cards; those of the
// first are turned by a click on each, those of the others by the button, which then leads on, the last time
// to the results.
std::vector<Step> DrawThree() {
  const auto amount = [](int packs) {
    return [packs](Client& client) {
      const Ref<Node> popup = client.Find("PackDetailPopup");
      return popup && popup->Get<PackDetailPopup>()->buyAmount == packs;
    };
  };
  std::vector<Step> steps = {
      {At("CoinPrice"), Shows("PackDetailPopup/Add"), ""},
      {At("PackDetailPopup/Add"), amount(2), ""},
      {At("PackDetailPopup/Add"), amount(3), "three_packs_detail"},
      {At("PackDetailPopup/Confirm"), Shows("ConfirmPurchasePackPopup/Yes"), ""},
      {At("ConfirmPurchasePackPopup/Yes"), MachineReady, ""},
      {At("GachaPlay"), GachaButtonSays("MainScene/Open_Text"), "three_packs_dealt_1"}};
  for (int slot = 1; slot < 5; ++slot) {
    steps.push_back({At(fmt::format("Machine/GachaMachine_v3/Card{}", slot)), CardTurned(slot),
                     slot == 3 ? "three_packs_clicked_3" : ""});
  }
  steps.push_back(
      {At("Machine/GachaMachine_v3/Card5"), GachaButtonSays("MainScene/Next_Text"), "three_packs_opened_1"});
  for (int opening = 1; opening <= 3; ++opening) {
    if (opening > 1) {
      steps.push_back({At("GachaNext"), GachaButtonSays("MainScene/Next_Text"),
                       fmt::format("three_packs_opened_{}", opening)});
    }
    if (opening < 3) {
      steps.push_back({At("GachaNext"), GachaButtonSays("MainScene/Open_Text"),
                       fmt::format("three_packs_dealt_{}", opening + 1)});
    }
  }
  steps.push_back({At("GachaNext"), Shows("GachaResult/OK"), "three_packs_results"});
  steps.push_back({At("GachaResult/OK"), Gone("GachaResult"), ""});
  return steps;
}

// Of the popup that asks before a product is bought.
ConfirmPurchaseProductPopup* ProductQuestion(Client& client) {
  const Ref<Node> popup = client.Find("ConfirmPurchaseProductPopup");
  return popup ? popup->Get<ConfirmPurchaseProductPopup>().get() : nullptr;
}

std::vector<Step> ShopSteps() {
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
  then(DrawThree());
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

// What the counters on the screen show, the profile holds and the server has stored must be one: what
// differs, or nothing once they agree, which is then printed.
std::string BalancesDiffer(World& world, Client& client, const std::string& step) {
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
  // While a pack opens, the dust of its surplus copies waits for the results, which show what became it.
  if (!GachaManager::instance || !GachaManager::instance->gachaMachine) label("Purse/Dust/Value", dust);
  if (ShopManager::instance) label("Purse/Silver/Value", std::to_string(account.silverCoins));
  if (MainSceneMgr::instance && MainSceneMgr::instance->silverCoinBoxController->hasPool())
    label("SilverCoinBox/Coins", fmt::format("{}/100", account.silverCoins));
  if (!wrong.empty()) return fmt::format("after {}: {}", step, fmt::join(wrong, "; "));
  std::cout << ToText(JsonObject{{"step", step},
                                 {"crystals", account.crystals},
                                 {"coins", account.coins},
                                 {"dust", account.dust},
                                 {"silver", account.silverCoins}})
            << std::endl;
  return {};
}

// Walks the steps in a real window on the client, which stands in the main menu.
void RunWalk(const ShopWindowFlags& flags, World& world, Client& client, const std::vector<Step>& steps) {
  Window window("Gemward", flags.world.screenSize, Window::Kind::Visible);
  window.Connect(client.app());

  size_t next = 0;
  bool asked = false;
  // Asked once already, with nothing come of it.
  bool again = false;
  Asking asking;
  Steadiness aim(kStillFrames);
  bool isDone = false;
  std::optional<std::string> failure;
  // What the counters showed last against the server's, while they count to their new values.
  std::string differs;
  WindowWalk walk(world, client, window, flags.patience);
  const bool finished = walk.Run([&](double) {
    if (next == steps.size()) return true;
    const Step& step = steps[next];
    if (isDone) {
      // What the step set off has come to rest: its requests have been answered, and what it opened or
      // moved has got to where it goes.
      if (!IsStill()) return false;
      try {
        const std::string name = step.shot.empty() ? fmt::format("step_{}", next + 1) : step.shot;
        if (step.lasts && !step.done(client))
          throw HarnessError(fmt::format("after {}: what the step had done no longer holds", name));
        // A counter counts up or down to its new value: the balances agree once it has got there.
        differs = BalancesDiffer(world, client, name);
        if (!differs.empty()) return false;
        if (!step.shot.empty() && !window.SaveScreenshot(flags.folder / (step.shot + ".png")))
          throw HarnessError("cannot write " + step.shot + ".png");
      } catch (const std::exception& error) {
        failure = error.what();
        return true;
      }
      asked = again = isDone = false;
      aim.Reset();
      ++next;
      walk.RestartPatience();
      return false;
    }
    if ((asked || again) && step.done(client)) {
      isDone = true;
      return false;
    }
    if (asked) {
      // Nothing came of it: given again, aimed afresh.
      if (!SceneLoader::instance->isLoading() && asking.AskAgain()) {
        std::cout << ToText(JsonObject{{"again", next + 1}}) << std::endl;
        asked = false;
        again = true;
        aim.Reset();
      }
      return false;
    }
    if (step.drag) {
      const auto [from, to] = step.drag(client);
      std::cout << ToText(asking.Asked({{"drag", walk.WindowPoint(from)}, {"to", walk.WindowPoint(to)}}))
                << std::endl;
      asked = true;
      return false;
    }
    Ref<Node> node;
    try {
      node = step.target(client);
    } catch (const std::exception&) {
      // Not there yet.
      return false;
    }
    const std::optional<Vec2> point = node ? client.TappablePoint(*node) : std::nullopt;
    if (!aim.Steady(point)) return false;
    if (step.wheel != 0) {
      std::cout << ToText(asking.Asked({{"wheel", walk.WindowPoint(*point)}, {"notches", step.wheel}}))
                << std::endl;
    } else {
      std::cout << ToText(asking.Asked({{"click", walk.WindowPoint(*point)}, {"on", node->path()}}))
                << std::endl;
    }
    asked = true;
    return false;
  });
  if (!finished) {
    failure = fmt::format("stopped at step {} of {}", next + 1, steps.size());
    if (!differs.empty()) *failure += ", " + differs;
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

void RunShopWindow(const ShopWindowFlags& flags) {
  World world(flags.world);
  world.backend().Configure("/accounts/newAccount/owns", ParseJson(R"([
    {"itemType": "Diamond", "quantity": 300}, {"itemType": "Gold", "quantity": 1500},
    {"itemType": "Dust", "quantity": 300}, {"itemType": "SilverCoin", "quantity": 650}])")
                                                             .value());
  Client& client = world.AddClient({.launch = false});
  EnterMainMenu(client, "Wanderer");
  world.RunUntil([] { return MainSceneMgr::instance->silverCoinBoxController->hasPool(); }, "the silver box");
  RunWalk(flags, world, client, ShopSteps());
}

// The level milestones of the walk, in levels, each paying ten coins a level; the player stands at
// kMilestoneLevel, so that three lie below and three above.
constexpr int kMilestones[] = {3, 5, 10, 20, 30, 40};
constexpr int kMilestoneLevel = 12;
constexpr int kClaimed = 10;

MilestoneTab* Milestones(Client& client) {
  const Ref<Node> tab = client.Find("Right/Milestones");
  return tab ? tab->Get<MilestoneTab>().get() : nullptr;
}

// Whether a list has come to the front, which it takes input once it has.
bool Settled(Client& client, const std::string& list) {
  const Ref<Node> node = client.Find("Right/Milestones/" + list);
  return node && node->Get<CanvasGroup>()->interactable;
}

// Whether the level list stands in front at the player's level: its highest reached milestone just below the
// list's window, where a turn of the wheel brings it, and the next one to reach across the window's foot.
bool LevelListAtLevel(Client& client) {
  MilestoneTab* tab = Milestones(client);
  if (!tab || tab->currentMilestone != MilestoneTab::MilestoneType::PlayerLevel ||
      !Settled(client, "PlayerLevels"))
    return false;
  const Ref<Node> window = client.Find("PlayerLevels/Viewport");
  return window && PlaceAgainst(tab->playerLevelCellDict.at(kClaimed)->node(), *window) == Against::Below &&
         PlaceAgainst(tab->playerLevelCellDict.at(20)->node(), *window) == Against::AcrossTheFoot;
}

std::vector<Step> MilestoneSteps(int coinsBefore) {
  const auto cell = [](int to) {
    return [to](Client& client) -> Ref<Node> {
      MilestoneTab* tab = Milestones(client);
      return tab ? Ref<Node>(tab->playerLevelCellDict.at(to)->node()) : nullptr;
    };
  };
  // The mark on a reached milestone that says it can be claimed.
  const auto claim = [cell](Client& client) -> Ref<Node> {
    const Ref<Node> reached = cell(kClaimed)(client);
    return reached ? reached->Find("Claim") : nullptr;
  };
  const auto status = [](Client& client, int to) {
    MilestoneTab* tab = Milestones(client);
    return tab ? std::optional(tab->playerLevelCellDict.at(to)->claimStatus) : std::nullopt;
  };
  return std::vector<Step>{
      {At("ProfileButton"), Shows("Right/Tabs/MilestoneTab"), "profile"},
      {At("Right/Tabs/MilestoneTab"), LevelListAtLevel, "milestones", {}, 0, true},
      {At("Right/MilestoneTabs/RankTab"),
       [](Client& client) {
         MilestoneTab* tab = Milestones(client);
         return tab && tab->currentMilestone == MilestoneTab::MilestoneType::Ranking &&
                Settled(client, "Ranks");
       },
       "rank_milestones"},
      {At("Right/MilestoneTabs/PlayerLevelTab"), LevelListAtLevel, "milestones_again", {}, 0, true},
      // Towards the player: the list goes down to the milestones reached, until the claim of the highest
      // shows.
      {cell(20),
       [claim](Client& client) {
         const Ref<Node> button = claim(client);
         return button && client.ReachablePoint(*button).has_value();
       },
       "reached_in_view",
       {},
       -4},
      {claim,
       [status](Client& client) {
         return status(client, kClaimed) == MilestoneCell::ClaimStatus::Claimed &&
                client.Shows("GiftReceivePopup/Collect");
       },
       "milestone_claimed"},
      {At("GiftReceivePopup/Collect"),
       [coinsBefore](Client& client) {
         const server::Account account =
             client.world().backend().AccountOf(GameSparksManager::instance->userId());
         return !client.Shows("GiftReceivePopup") && account.coins == coinsBefore + kClaimed * 10;
       },
       "milestone_paid"},
  };
}

void RunMilestoneWindow(const ShopWindowFlags& flags) {
  World world(flags.world);
  JsonArray milestones;
  for (const int to : kMilestones)
    milestones.push_back(
        JsonObject{{"id", to},
                   {"from", 1},
                   {"to", to},
                   {"item", JsonArray{JsonObject{{"itemType", "Gold"}, {"quantity", to * 10}}}}});
  world.backend().Configure("/milestones/playerLevel", Json(std::move(milestones)));
  Client& client = world.AddClient({.launch = false});
  EnterMainMenu(client, "Wanderer");
  // The account has played its way to the level, as the server stores it; the game learns it as at a sign-in.
  server::Backend& backend = world.backend();
  const std::string userId = GameSparksManager::instance->userId();
  // A little past the level's start.
  int exp = 10;
  for (const auto& [level, row] : ConfigDataManager::instance->expDataDic)
    if (level <= kMilestoneLevel) exp += row.expNeed;
  backend.EditAccount(userId, [exp](server::Account& account) { account.exp = exp; });
  std::optional<bool> read;
  GameSparksManager& game = *GameSparksManager::instance;
  game.GetPlayerInfo({&game, [&read](bool success, JsonView data) {
                        read = success && Profile().SetPlayerInfoByGSData(data, true);
                      }});
  world.RunUntil([&read] { return read.has_value(); }, "the player's record");
  if (!*read || Profile().playerLv != kMilestoneLevel)
    throw HarnessError(
        fmt::format("the player stands at level {}, not {}", Profile().playerLv, kMilestoneLevel));
  MainSceneMgr::instance->InitPlayerInfo();
  RunWalk(flags, world, client, MilestoneSteps(backend.AccountOf(userId).coins));
}

// From the story map, with stamina to refill and too few crystals to pay for it, by the offer to buy some to
// the shop where crystals are sold, and out of it to the main menu.
std::vector<Step> StaminaSteps() {
  const auto onMap = [](Client& client) {
    return StorySceneMgr::instance && StorySceneMgr::instance->isSceneAssetReady() &&
           !ShopManager::instance && client.Shows("TopBar/Refill");
  };
  return {{At("Story"), onMap, "story_map"},
          {At("TopBar/Refill"), Shows("StaminaRecoverDialogue/Box/Buttons/Crystal"), "refill_offer"},
          {At("StaminaRecoverDialogue/Box/Buttons/Crystal"), Shows("@Shop/CrystalNotEnoughDesc_text"),
           "too_few_crystals"},
          // The card shop, whose rotation alone sells crystals today.
          {At("ConfirmPopup/OK"),
           [](Client&) {
             if (!InShop() || !Shops().currentShop) return false;
             const auto sells = [](const ShopData& shop) {
               return std::ranges::any_of(std::array{true, false}, [&](bool isFree) {
                 return std::ranges::any_of(shop.ProductsOf(isFree), [](const auto& product) {
                   return std::ranges::any_of(
                       product->items, [](const auto& item) { return item.itemType == ItemType::Diamond; });
                 });
               });
             };
             return Shops().currentShop->id == "cards" && sells(*Shops().currentShop);
           },
           "crystal_shop"},
          // The offer loads the shop as one that does not lead back, so its way out is the main menu's.
          {At("TopBar/Back"), [](Client&) { return MainSceneMgr::instance && !ShopManager::instance; },
           "way_back"}};
}

// A player who has spent stamina and has ten crystals, fewer than a refill costs; the day's card shop sells
// crystals (product 15), and the daily shop does not.
void RunStaminaWindow(const ShopWindowFlags& flags) {
  World world(flags.world);
  server::Backend& backend = world.backend();
  backend.Configure("/accounts/newAccount/owns",
                    ParseJson(R"([{"itemType": "Diamond", "quantity": 10}])").value());
  backend.Configure("/shop/shops/0/normalProducts", ParseJson("[10, 11, 12, 13, 14]").value());
  backend.Configure("/shop/shops/1/normalProducts", ParseJson("[15, 30, 31, 32]").value());
  Client& client = world.AddClient({.launch = false});
  EnterMainMenu(client, "Wanderer");
  const int64_t fullAt = world.unixMillis() / 1000 + 3600;
  world.backend().EditAccount(GameSparksManager::instance->userId(),
                              [fullAt](server::Account& account) { account.staminaFullAt = fullAt; });
  std::optional<bool> read;
  GameSparksManager& game = *GameSparksManager::instance;
  game.GetPlayerInfo({&game, [&read](bool success, JsonView data) {
                        read = success && Profile().SetPlayerInfoByGSData(data, true);
                      }});
  world.RunUntil([&read] { return read.has_value(); }, "the player's record");
  if (!*read || Profile().staminaRecoverTime != fullAt) throw HarnessError("the player's stamina is full");
  RunWalk(flags, world, client, StaminaSteps());
}

}  // namespace

void AddShopWindowCommand(CLI::App& lab) {
  const auto add = [&lab](const char* name, const char* description, void (*run)(const ShopWindowFlags&)) {
    const auto flags = std::make_shared<ShopWindowFlags>();
    CLI::App& command = *lab.add_subcommand(name, description);
    command.add_option("DIR", flags->folder, "Where the pictures go")->required();
    command.add_option("--patience", flags->patience,
                       "Seconds to wait for each step, the first with the start");
    AddWorldFlags(command, flags->world);
    command.callback([flags, run] {
      std::filesystem::create_directories(flags->folder);
      run(*flags);
    });
  };
  add("shop-window",
      "Opens the game at the main menu in a real window, prints each click of a walk through the silver box "
      "and the shop that it waits for, checks the balances after each, and saves pictures in DIR",
      RunShopWindow);
  add("milestone-window",
      "Opens the game at the main menu in a real window for a player between milestones, prints each click "
      "of "
      "a walk through the profile's milestone lists to a claim, checks the lists' place and the balances, "
      "and "
      "saves pictures in DIR",
      RunMilestoneWindow);
  add("stamina-window",
      "Opens the game at the main menu in a real window for a player with stamina to refill and too few "
      "crystals, prints each click of a walk from the story map's refill to the shop that sells crystals and "
      "out, checks the balances after each, and saves pictures in DIR",
      RunStaminaWindow);
}

}  // namespace gemward
