/*
 * Supplies the small fixed content that the shop tests run on: a card list, and a shop with three
 * listed pools, a silver box, three shops and their products. ShopOptions starts from
 * SmallOptions, parses both JSON texts, puts them in place of the cards and shop sections, and
 * then sets the dust values of the shared battle section. The tests name these ids and amounts
 * directly, so a change here shifts the balances, limits and rewards that they expect.
 */
#pragma once

#include "server/backend/small_content.h"

namespace gemward::server {

// Red cards of two rarities, one red legendary that only rewards give, and one blue card for the silver box.
inline constexpr std::string_view kShopCards = R"([
  {"cardId": "r_1", "nature": "Red", "rarity": "Common", "collectable": true},
  {"cardId": "r_2", "nature": "Red", "rarity": "Rare", "collectable": true},
  {"cardId": "r_3", "nature": "Red", "rarity": "Legendary", "collectable": true},
  {"cardId": "b_1", "nature": "Blue", "rarity": "Common", "collectable": true}])";

// Keys under price and discount are currency numbers: 2 takes crystals and 3 takes coins. Product
// 5 therefore costs 20 crystals, or 10 with the bundle's code. The tickets it gives have itemID 7,
// which has to match the ticketId of pool 2.
inline constexpr std::string_view kSmallShop = R"({
  "cardsPerPack": 5, "maxPacksPerDraw": 10, "dailyDiscountDrawLimit": {"0": 1}, "advertDrawPauseSeconds": 60,
  "pools": [
    {"id": 1, "packId": 1, "coinPrice": 10, "crystalPrice": 5, "crystalDiscountPrice": 2, "rewardAD": true,
     "reward": [{"count": 2, "cards": ["r_3"]}], "cards": {"natures": ["Red"]}, "weights": {"Common": 1, "Rare": 1}},
    {"id": 2, "packId": 1, "ticketId": 7, "ticketPrice": 1, "cards": {"natures": ["Red"]}, "weights": {"Rare": 1}},
    {"id": 3, "packId": 2, "dustPrice": 10, "packPerDraw": 2, "buyLimit": 4,
     "loopReward": {"max": 1, "interval": 2, "cards": ["r_3"]}, "cards": {"natures": ["Red"]}, "weights": {"Rare": 1}}],
  "silver": {"dailyDrawLimit": 2, "pool": {"id": 100, "packId": 100, "silverPrice": 10, "rewardAD": true,
             "disableWhenDrawAllCard": true, "cards": {"natures": ["Blue"]}, "weights": {"Common": 1}}},
  "shops": [
    {"id": "daily", "rotationDays": 1, "free": 1, "normal": 2, "freeProducts": [1], "normalProducts": [2, 3, 4],
     "payRefreshLimit": 1, "refreshPrice": 5, "refreshCurrency": "Diamond", "rewardADRefresh": true,
     "advertPauseSeconds": 100},
    {"id": "bundle", "rotationDays": 0, "normalProducts": [5], "discountCode": "sale"},
    {"id": "icon", "normalProducts": [6, 7]}],
  "products": [
    {"id": 1, "items": [{"itemType": "Gold", "quantity": 5}], "buyLimit": 1},
    {"id": 2, "price": {"3": 4}, "buyLimit": 2, "items": [{"itemType": "SilverCoin", "quantity": 10}]},
    {"id": 3, "price": {"2": 3, "3": 9}, "items": [{"itemType": "Dust", "quantity": 1}]},
    {"id": 4, "price": {"4": 1}, "items": [{"itemType": "Card", "itemInfo": "r_3", "quantity": 1}]},
    {"id": 5, "price": {"2": 20}, "discount": {"2": 10}, "buyLimit": 1,
     "items": [{"itemType": "Ticket", "itemID": 7, "quantity": 2}]},
    {"id": 6, "price": {"3": 4}, "items": [{"itemType": "Icon", "itemID": 9, "quantity": 1}]},
    {"id": 7, "price": {"3": 4}, "items": [{"itemType": "Icon", "itemID": 9, "quantity": 1},
                                           {"itemType": "Gold", "quantity": 1}]}]
})";

inline BackendOptions ShopOptions() {
  BackendOptions options = SmallOptions();
  JsonObject& content = options.content->as_object();
  content["cards"] = ParseJson(kShopCards).value();
  content["shop"] = ParseJson(kSmallShop).value();
  // A reference into the options' own content, so the two writes below take effect in place.
  JsonObject& battle = content["battle"].as_object()["shared"].as_object();
  // Keyed by rarity number: a surplus Common (0) pays 5, a Rare (1) 20 and a Legendary (4) 200.
  battle["dustRate"] = JsonObject{{"0", 5}, {"1", 20}, {"2", 50}, {"3", 100}, {"4", 200}, {"5", 400}};
  battle["dustLimit"] = 1000;
  return options;
}

}  // namespace gemward::server
