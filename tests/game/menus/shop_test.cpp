#include <gmock/gmock.h>

#include "engine/assets/assets.h"
#include "engine/assets/localization.h"
#include "engine/core/device.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/stage.h"
#include "engine/widgets/text.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/common.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/menus/shop/bundle_shop_view.h"
#include "game/menus/shop/confirm_purchase_product_popup.h"
#include "game/menus/shop/gacha_machine.h"
#include "game/menus/shop/gacha_manager.h"
#include "game/menus/shop/gacha_result.h"
#include "game/menus/shop/pack_canvas.h"
#include "game/menus/shop/shop_manager.h"
#include "game/menus/shop/shop_view.h"
#include "game/menus/shop/silver_coin_box.h"
#include "game/online/backend/game_sparks_manager.h"
#include "support/sign_in.h"
#include "support/world.h"

namespace gemward {
namespace {

PlayerProfile& Profile() { return GameSaveManager::instance->playerProfile; }

// The brightest and the darkest tint of what is drawn at or below a node.
bool IsAtOrBelow(const Node& node, const Node& root) {
  for (const Node* at = &node; at; at = at->parent() ? at->parent().get() : nullptr)
    if (at == &root) return true;
  return false;
}

std::pair<float, float> TintsBelow(const Node& node) {
  float brightest = 0;
  float darkest = 1;
  const Stage stage(Stage::Purpose::Drawing);
  for (const Stage::Item* item : stage.items()) {
    if (!IsAtOrBelow(item->widget->node(), node)) continue;
    brightest = std::max(brightest, item->placement.tint.r);
    darkest = std::min(darkest, item->placement.tint.r);
  }
  return {brightest, darkest};
}

int OwnedCopies() {
  int copies = 0;
  for (const auto& [card, count] : GameSaveManager::instance->GetOwnedCardDict()) copies += count;
  return copies;
}

// A player with something of every currency, who reaches the shop through its button.
class ShopTest : public testing::Test {
 protected:
  ShopTest() {
    world.backend().Configure("/accounts/newAccount/owns", ParseJson(R"([
      {"itemType": "Diamond", "quantity": 500}, {"itemType": "Gold", "quantity": 2000},
      {"itemType": "Dust", "quantity": 1600}, {"itemType": "SilverCoin", "quantity": 350},
      {"itemType": "Ticket", "itemID": 1, "quantity": 3}])")
                                                               .value());
  }

  void EnterShop(JsonObject sceneData = {}) {
    EnterMainMenu(player, "Wanderer");
    if (sceneData.empty()) {
      player.Tap("ShopButton");
    } else {
      SceneLoader::instance->LoadScene(kShopScene,
                                       {.loadingMode = LoadingMode::Short, .loadSceneData = sceneData});
    }
    player.WaitForScene(kShopScene);
    world.RunUntil([] { return ShopManager::instance && ShopManager::instance->getCardPackSuccess; },
                   "the packs");
    world.Run(1);
  }
  void OpenPacks() {
    if (ShopManager::instance->currentCanvas() != ShopManager::instance->packCanvas()) player.Tap("PackTab");
    player.WaitFor("CoinPrice");
    world.Run(0.6);
  }
  server::Account Server() { return world.backend().AccountOf(GameSparksManager::instance->userId()); }
  void ExpectBalancesAgree() {
    const server::Account account = Server();
    EXPECT_EQ(Profile().playerCrystal, account.crystals);
    EXPECT_EQ(Profile().playerCoin, account.coins);
    EXPECT_EQ(Profile().GetPlayerDust(), account.dust);
    EXPECT_EQ(Profile().playerSilverCoin, account.silverCoins);
  }
  // From a price button to the opening machine, with the popup's + pressed as often as asked.
  void Buy(const char* priceButton, int adds = 0) {
    player.Tap(priceButton);
    for (int add = 0; add < adds; ++add) player.Tap("PackDetailPopup/Add");
    player.Tap("PackDetailPopup/Confirm");
    player.Tap("ConfirmPurchasePackPopup/Yes");
    player.WaitFor("GachaPlay");
    world.RunUntil(
        [] {
          return GachaManager::instance->gachaMachine && GachaManager::instance->gachaMachine->GetIsReady();
        },
        "the machine to stand ready");
  }
  // As many packs as the popup allows, straight to the results and out of them.
  void BuyMostAndSkip(const char* priceButton) {
    player.Tap(priceButton);
    player.Tap("PackDetailPopup/Max");
    player.Tap("PackDetailPopup/Confirm");
    player.Tap("ConfirmPurchasePackPopup/Yes");
    player.WaitFor("GachaPlay");
    player.Tap("GachaSkip");
    LeaveResults();
  }
  void LeaveResults() {
    player.Tap("GachaResult/OK");
    player.WaitUntilGone("GachaResult");
  }
  // Turns every card of the draw at once: the header's dust is then the server's, and stays so after.
  void SkipToTheResultsWithTheServersDust() {
    player.Tap("GachaSkip");
    player.WaitFor("GachaResult");
    world.Run(1.5);
    EXPECT_EQ(player.TextOf("Purse/Dust/Value"),
              fmt::format("{}/{}", Server().dust, ConfigDataManager::instance->dustLimit));
    LeaveResults();
    ExpectBalancesAgree();
  }

  World world;
  Client& player = world.AddClient({.launch = false});
};

TEST_F(ShopTest, APackBoughtWithCoinsOpensAndItsCardsAndBalancesMatchTheServer) {
  EnterShop();
  // The daily shop comes forward once its lists have come.
  EXPECT_EQ(ShopManager::instance->currentCanvas(), Ref<Node>(ShopManager::instance->shopView->node()));
  OpenPacks();
  EXPECT_EQ(player.TextOf("CoinPrice/Label"),
            Translate("Shop/DailyDeal_text") + "\n<color=good>50</color> / pack");
  const int copies = OwnedCopies();
  const int coins = Server().coins;
  Buy("CoinPrice");
  EXPECT_EQ(Server().coins, coins - 50);
  world.Run(1);
  EXPECT_EQ(player.TextOf("Coins/Value"), std::to_string(coins - 50));

  player.Tap("GachaPlay");
  player.WaitFor("GachaNext");
  player.Tap("GachaNext");
  world.Run(1.5);
  player.Tap("GachaNext");
  GachaResultController& result = *player.WaitFor("GachaResult").Get<GachaResultController>();
  int counted = 0;
  for (const auto& [rarity, count] : result.rarityDict) counted += count;
  EXPECT_EQ(counted, 5);
  EXPECT_GT(OwnedCopies(), copies);
  EXPECT_LE(OwnedCopies(), copies + 5);
  LeaveResults();
  ExpectBalancesAgree();
  // The day's discount is spent: the second pack costs the full price.
  world.RunUntil([&] { return player.TextOf("CoinPrice/Label") == "100 / pack"; },
                 "the price after the deal");
}

TEST_F(ShopTest, ASwipeTurnsTheCardsThatItPassesAndTheButtonTurnsTheRest) {
  EnterShop();
  OpenPacks();
  Buy("CrystalPrice");
  player.Tap("GachaPlay");
  player.WaitFor("GachaNext");
  const GachaMachineController& machine = *GachaManager::instance->gachaMachine;
  player.Press("Machine/GachaMachine_v3/Card1");
  player.MoveTo("Machine/GachaMachine_v3/Card3");
  player.MoveTo("Machine/GachaMachine_v3/Card5");
  player.Release();
  for (const int slot : {0, 2, 4}) EXPECT_TRUE(machine.cardObjs()[slot]->isOpened()) << slot;
  if (machine.HasClosedCard()) {
    player.Tap("GachaNext");
    EXPECT_FALSE(machine.HasClosedCard());
  }
  world.RunUntil([&] { return player.TextOf("GachaNext") == Translate("MainScene/Next_Text"); },
                 "the line-up");
  player.Tap("GachaNext");
  player.WaitFor("GachaResult");
  LeaveResults();
}

// A face-down card shows its back to the player: a tap there turns it, and so does a pointer that passes
// over it without pressing, but neither does anything before the cards are dealt.
TEST_F(ShopTest, ATapOrAPointerPassingOverAFaceDownCardTurnsIt) {
  EnterShop();
  OpenPacks();
  BuyMostAndSkip("CoinPrice");
  Buy("CoinPrice", 1);
  const auto card = [](int slot) { return fmt::format("Machine/GachaMachine_v3/Card{}", slot); };
  player.Tap("GachaPlay");
  const GachaMachineController& machine = *GachaManager::instance->gachaMachine;
  // Dealt, but not yet to be turned.
  player.WaitFor(card(3));
  player.MoveTo(card(3));
  ASSERT_FALSE(machine.GetCanReveal());
  EXPECT_FALSE(machine.cardObjs()[2]->isOpened());

  const std::function<void(int)> ways[] = {
      [&](int slot) {
        Node& node = player.WaitFor(card(slot));
        const Ref<Node> pressed = Pointer::PressTargetAt(Canvas::LocalToScreen(node));
        EXPECT_TRUE(pressed && pressed->IsInside(node)) << (pressed ? pressed->path() : "nothing");
        player.Tap(node);
      },
      // Up off the row, across above it and down onto the card, so as to pass over no other card.
      [&](int slot) {
        Node& node = player.WaitFor(card(slot));
        const float above = Canvas::LocalToScreen(node, Vec2(0, node.rect().size().y * 1.5f)).y;
        player.MoveTo(Vec2(Input::Get().pointer().x, above));
        player.MoveTo(Vec2(Canvas::LocalToScreen(node).x, above));
        player.MoveTo(card(slot));
      },
  };
  for (int way = 0; way < std::ssize(ways); ++way) {
    world.RunUntil([&] { return player.TextOf("GachaNext") == Translate("MainScene/Open_Text"); },
                   "the cards to turn");
    for (const int slot : {1, 3, 5}) {
      ways[way](slot);
      EXPECT_TRUE(machine.cardObjs()[slot - 1]->isOpened()) << way << " " << slot;
      EXPECT_FALSE(machine.cardObjs()[slot == 5 ? 3 : slot]->isOpened()) << way << " " << slot;
    }
    EXPECT_FALSE(machine.cardObjs()[1]->isOpened()) << way;
    player.Tap("GachaNext");
    world.RunUntil([&] { return player.TextOf("GachaNext") == Translate("MainScene/Next_Text"); },
                   "the line-up");
    player.Tap("GachaNext");
  }
  player.WaitFor("GachaResult");
  LeaveResults();
}

// Three packs are three openings: each deals its cards, the button turns the closed ones, and the last
// leads to the results.
TEST_F(ShopTest, EveryOpeningOfSeveralPacksDealsItsCardsAndTurnsThem) {
  EnterShop();
  OpenPacks();
  // The day's deal sells one pack; then they are a hundred coins each.
  BuyMostAndSkip("CoinPrice");
  world.RunUntil([&] { return player.TextOf("CoinPrice/Label") == "100 / pack"; },
                 "the price after the deal");
  Buy("CoinPrice", 2);
  player.Tap("GachaPlay");
  const GachaMachineController& machine = *GachaManager::instance->gachaMachine;
  const auto waitForButton = [&](const char* term, const char* what) {
    world.RunUntil([&] { return player.Shows("GachaNext") && player.TextOf("GachaNext") == Translate(term); },
                   what);
  };
  for (int opening = 1; opening <= 3; ++opening) {
    waitForButton("MainScene/Open_Text", "the button that turns the cards");
    for (const Ref<CardInGacha>& card : machine.cardObjs())
      EXPECT_TRUE(player.ReachablePoint(card->node())) << opening;
    player.Tap("GachaNext");
    EXPECT_FALSE(machine.HasClosedCard()) << opening;
    waitForButton("MainScene/Next_Text", "the line-up");
    player.Tap("GachaNext");
  }
  GachaResultController& result = *player.WaitFor("GachaResult").Get<GachaResultController>();
  int counted = 0;
  for (const auto& [rarity, count] : result.rarityDict) counted += count;
  EXPECT_EQ(counted, 15);
  LeaveResults();
  ExpectBalancesAgree();
}

TEST_F(ShopTest, SkipLeadsToTheResultsAtEveryMomentOfTheOpening) {
  EnterShop();
  OpenPacks();
  const std::function<void()> moments[] = {
      [] {},
      [&] { player.Tap("GachaPlay"); },
      [&] {
        player.Tap("GachaPlay");
        world.Run(1);
      },
      [&] {
        player.Tap("GachaPlay");
        player.WaitFor("GachaNext");
        player.Tap("GachaNext");
      },
  };
  for (const auto& moment : moments) {
    Buy("CrystalPrice");
    moment();
    player.Tap("GachaSkip");
    GachaResultController& result = *player.WaitFor("GachaResult").Get<GachaResultController>();
    EXPECT_FALSE(GachaManager::instance->gachaMachine);
    int counted = 0;
    for (const auto& [rarity, count] : result.rarityDict) counted += count;
    EXPECT_EQ(counted, 5);
    LeaveResults();
  }
  ExpectBalancesAgree();
}

// A pack of the mythic cards alone, each of which the player holds three of, gives only dust: the header
// counts it once the results show which cards became it, not while the cards are still face down.
TEST_F(ShopTest, TheHeaderCountsADrawsDustOnlyOnceItsResultsShow) {
  world.backend().Configure("/shop/pools/0/weights", ParseJson(R"({"Mythic": 1})").value());
  world.backend().Configure("/accounts/newAccount/owns", ParseJson(R"([
      {"itemType": "Diamond", "quantity": 500}, {"itemType": "Dust", "quantity": 1600},
      {"itemType": "Card", "itemInfo": "r_36", "quantity": 3}, {"itemType": "Card", "itemInfo": "b_37", "quantity": 3},
      {"itemType": "Card", "itemInfo": "g_37", "quantity": 3}, {"itemType": "Card", "itemInfo": "y_36", "quantity": 3},
      {"itemType": "Card", "itemInfo": "p_36", "quantity": 3}, {"itemType": "Card", "itemInfo": "w_34", "quantity": 3}])")
                                                             .value());
  EnterShop();
  OpenPacks();
  const std::string shownBefore = player.TextOf("Purse/Dust/Value");
  Buy("CrystalPrice");
  world.Run(2);
  ASSERT_GT(Server().dust, 1600);
  EXPECT_EQ(player.TextOf("Purse/Dust/Value"), shownBefore);
  SkipToTheResultsWithTheServersDust();
}

// Dust that pays for a draw leaves the header at once: five packs at 150 dust each from 1,600 leave 850,
// before any card is turned.
TEST_F(ShopTest, TheDustThatPaysForADrawLeavesTheHeaderAtOnce) {
  EnterShop();
  OpenPacks();
  player.Tap("Packs/Viewport");
  ShopManager::instance->packCanvasView->scrollView->SelectCell(1);
  world.Run(1);
  Buy("DustPrice");
  world.Run(1);
  EXPECT_EQ(player.TextOf("Purse/Dust/Value"), fmt::format("850/{}", ConfigDataManager::instance->dustLimit));
  SkipToTheResultsWithTheServersDust();
}

TEST_F(ShopTest, TheDetailPopupSellsOnlyWholeAffordableStepsWithinTheLimit) {
  EnterShop();
  OpenPacks();
  player.Tap("Packs/Viewport");
  ShopManager::instance->packCanvasView->scrollView->SelectCell(1);
  world.Run(1);
  // Five packs a step at 150 dust each, 1,600 dust: two steps of five, and never a part of one.
  player.Tap("DustPrice");
  PackDetailPopup& popup = *player.WaitFor("PackDetailPopup").Get<PackDetailPopup>();
  EXPECT_EQ(popup.buyAmount, 5);
  player.Tap("PackDetailPopup/Max");
  EXPECT_EQ(popup.buyAmount, 10);
  EXPECT_EQ(popup.GetTotalPrice(), 1500);
  player.Tap("PackDetailPopup/Minus");
  EXPECT_EQ(popup.buyAmount, 5);
  EXPECT_TRUE(popup.CanConfirm());

  world.backend().EditAccount(GameSparksManager::instance->userId(),
                              [](server::Account& account) { account.dust = 600; });
  Profile().SetPlayerDust(600);
  popup.SetDetail(PackPurchaseType::Dust, 150, 5, 20, nullptr, popup.pack, "", 0, -1);
  EXPECT_EQ(popup.buyAmount, 0);
  EXPECT_FALSE(popup.CanConfirm());
  EXPECT_FALSE(popup.confirmBtn->interactable);
}

TEST_F(ShopTest, TwoTapsOnTheLastQuestionBuyOnce) {
  EnterShop();
  OpenPacks();
  player.Tap("CrystalPrice");
  player.Tap("PackDetailPopup/Confirm");
  ConfirmPurchasePackPopup& question =
      *player.WaitFor("ConfirmPurchasePackPopup").Get<ConfirmPurchasePackPopup>();
  question.OnConfirmClicked();
  question.OnConfirmClicked();
  player.WaitFor("GachaPlay");
  world.Run(2);
  EXPECT_EQ(Server().crystals, 495);
  player.Tap("GachaSkip");
  LeaveResults();
}

// The last question counts in the singular for one pack bought with one ticket, and in the plural for five.
TEST_F(ShopTest, TheLastQuestionCountsOnePackAndOneTicketInTheSingular) {
  EnterShop();
  OpenPacks();
  player.Tap("TicketPrice1");
  player.Tap("PackDetailPopup/Confirm");
  player.WaitFor("ConfirmPurchasePackPopup");
  EXPECT_EQ(player.TextOf("ConfirmPurchasePackPopup/Box/Body"), "Spend 1 Pack Ticket on 1 pack?");
  player.Tap("ConfirmPurchasePackPopup/No");
  player.WaitUntilGone("ConfirmPurchasePackPopup");
  player.Back();
  player.WaitUntilGone("PackDetailPopup");

  // The second pack sells five at a time, for dust.
  player.Tap("Packs/Viewport");
  ShopManager::instance->packCanvasView->scrollView->SelectCell(1);
  world.Run(1);
  player.Tap("DustPrice");
  player.Tap("PackDetailPopup/Confirm");
  player.WaitFor("ConfirmPurchasePackPopup");
  EXPECT_EQ(player.TextOf("ConfirmPurchasePackPopup/Box/Body"), "Spend 750 Dust on 5 packs?");
}

TEST_F(ShopTest, ATicketLinkOpensItsPackAndKeepsTheDailyShopBack) {
  EnterShop({{"ticketIndex", 1}});
  EXPECT_EQ(ShopManager::instance->currentCanvas(), ShopManager::instance->packCanvas());
  const PackDataPtr pack = ShopManager::instance->packCanvasView->currentPack();
  ASSERT_TRUE(pack);
  EXPECT_EQ(pack->packId, 1);
  Buy("TicketPrice1");
  EXPECT_EQ(Server().crystals, 500);
  player.Tap("GachaSkip");
  LeaveResults();
  EXPECT_EQ(Profile().GetItemQuantity(ItemType::Ticket, 1), 2);
}

TEST_F(ShopTest, ATicketLinkMatchesAMainPoolsOwnTicket) {
  world.backend().Configure("/shop/pools/2", ParseJson(R"({"id": 3, "packId": 2, "packImg": "ember",
    "packDescription": "ember", "ticketId": 9, "ticketPrice": 1, "cards": {"natures": ["Red"]},
    "weights": {"Common": 1}})")
                                                 .value());
  EnterShop({{"ticketIndex", 9}});
  ASSERT_TRUE(ShopManager::instance->packCanvasView->currentPack());
  EXPECT_EQ(ShopManager::instance->packCanvasView->currentPack()->packId, 2);
}

TEST_F(ShopTest, ARewardForBuyingIsChosenOnceItsPacksAreBought) {
  EnterShop();
  OpenPacks();
  // The day's one discounted pack first: a popup sells no more than those while some are left.
  Buy("CrystalPrice");
  player.Tap("GachaSkip");
  LeaveResults();
  BuyMostAndSkip("CrystalPrice");
  world.RunUntil([&] { return player.TextOf("Reward/Count/Value") == "1"; }, "the reward to be claimable");
  player.Tap("Reward");
  // The first row is the title of the milestone reached; its cards follow.
  Node& rows = player.WaitFor("GetCardRewardPopup/Rows");
  world.Run(0.5);
  player.Tap(rows.child(1).Find("Get"));
  player.Tap("CardInfoPopup/Confirm");
  player.Tap("YesNoPopup/Yes");
  player.WaitFor("GiftReceivePopup");
  world.Run(1);
  EXPECT_FALSE(player.Shows("GetCardRewardPopup"));
  ExpectBalancesAgree();
}

TEST_F(ShopTest, TheDailyShopSellsARefreshesAndTheBundleShopSellsABundle) {
  EnterShop();
  ShopView& shop = *ShopManager::instance->shopView;
  ASSERT_TRUE(shop.currentShop);
  const std::string rotation = shop.currentShop->recordID;
  world.Run(1);
  // The day's free product is one of two, drawn for each player.
  const int free = shop.currentShop->freePool.begin()->first;
  const server::Account before = Server();
  player.Tap("Product_" + std::to_string(free));
  player.WaitFor("GiftReceivePopup");
  EXPECT_EQ(free == 1 ? Server().coins - before.coins : Server().silverCoins - before.silverCoins,
            free == 1 ? 50 : 60);
  player.Tap("GiftReceivePopup/Collect");

  player.Tap("PayRefresh");
  player.Tap("YesNoPopup/Yes");
  world.RunUntil([&] { return shop.currentShop && shop.currentShop->recordID != rotation; },
                 "a new rotation");
  EXPECT_EQ(Server().crystals, 490);

  player.Tap("BundleTab");
  player.WaitFor("BundlePage/Bundles");
  world.Run(1);
  BundleShopView& bundles = *ShopManager::instance->bundleShopView;
  bundles.scrollView->SelectCell(1);
  world.Run(1);
  player.Tap("Bundle_51");
  player.Tap("ConfirmPurchaseProductPopup/Confirm");
  player.WaitFor("GiftReceivePopup");
  EXPECT_EQ(Server().crystals, 450);
  EXPECT_EQ(Profile().GetItemQuantity(ItemType::Ticket, 1), 8);
  ExpectBalancesAgree();
}

// The question before a purchase names each item that comes with it, three rows in view and the rest below.
TEST_F(ShopTest, TheQuestionBeforeAPurchaseNamesEachItem) {
  world.backend().Configure("/shop/products/28/items", ParseJson(R"([
    {"itemType": "Ticket", "itemID": 1, "quantity": 5}, {"itemType": "Dust", "quantity": 500},
    {"itemType": "Gold", "quantity": 500}, {"itemType": "Card", "itemInfo": "g_36", "quantity": 1}])")
                                                           .value());
  EnterShop();
  player.Tap("BundleTab");
  player.WaitFor("BundlePage/Bundles");
  ShopManager::instance->bundleShopView->scrollView->SelectCell(1);
  world.Run(1);
  player.Tap("Bundle_51");
  const Node& items = player.WaitFor("ConfirmPurchaseProductPopup/Items");
  const std::vector<Ref<Node>> rows = items.Get<ScrollView>()->content->children();
  const std::vector<RewardData>& given =
      ShopManager::instance->bundleShopView->currentShop->productDict.at(51)->items;
  ASSERT_EQ(rows.size(), given.size());
  for (size_t row = 0; row < rows.size(); ++row)
    EXPECT_EQ(rows[row]->Find("Name")->Get<Text>()->text(),
              Common::GetItemName(given[row].itemType, given[row].itemID, given[row].itemInfo) + " x" +
                  std::to_string(given[row].quantity));
  EXPECT_EQ(items.Get<ScrollView>()->value(), 1) << "from the first row";
  EXPECT_LT(items.size().y, 3.5f * rows.front()->size().y) << "three rows in view";
  EXPECT_GT(items.size().y, 3 * rows.front()->size().y);
  // The list covers neither the question nor the tabs.
  const auto span = [&](std::string_view path) {
    const Node& node = *player.Find(path);
    const float a = Canvas::LocalToScreen(node, {0, node.rect().min.y}).y;
    const float b = Canvas::LocalToScreen(node, {0, node.rect().max.y}).y;
    return std::pair(std::min(a, b), std::max(a, b));
  };
  const auto apart = [](std::pair<float, float> a, std::pair<float, float> b) {
    return a.second <= b.first || b.second <= a.first;
  };
  const auto list = span("ConfirmPurchaseProductPopup/Items");
  EXPECT_TRUE(apart(list, span("ConfirmPurchaseProductPopup/Question")));
  EXPECT_TRUE(apart(list, span("ConfirmPurchaseProductPopup/Tabs/Tab0")));
}

// A shop's grid is shown from its top each time it is built, also for a new rotation of the same shop.
TEST_F(ShopTest, ANewRotationIsShownFromTheTopOfTheGrid) {
  world.backend().Configure("/shop/shops/0/normal", 8);
  EnterShop();
  ShopView& shop = *ShopManager::instance->shopView;
  const std::string rotation = shop.currentShop->recordID;
  const ScrollView& grid = *player.Find("ShopPage/Products")->Get<ScrollView>();
  player.Scroll("ShopPage/Products", -10);
  ASSERT_LT(grid.value(), 1) << "the day's shop is longer than its view";
  player.Tap("PayRefresh");
  player.Tap("YesNoPopup/Yes");
  world.RunUntil([&] { return shop.currentShop && shop.currentShop->recordID != rotation; },
                 "a new rotation");
  world.Run(1);
  EXPECT_EQ(grid.value(), 1);
}

// The reply of a purchase may come once the player has turned to another page; what it gave still shows.
TEST_F(ShopTest, APurchaseAnsweredOnAnotherPageStillShowsWhatItGave) {
  EnterShop();
  world.Run(1);
  ShopView& shop = *ShopManager::instance->shopView;
  player.Tap("Product_" + std::to_string(shop.currentShop->freePool.begin()->first));
  ShopManager::instance->BundleButtonOnClick();
  player.WaitFor("GiftReceivePopup/Collect");
  player.Tap("GiftReceivePopup/Collect");
  ExpectBalancesAgree();
}

TEST_F(ShopTest, TheSilverBoxDrawsFromTheMainMenuAndCountsItsDrawsLeft) {
  EnterMainMenu(player, "Wanderer");
  SilverCoinBoxController& box = *MainSceneMgr::instance->silverCoinBoxController;
  world.RunUntil([&] { return box.hasPool(); }, "the silver pool");
  EXPECT_EQ(player.TextOf("SilverCoinBox/Coins"), "350/100");
  EXPECT_EQ(player.TextOf("SilverCoinBox/Remain"), "3/3");
  player.Tap("SilverCoinBox/Box");
  player.Tap("PackDetailPopup/Confirm");
  player.Tap("ConfirmPurchasePackPopup/Yes");
  player.WaitFor("GachaPlay");
  player.Tap("GachaSkip");
  LeaveResults();
  EXPECT_EQ(player.TextOf("SilverCoinBox/Coins"), "250/100");
  EXPECT_EQ(player.TextOf("SilverCoinBox/Remain"), "2/3");
  ExpectBalancesAgree();

  // A reply that paid nothing is a failed draw, whatever cards it names.
  const int copies = OwnedCopies();
  const Json paidNothing = ParseJson(R"({"updatedCurrency": -1, "gachaResult": ["g_1"], "dustList": [0],
                                         "drawCount": 1, "purchaseType": 4, "isAllDrawn": false})")
                               .value();
  box.OnGetGachaResult(true, paidNothing);
  player.WaitFor("ConfirmPopup");
  EXPECT_EQ(OwnedCopies(), copies);
  EXPECT_EQ(box.playerSilverCoinAmount, 250);
}

TEST_F(ShopTest, TheSilverBoxTakesNoTapBeforeItsPoolHasCome) {
  EnterMainMenu(player, "Wanderer");
  SilverCoinBoxController& box = *MainSceneMgr::instance->silverCoinBoxController;
  box.SetData(350, 0, 3, false, nullptr);
  EXPECT_FALSE(box.hasPool());
  EXPECT_EQ(player.TextOf("SilverCoinBox/Coins"), "");
  box.OnBoxClicked();
  world.Run(0.5);
  EXPECT_FALSE(player.Shows("PackDetailPopup"));
}

// Until its pool has come, and all through the first-run step that leads to the shop, the box is greyed as a
// whole and shows no numbers; once it has a pool it shows them in full colour.
TEST(SilverBoxTest, LooksUnusableUntilItsPoolHasCome) {
  World world({.tutorialState = 5});
  Client& player = world.AddClient({.launch = false});
  EnterMainMenu(player, "Wanderer");
  world.Run(2);
  const SilverCoinBoxController& box = *MainSceneMgr::instance->silverCoinBoxController;
  ASSERT_FALSE(box.hasPool()) << "the first-run step asks for no pool";
  const auto [brightest, darkest] = TintsBelow(*player.Find("SilverCoinBox"));
  EXPECT_LE(brightest, 0.6f) << "greyed as a whole";
  EXPECT_FALSE(player.Shows("SilverCoinBox/Box/Remain"));
  EXPECT_FALSE(player.Shows("SilverCoinBox/Box/Bar"));
  EXPECT_FALSE(player.Find("SilverCoinBox/Box")->Get<Button>()->IsUsable());

  MainSceneMgr::instance->GetSilverCoinPool();
  world.RunUntil([&] { return box.hasPool(); }, "the silver pool");
  EXPECT_EQ(TintsBelow(*player.Find("SilverCoinBox/Box/Title")).second, 1);
  EXPECT_TRUE(player.Shows("SilverCoinBox/Box/Remain"));
  EXPECT_TRUE(player.Find("SilverCoinBox/Box")->Get<Button>()->IsUsable());
}

// The day's silver draws are what the coins pay for; a free draw for an advert is held back by its own pause,
// so the box offers it, and draws it, also once no paid draw is left.
TEST_F(ShopTest, TheSilverBoxDrawsForAnAdvertOnceThePaidDrawsAreSpent) {
  EnterMainMenu(player, "Wanderer");
  const SilverCoinBoxController& box = *MainSceneMgr::instance->silverCoinBoxController;
  world.RunUntil([&] { return box.hasPool(); }, "the silver pool");
  BuyMostAndSkip("SilverCoinBox/Box");
  EXPECT_EQ(player.TextOf("SilverCoinBox/Remain"), "0/3");

  player.Tap("SilverCoinBox/Box");
  const PackDetailPopup& popup = *player.WaitFor("PackDetailPopup").Get<PackDetailPopup>();
  EXPECT_FALSE(popup.confirmBtn->interactable);
  player.Tap("PackDetailPopup/Advert");
  player.Tap("Advert/Collect");
  player.WaitFor("GachaPlay");
  EXPECT_FALSE(player.Shows("ConfirmPopup")) << player.TextOf("ConfirmPopup");
  player.Tap("GachaSkip");
  LeaveResults();
  EXPECT_EQ(player.TextOf("SilverCoinBox/Remain"), "0/3");
  EXPECT_EQ(box.playerSilverCoinAmount, 50);
  ExpectBalancesAgree();
  // The next advert waits for its pause.
  player.Tap("SilverCoinBox/Box");
  EXPECT_FALSE(player.WaitFor("PackDetailPopup").Get<PackDetailPopup>()->rewardADBtn->interactable);
}

// A currency that cannot pay shows the balance it would leave, and a tap on it chooses nothing: the purchase
// goes through in the one that can.
TEST_F(ShopTest, ACurrencyThatCannotPayIsNotChosenByATap) {
  world.backend().Configure("/accounts/newAccount/owns/0/quantity", 10);
  EnterShop();
  player.Tap("Shop_icon");
  world.Run(1);
  player.Tap("Product_73");
  ConfirmPurchaseProductPopup& popup =
      *player.WaitFor("ConfirmPurchaseProductPopup").Get<ConfirmPurchaseProductPopup>();
  world.Run(0.5);
  const Node& crystals = *player.Find("ConfirmPurchaseProductPopup/Tab0");
  ASSERT_EQ(popup.currencyList.front(), CurrencyType::Diamond);
  EXPECT_EQ(crystals.Get<ProductCurrencyTab>()->targetNum, -10);
  EXPECT_EQ(popup.selectCurrency, CurrencyType::SilverCoin);
  player.Tap(Canvas::LocalToScreen(crystals));
  world.Run(0.5);
  EXPECT_FALSE(crystals.Get<ProductCurrencyTab>()->isOn);
  EXPECT_EQ(popup.selectCurrency, CurrencyType::SilverCoin);
  player.Tap("ConfirmPurchaseProductPopup/Confirm");
  player.WaitFor("GiftReceivePopup/Collect");
  EXPECT_EQ(Server().crystals, 10);
  EXPECT_EQ(Server().silverCoins, 50);
  ExpectBalancesAgree();
}

// Each tile of the day's shop shows whole, its price with it, at the window's full width and at four by
// three.
TEST(DailyShopTest, EveryTileShowsWholeWithItsPrice) {
  for (const Vec2 size : {Vec2(1600, 900), Vec2(1024, 768)}) {
    World world({.screenSize = size});
    world.backend().Configure("/accounts/newAccount/owns",
                              ParseJson(R"([{"itemType": "Gold", "quantity": 2000}])").value());
    Client& player = world.AddClient({.launch = false});
    EnterMainMenu(player, "Wanderer");
    player.Tap("ShopButton");
    player.WaitForScene(kShopScene);
    world.RunUntil([] { return ShopManager::instance && ShopManager::instance->shopView->currentShop; },
                   "the day's shop");
    world.Run(1.5);
    const ShopData& daily = *ShopManager::instance->shopView->currentShop;
    ASSERT_EQ(daily.freePool.size() + daily.normalPool.size(), 6u);
    const Node& viewport = *player.Find("ShopPage/Products/Viewport");
    const Vec2 a = Canvas::LocalToScreen(viewport, viewport.rect().min);
    const Vec2 b = Canvas::LocalToScreen(viewport, viewport.rect().max);
    const Rect view{glm::min(a, b), glm::max(a, b)};
    for (const auto& pool : {daily.freePool, daily.normalPool})
      for (const auto& [id, entry] : pool) {
        const Node& cell = *player.Find(fmt::format("Product_{}", id));
        for (const Vec2 corner : {cell.rect().min, cell.rect().max}) {
          const Vec2 point = Canvas::LocalToScreen(cell, corner);
          EXPECT_TRUE(point.x >= view.min.x - 0.5f && point.x <= view.max.x + 0.5f &&
                      point.y >= view.min.y - 0.5f && point.y <= view.max.y + 0.5f)
              << size.x << "x" << size.y << ": product " << id;
        }
        const std::string price = cell.Find(entry.isFree ? "Free" : "Price0/Value")->Get<Text>()->text();
        EXPECT_FALSE(price.empty()) << id;
      }
  }
}

// The opening stands on a dim over the whole shop, the top bar too, through which at most a twentieth of
// what lies behind shows: the side panel's buttons do not read between the cards.
TEST_F(ShopTest, ThePackOpeningDimsTheShopBehindIt) {
  EnterShop();
  OpenPacks();
  Buy("CrystalPrice");
  player.Tap("GachaPlay");
  player.WaitFor("GachaNext");
  world.Run(0.5);
  const Node& dim = *GachaManager::instance->gachaDim;
  ASSERT_TRUE(dim.activeInHierarchy());
  const Stage stage(Stage::Purpose::Drawing);
  const auto& items = stage.items();
  const auto dimItem =
      std::ranges::find_if(items, [&](const Stage::Item* item) { return &item->widget->node() == &dim; });
  ASSERT_NE(dimItem, items.end());
  const float opacity =
      (*dimItem)->placement.tint.a * (*dimItem)->placement.alpha * dim.Get<Image>()->color.a;
  EXPECT_GE(opacity, 0.95f);
  const Vec2 a = Canvas::LocalToScreen(dim, dim.rect().min);
  const Vec2 b = Canvas::LocalToScreen(dim, dim.rect().max);
  EXPECT_LE(std::min(a.x, b.x), 0);
  EXPECT_LE(std::min(a.y, b.y), 0);
  EXPECT_GE(std::max(a.x, b.x), 1600);
  EXPECT_GE(std::max(a.y, b.y), 900);
  for (const char* behind : {"Side/NewCards", "TopBar/Back", "CrystalPrice"}) {
    const Node& node = *player.Find(behind);
    const auto at = std::ranges::find_if(
        items, [&](const Stage::Item* item) { return IsAtOrBelow(item->widget->node(), node); });
    ASSERT_NE(at, items.end()) << behind;
    EXPECT_LT(at, dimItem) << behind << " is drawn over the dim";
  }
  player.Tap("GachaSkip");
  LeaveResults();
  EXPECT_FALSE(dim.activeInHierarchy());
}

// A shop whose rotation has ended is asked for again once, and its answer is shown even while it still looks
// due.
TEST_F(ShopTest, AShopThatLooksDueIsAskedForOnceAndThenShown) {
  EnterShop();
  ShopView& shop = *ShopManager::instance->shopView;
  Json reply;
  GameSparksManager::instance->GetShopList(
      {"cards"}, {ShopManager::instance.get(), [&](bool, JsonView data) { reply = data.json(); }});
  world.RunUntil([&] { return reply.is_object(); }, "the card shop");
  reply.as_object()["shopList"].as_array().at(0).as_object()["nextRefreshTime"] = 2;
  shop.shopDict.at("cards")->nextRefreshTime = 2;

  shop.SwitchShop("cards", false, true);
  EXPECT_FALSE(player.Shows("Blocking")) << "asked for, not shown yet";
  shop.OnGetShopListFinish(true, reply);
  EXPECT_TRUE(player.Find("FadeCanvas/Blocking")->activeSelf()) << "shown behind the fade";
  world.Run(1);
  EXPECT_EQ(player.TextOf("ShopPage/Title"), Translate("ShopContent/cards_Name"));
}

// A card on sale shows its own picture, not the card back that stands for any card.
TEST_F(ShopTest, EachCardOnSaleInTheCardShopShowsItsOwnPicture) {
  EnterShop();
  player.Tap("Shop_cards");
  world.Run(1.5);
  const ShopData& shop = *ShopManager::instance->shopView->currentShop;
  ASSERT_EQ(shop.id, "cards");
  int cards = 0;
  for (const auto& [id, record] : shop.normalPool) {
    const Ref<Node> node = player.Find(fmt::format("Product_{}", id));
    ASSERT_TRUE(node) << id;
    const ProductCell& cell = *node->Get<ProductCell>();
    if (cell.product->items.front().itemType != ItemType::Card) continue;
    const CardDataPtr card =
        CardDataManager::instance->GetCardDataById(shop.GetProductItemInfo(*cell.product, cell.isFree));
    ASSERT_TRUE(card) << id;
    EXPECT_EQ(node->Find("Item/Square")->Get<Image>()->sprite->name(), "icon_" + card->ArtNumber());
    ++cards;
  }
  EXPECT_GT(cards, 1);
}

// A cosmetic's shop shows its banner above the grid; what it sells is held once, and the day's shop shows no
// banner.
TEST_F(ShopTest, ACosmeticBoughtInItsShopIsHeldAndItsCellShowsItOwned) {
  EnterShop();
  ShopView& shop = *ShopManager::instance->shopView;
  player.Tap("Shop_icon");
  world.Run(1);
  ASSERT_EQ(shop.currentShop->id, "icon");
  ASSERT_TRUE(player.Shows("Products/Banner"));
  EXPECT_EQ(player.Find("Products/Banner")->Get<Image>()->sprite->name(), "banner_icon");
  EXPECT_LT(player.Find("Products/Viewport")->size().y, player.Find("Products")->size().y - 160);

  const int coins = Server().coins;
  player.Tap("Product_70");
  player.Tap("ConfirmPurchaseProductPopup/Confirm");
  player.WaitFor("GiftReceivePopup/Collect");
  EXPECT_EQ(Profile().GetItemQuantity(ItemType::Icon, 5), 1);
  EXPECT_EQ(Server().coins, coins - 200);
  player.Tap("GiftReceivePopup/Collect");
  EXPECT_EQ(player.TextOf("Product_70/Block/Reason"), Translate("Shop/owned_Text"));
  ExpectBalancesAgree();

  player.Tap("Shop_daily");
  world.Run(1);
  EXPECT_FALSE(player.Shows("Products/Banner"));
  EXPECT_EQ(player.Find("Products/Viewport")->size().y, player.Find("Products")->size().y);
}

// A limited pack that ends while its page is open leaves the page then, the selection moving to a pack on
// sale; one bought on a question asked before the end is refused and charges nothing; and the list of a
// later visit leaves it out.
TEST_F(ShopTest, ALimitedPackLeavesTheOpenPageWhenItEndsAndIsSoldNoMore) {
  constexpr int kLimitedPack = 3;
  const int64_t end = world.unixMillis() / 1000 + 30;
  world.backend().Configure("/shop/pools/3/endTime", end);
  EnterShop({{"index", kLimitedPack}});
  PackCanvas& page = *ShopManager::instance->packCanvasView;
  const auto listed = [] {
    std::vector<int> ids;
    for (const ShopScrollCellDto& cell : ShopManager::instance->packCanvasView->scrollView->data())
      ids.push_back(cell.id);
    return ids;
  };
  ASSERT_EQ(page.currentPack()->packId, kLimitedPack);
  EXPECT_THAT(listed(), testing::Contains(kLimitedPack));
  const int crystals = Profile().playerCrystal;
  player.Tap("CrystalPrice");
  player.Tap("PackDetailPopup/Confirm");
  player.WaitFor("ConfirmPurchasePackPopup/Yes");
  world.RunUntil([&] { return Common::GetCurrentTimestamp() > end; }, "the pack's end");
  world.Run(0.2);
  EXPECT_THAT(listed(), testing::Not(testing::Contains(kLimitedPack)));
  EXPECT_EQ(page.packsData.size(), listed().size());
  ASSERT_TRUE(page.currentPack());
  EXPECT_NE(page.currentPack()->packId, kLimitedPack);
  EXPECT_EQ(player.TextOf("Side/Description"), Translate("PoolDesc/" + page.currentPack()->packDescription));

  player.Tap("ConfirmPurchasePackPopup/Yes");
  player.WaitFor("@Shop/PurchaseFail_text");
  EXPECT_FALSE(GachaManager::instance->gachaMachine);
  EXPECT_EQ(Profile().playerCrystal, crystals);
  ExpectBalancesAgree();

  SceneLoader::instance->LoadScene(
      kShopScene, {.loadingMode = LoadingMode::Short, .loadSceneData = JsonObject{{"index", kLimitedPack}}});
  player.WaitForScene(kShopScene);
  world.RunUntil([] { return ShopManager::instance && ShopManager::instance->getCardPackSuccess; },
                 "the packs");
  EXPECT_THAT(listed(), testing::Not(testing::Contains(kLimitedPack)));
}

TEST_F(ShopTest, WithNoPackOnSaleThePageSelectsNothingAndOffersNoPrice) {
  world.backend().Configure("/shop/pools", JsonArray());
  EnterShop({{"index", 3}});
  EXPECT_TRUE(ShopManager::instance->packCanvasView->packsData.empty());
  EXPECT_FALSE(ShopManager::instance->packCanvasView->currentPack());
  EXPECT_FALSE(player.Shows("Side/Prices"));
  EXPECT_FALSE(player.Shows("Side/Info"));
}

// A loop reward counts no more claims than its most allows, however many packs were bought.
TEST_F(ShopTest, ALoopRewardOffersNoMoreThanTheClaimsLeft) {
  EnterShop();
  OpenPacks();
  ShopScrollViewCell& cell = *Instantiate<ShopScrollViewCell>(Assets::Get().FindTemplate("shop/pack_cell"),
                                                              ShopManager::instance->popupCanvas);
  const LoopRewardData loop{.max = 2, .interval = 10, .cards = {"r_34"}};
  const struct {
    int bought;
    std::vector<int> gained;
    std::string claimable;
  } cases[] = {{9, {}, "0"}, {30, {}, "2"}, {30, {-1}, "1"}, {45, {-1, -1}, "0"}};
  for (const auto& [bought, gained, claimable] : cases) {
    cell.UpdateContent({.id = 2, .buyCount = bought, .loopReward = loop, .rewardGained = gained}, {});
    EXPECT_EQ(player.TextOf(cell.node().path() + "/Reward/Count/Value"), claimable) << bought;
    EXPECT_EQ(cell.canGetReward.empty(), claimable == "0") << bought;
  }
}

// A drag or a turn of the wheel over the packs lets go onto a whole pack, and the page then tells of the pack
// in the middle; what it said of the last one goes while the drag lasts.
TEST_F(ShopTest, ADraggedPackSettlesInTheMiddleAndThePageShowsIt) {
  EnterShop();
  OpenPacks();
  const PackCanvas& page = *ShopManager::instance->packCanvasView;
  ASSERT_GE(page.packsData.size(), 2u);
  ASSERT_EQ(page.currentIndex, 0);
  // The arrows stand at the carousel's two ends.
  const Vec2 left = Canvas::LocalToScreen(*player.Find("Container/Previous"));
  const Vec2 right = Canvas::LocalToScreen(*player.Find("Container/Next"));
  const auto at = [&](float share) { return glm::mix(left, right, share); };
  const struct {
    float from, to;
    int settlesOn;
  } drags[] = {{.55f, .45f, 0}, {.6f, .4f, 1}, {.25f, .75f, 0}, {.8f, .1f, 1}};
  for (const auto& [from, to, settlesOn] : drags) {
    player.Press(at(from));
    player.MoveTo(at(to));
    EXPECT_FALSE(player.Shows("Side/Description")) << from;
    player.Release();
    world.Run(0.6);
    EXPECT_EQ(page.currentIndex, settlesOn) << from;
    EXPECT_EQ(page.scrollView->selectedIndex(), settlesOn) << from;
    EXPECT_NEAR(page.scrollView->position(), static_cast<float>(settlesOn), 0.01f) << from;
    EXPECT_EQ(player.TextOf("Side/Description"),
              Translate("PoolDesc/" + page.packsData[settlesOn]->packDescription))
        << from;
  }
  // The wheel steps a pack a turn, and stops at the ends.
  const struct {
    float notches;
    int settlesOn;
  } turns[] = {{-1, 2}, {-1, 2}, {1, 1}, {1, 0}, {1, 0}};
  for (const auto& [notches, settlesOn] : turns) {
    player.Scroll("Container/Packs", notches);
    world.Run(0.6);
    EXPECT_EQ(page.currentIndex, settlesOn) << notches;
    EXPECT_NEAR(page.scrollView->position(), static_cast<float>(settlesOn), 0.01f) << notches;
  }
}

// A button of the amount that cannot act looks it, icon and label alike: at the day's one discounted pack
// none of them can, and at five packs a step with the dust for two steps all three can.
TEST_F(ShopTest, TheAmountButtonsLookGreyExactlyWhenTheyCannotAct) {
  EnterShop();
  OpenPacks();
  const struct {
    const char* price;
    int pack;
    bool canChoose;
  } cases[] = {{"CoinPrice", 0, false}, {"DustPrice", 1, true}};
  for (const auto& [price, pack, canChoose] : cases) {
    ShopManager::instance->packCanvasView->scrollView->SelectCell(pack);
    world.Run(1);
    player.Tap(price);
    PackDetailPopup& popup = *player.WaitFor("PackDetailPopup").Get<PackDetailPopup>();
    world.Run(1);
    for (const char* name : {"Minus", "Add", "Max"}) {
      const Node& button = *player.Find(std::string("PackDetailPopup/") + name);
      const int before = popup.buyAmount;
      EXPECT_EQ(button.Get<Button>()->IsUsable(), canChoose) << price << ' ' << name;
      // What is drawn on the button, its frame aside: grey and dim, or white.
      const Stage stage(Stage::Purpose::Drawing);
      int drawn = 0;
      for (const Stage::Item* item : stage.items()) {
        if (&item->widget->node() == &button || !IsAtOrBelow(item->widget->node(), button)) continue;
        const Color color = item->placement.tint * static_cast<const Graphic*>(item->widget)->color;
        const float most = std::max({color.r, color.g, color.b});
        const float least = std::min({color.r, color.g, color.b});
        EXPECT_LT(most - least, 0.05f) << price << ' ' << name << ": a colour that is not grey";
        if (canChoose) {
          EXPECT_GT(least, 0.9f) << price << ' ' << name;
        } else {
          EXPECT_LT(most, 0.6f) << price << ' ' << name;
        }
        ++drawn;
      }
      EXPECT_GT(drawn, 0) << name;
      if (!canChoose) {
        player.Tap(Canvas::LocalToScreen(button));
        EXPECT_EQ(popup.buyAmount, before) << name;
      }
    }
    player.Tap("PackDetailPopup/Close");
    player.WaitUntilGone("PackDetailPopup");
  }
}

// A limited pack counts down on its banner to the end of its sale, a few weeks or months away, and goes on
// counting while the page is open.
TEST_F(ShopTest, ALimitedPackCountsDownToItsEnd) {
  EnterShop();
  OpenPacks();
  PackCanvas& page = *ShopManager::instance->packCanvasView;
  const auto limited =
      std::ranges::find_if(page.packsData, [](const PackDataPtr& pack) { return pack->timer; });
  ASSERT_NE(limited, page.packsData.end()) << "the packs on sale have a limited one";
  page.scrollView->SelectCell(static_cast<int>(limited - page.packsData.begin()));
  world.Run(1);
  const int64_t left = (*limited)->endTime - Common::GetCurrentTimestamp();
  EXPECT_GT(left, 0);
  EXPECT_LT(left, 365 * 86400) << "a limited pack sold for years";
  const std::string label = player.TextOf("Packs/Viewport/Content/Timer/Value");
  EXPECT_EQ(label, fmt::format("{}{}{:02}:{:02}:{:02}", left / 86400, Translate("Shop/Days_text"),
                               left / 3600 % 24, left / 60 % 60, left % 60));
  world.Run(2);
  EXPECT_NE(player.TextOf("Packs/Viewport/Content/Timer/Value"), label);
}

}  // namespace
}  // namespace gemward
