#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/json.h"
#include "server/backend/rules.h"

namespace gemward::server {

// How a pack is paid for. The numbers are those of the wire.
enum class PackPurchase { Crystal = 0, Coin = 1, Ticket = 2, Dust = 3, SilverCoin = 4, Advert = 5 };
inline constexpr int kPaidPurchaseKinds = 5;
// What the game asks for of each pack that it buys.
inline constexpr int kCardsPerPack = 5;

// The currencies of shop products, by their numbers on the wire.
enum class ShopCurrency { None = 0, Crystal = 2, Coin = 3, Dust = 4, SilverCoin = 5 };

struct PackMilestone {
  int count = 0;
  std::vector<std::string> cards;
};

struct PackLoopReward {
  // -1: no end.
  int max = 0;
  int interval = -1;
  std::vector<std::string> cards;

  bool exists() const { return max != 0 && interval > 0; }
};

// One pool of cards on sale.
struct PackPool {
  int id = 0;
  int packId = 0;
  // What the game reads of it.
  JsonObject record;
  // By purchase kind; -1 where it is not sold.
  std::array<double, kPaidPurchaseKinds> prices{-1, -1, -1, -1, -1};
  std::array<double, kPaidPurchaseKinds> discountPrices{-1, -1, -1, -1, -1};
  int ticketId = -1;
  int packPerDraw = 1;
  // -1: no limit.
  int buyLimit = -1;
  bool hasTimer = false;
  int64_t endTime = 0;
  bool offersAdvert = false;
  bool closesWhenAllDrawn = false;
  std::vector<PackMilestone> milestones;
  PackLoopReward loop;

  // Every card of the pool, and by rarity with the rarity's share of the draws.
  std::vector<std::string> cards;
  std::vector<std::pair<int, std::vector<std::string>>> cardsByRarity;
  std::vector<double> rarityWeights;

  bool isSilver() const { return prices[static_cast<int>(PackPurchase::SilverCoin)] >= 0; }
  bool IsOnSale(int64_t now) const { return !hasTimer || endTime > now; }
  // Draws the cards of one pack.
  std::vector<std::string> DrawPack(std::mt19937_64& random, int cardsPerPack) const;
};

struct ShopProduct {
  int id = 0;
  // What the game reads of it.
  JsonObject record;
  std::map<ShopCurrency, double> prices;
  std::map<ShopCurrency, double> discountPrices;
  int buyLimit = 0;
  int64_t startTime = 0;
  int64_t expireTime = 0;
  std::vector<Reward> items;

  bool IsOnSale(int64_t now) const;
};

struct ShopDefinition {
  std::string id;
  std::string buttonName;
  std::string bannerName;
  // 0: a rotation never ends.
  int rotationDays = 0;
  // 0: all of them.
  int freeCount = 0;
  int normalCount = 0;
  std::vector<int> freeProducts;
  std::vector<int> normalProducts;
  int payRefreshLimit = 0;
  int refreshPrice = 0;
  ItemType refreshCurrency = ItemType::None;
  bool offersAdvertRefresh = false;
  int advertPauseSeconds = 0;
  std::string discountCode;
};

// The shop's part of the server's content.
struct ShopCatalogue {
  // Throws, naming the key, when the content lacks something. `cards` is the packed card list, whose natures
  // choose the cards of the pools, and `rules` what the server knows of each.
  ShopCatalogue(JsonView shop, JsonView cards, const std::map<std::string, CardRule>& rules);

  const PackPool* FindPool(int id) const;
  const ShopDefinition* FindShop(std::string_view id) const;
  const ShopProduct* FindProduct(int id) const;

  int cardsPerPack = kCardsPerPack;
  int maxPacksPerDraw = 10;
  std::array<int, kPaidPurchaseKinds> dailyDiscountLimits{};
  int advertDrawPauseSeconds = 0;
  // The pack list's pools, in their order.
  std::vector<PackPool> pools;
  PackPool silverPool;
  int silverDailyLimit = 0;
  std::vector<ShopDefinition> shops;
  std::map<int, ShopProduct> products;
};

}  // namespace gemward::server
