/*
 * Reads a shop's rotation from the backend's JSON and answers what its products cost, how often
 * they were bought and whether they may be bought again. A ShopData holds the products by id and
 * two pools of entries, free and normal, that refer to them by that id. The questions about
 * quantity, info and count look up the pool's entry first and fall back to the product or to zero.
 * Setup can run again on the same objects, which is how a new rotation replaces the old one.
 */
#include "game/menus/shop/shop_data.h"

#include <cmath>

#include "game/data/common.h"
#include "game/data/util/text.h"

namespace gemward {
namespace {

// The keys are currency numbers written as text; a key that does not parse is skipped. The number
// is cast unchecked, so the map can hold a value that CurrencyType does not name.
std::map<CurrencyType, float> ReadPrices(JsonView prices) {
  std::map<CurrencyType, float> read;
  for (const auto& [key, price] : prices.Entries())
    if (const auto currency = ParseInt(key)) read[static_cast<CurrencyType>(*currency)] = price.Float();
  return read;
}

}  // namespace

// Assigns every field, so a second call leaves nothing of the earlier listing behind.
void Product::Setup(JsonView json) {
  id = json["id"].Int();
  name = json["name"].String();
  img = json["image"].String();
  startTime = json["start"].Long();
  expireTime = json["expire"].Long();
  oriPriceDict = ReadPrices(json["price"]);
  discountPriceDict = ReadPrices(json["discount"]);
  currencyType = static_cast<CurrencyType>(json["currencyType"].Int());
  buyLimit = json["buyLimit"].Int();
  items = RewardData::ListFromJson(json["items"]);
}

// None asks whether there is a discount in any currency. Without a discount code on the shop, the
// discount prices are ignored.
bool Product::HasDiscount(const ShopData& shop, CurrencyType type) const {
  if (shop.discountCode.empty()) return false;
  return type == CurrencyType::None ? !discountPriceDict.empty() : discountPriceDict.contains(type);
}

// The entry's own price wins over both price lists, whatever the currency asked for. Only the
// normal pool is consulted. The fraction is dropped after multiplying, so 3 at 99.5 cost 298 and
// not 297.
int Product::GetPrice(CurrencyType type, const ShopData& shop) const {
  const ShopData::RecordData* entry = shop.EntryOf(*this, false);
  const float multiplier = entry && entry->quantity > 0 ? static_cast<float>(entry->quantity) : 1;
  float unit = 0;
  if (entry && entry->price > 0)
    unit = entry->price;
  else if (HasDiscount(shop, type))
    unit = discountPriceDict.at(type);
  else if (oriPriceDict.contains(type))
    unit = oriPriceDict.at(type);
  return static_cast<int>(std::floor(multiplier * unit));
}

// An expireTime of 0 means that the product does not expire.
bool Product::IsExpired() const { return expireTime > 0 && Common::GetCurrentTimestamp() >= expireTime; }

std::vector<CurrencyType> Product::OfferedCurrencies(const ShopData& shop,
                                                     CurrencyType overrideCurrency) const {
  if (overrideCurrency != CurrencyType::None) return {overrideCurrency};
  // Discount prices replace the original list as a whole: with a code active, a currency that has
  // just an original price is not offered.
  const auto& prices =
      !shop.discountCode.empty() && !discountPriceDict.empty() ? discountPriceDict : oriPriceDict;
  std::vector<CurrencyType> offered;
  offered.reserve(prices.size());
  for (const auto& [currency, price] : prices) offered.push_back(currency);
  return offered;
}

ShopData::RecordData::RecordData(JsonView json, bool isFree)
    : quantity(json["quantity"].Int()),
      price(json["price"].Float()),
      info(json["info"].String()),
      isFree(isFree) {
  if (isFree) {
    freeCount = json["buyCount"].Int();
    return;
  }
  // In the normal pool the counts sit under currency numbers, beside named keys such as "quantity"
  // and "price". Those names do not parse as numbers, which keeps them out of the dictionary.
  for (const auto& [key, value] : json.Entries())
    if (const auto currency = ParseInt(key))
      buyCountDict[static_cast<CurrencyType>(*currency)] = value["buyCount"].Int();
}

// A normal entry adds up its currencies, so two bought with coins and one with diamonds count as
// three against the product's limit.
int ShopData::RecordData::GetBuyCount() const {
  if (isFree) return freeCount;
  int count = 0;
  for (const auto& [currency, bought] : buyCountDict) count += bought;
  return count;
}

void ShopData::Setup(JsonView json) {
  const JsonView settings = json["shopData"];
  id = settings["id"].String();
  recordID = json["recordID"].String();
  startTime = json["start"].Long();
  expireTime = json["expire"].Long();
  nextRefreshTime = json["nextRefreshTime"].Long();
  // The pools are emptied first because emplace keeps an existing key, and a product of the last
  // rotation would otherwise keep its old entry.
  freePool.clear();
  normalPool.clear();
  discountCode = json["discountCode"].String();
  payRefreshLimit = settings["payRefreshLimit"].Int();
  refreshCost = settings["refreshPrice"].Int();
  payRefreshCount = settings["payRefreshCount"].Int();
  rewardADRefresh = settings["rewardADRefresh"].Int() == 1;
  nextRewardADShopRefreshTime = json["nextRewardADShopRefreshTime"].Long();
  // A reply without this key leaves the currency as it was.
  if (settings.Has("refreshCurrency"))
    refreshCurrencyType = static_cast<ItemType>(settings["refreshCurrency"].Int());
  bannerName = settings["bannerName"].String();
  buttonName = settings["buttonName"].String();
  for (const auto& [key, entry] : json["record"]["freePool"].Entries())
    if (const auto product = ParseInt(key)) freePool.emplace(*product, RecordData(entry, true));
  for (const auto& [key, entry] : json["record"]["normalPool"].Entries())
    if (const auto product = ParseInt(key)) normalPool.emplace(*product, RecordData(entry, false));
  for (const JsonView product : json["products"].Items()) {
    const int productId = product["id"].Int();
    // A known product is updated in place, so views that hold its shared pointer see the new
    // values.
    if (productDict.contains(productId))
      productDict.at(productId)->Setup(product);
    else
      productDict.emplace(productId, std::make_shared<Product>(product));
  }
}

// Null when the pool has no entry for the product. The pointer leads into the pool and is good
// until the next Setup clears it.
const ShopData::RecordData* ShopData::EntryOf(const Product& product, bool isFree) const {
  const auto& pool = isFree ? freePool : normalPool;
  const auto found = pool.find(product.id);
  return found == pool.end() ? nullptr : &found->second;
}

ShopData::RecordData* ShopData::EntryOf(const Product& product, bool isFree) {
  auto& pool = isFree ? freePool : normalPool;
  const auto found = pool.find(product.id);
  return found == pool.end() ? nullptr : &found->second;
}

int ShopData::GetBuyCount(const Product& product, bool isFree) const {
  const RecordData* entry = EntryOf(product, isFree);
  return entry ? entry->GetBuyCount() : 0;
}

int ShopData::GetProductQuantity(const Product& product, bool isFree) const {
  const RecordData* entry = EntryOf(product, isFree);
  if (entry && entry->quantity > 0) return entry->quantity;
  // A single item lends its own quantity; a bundle of several, or of none, counts as 1.
  return product.items.size() == 1 ? product.items.front().quantity : 1;
}

std::string ShopData::GetProductItemInfo(const Product& product, bool isFree) const {
  const RecordData* entry = EntryOf(product, isFree);
  if (entry && !entry->info.empty()) return entry->info;
  return product.items.empty() ? std::string() : product.items.front().itemInfo;
}

bool ShopData::CanPurchase(const Product& product, bool isFree) const {
  if (product.IsExpired()) return false;
  // A buyLimit of 0 means unlimited. With a limit of 3, the count may be 0, 1 or 2 for another
  // purchase.
  if (product.buyLimit == 0) return true;
  return GetBuyCount(product, isFree) < product.buyLimit;
}

std::vector<std::shared_ptr<Product>> ShopData::ProductsOf(bool isFree) const {
  std::vector<std::shared_ptr<Product>> products;
  // An entry whose product was never listed is left out, so the result can be shorter than the
  // pool.
  for (const auto& [productId, entry] : isFree ? freePool : normalPool)
    if (productDict.contains(productId)) products.push_back(productDict.at(productId));
  return products;
}

std::string CurrencyName(CurrencyType type) {
  switch (type) {
    case CurrencyType::Diamond: return "Diamond";
    case CurrencyType::Coin: return "Coin";
    case CurrencyType::Dust: return "Dust";
    case CurrencyType::SilverCoin: return "SilverCoin";
    // Also catches numbers cast from the backend's keys that have no enumerator.
    default: return "None";
  }
}

}  // namespace gemward
