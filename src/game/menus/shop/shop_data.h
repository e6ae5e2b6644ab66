#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/json.h"
#include "game/data/items/reward_data.h"

namespace gemward {

// The currencies of the shop's products, as the backend numbers them.
enum class CurrencyType { None = 0, Diamond = 2, Coin = 3, Dust = 4, SilverCoin = 5 };

class ShopData;

// One product with its prices per currency and what one purchase gives.
class Product {
 public:
  explicit Product(JsonView json) { Setup(json); }
  void Setup(JsonView json);

  // The entry's price, or the product's in that currency; 0 when neither has one.
  int GetPrice(CurrencyType currencyType, const ShopData& shop) const;
  bool HasDiscount(const ShopData& shop, CurrencyType currencyType) const;
  bool IsExpired() const;
  // The one currency given, or those that the product may be paid with.
  std::vector<CurrencyType> OfferedCurrencies(const ShopData& shop, CurrencyType overrideCurrency) const;

  int id = 0;
  std::string name;
  std::string img;
  CurrencyType currencyType = CurrencyType::Coin;
  std::map<CurrencyType, float> oriPriceDict;
  std::map<CurrencyType, float> discountPriceDict;
  int buyLimit = 0;
  std::vector<RewardData> items;
  int64_t startTime = 0;
  int64_t expireTime = 0;
};

// One shop's current rotation and its settings, read and re-read from the backend's shop list.
class ShopData {
 public:
  // A product's entry in one of the rotation's pools.
  struct RecordData {
    RecordData(JsonView json, bool isFree);
    int GetBuyCount() const;

    std::map<CurrencyType, int> buyCountDict;
    int freeCount = 0;
    int quantity = 0;
    float price = 0;
    std::string info;
    bool isFree = false;
  };

  explicit ShopData(JsonView json) { Setup(json); }
  void Setup(JsonView json);

  const RecordData* EntryOf(const Product& product, bool isFree) const;
  RecordData* EntryOf(const Product& product, bool isFree);
  int GetBuyCount(const Product& product, bool isFree) const;
  int GetProductQuantity(const Product& product, bool isFree) const;
  std::string GetProductItemInfo(const Product& product, bool isFree) const;
  bool CanPurchase(const Product& product, bool isFree) const;
  // Of the products with an entry in the pool, in ascending order of id.
  std::vector<std::shared_ptr<Product>> ProductsOf(bool isFree) const;

  std::string id;
  std::string recordID;
  std::map<int, RecordData> freePool;
  std::map<int, RecordData> normalPool;
  std::string discountCode;
  int64_t startTime = 0;
  int64_t expireTime = 0;
  int64_t nextRefreshTime = 0;
  int payRefreshLimit = 0;
  int payRefreshCount = 0;
  int refreshCost = 0;
  ItemType refreshCurrencyType = ItemType::None;
  std::string bannerName;
  std::string buttonName;
  bool rewardADRefresh = false;
  int64_t nextRewardADShopRefreshTime = 0;
  // Every product listed since the scene started; a product is shown only while a pool has it.
  std::map<int, std::shared_ptr<Product>> productDict;
};

// The name of a currency, as analytics report it.
std::string CurrencyName(CurrencyType type);

}  // namespace gemward
