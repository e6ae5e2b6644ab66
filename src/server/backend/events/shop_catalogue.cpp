/*
 * Reads the shop's content into pools, products and shops, and answers lookups by id. Everything
 * is checked while the catalogue is built: a bad entry throws, so drawing and lookups can rely on
 * what was read. The constructor works in order, since pools need the collectable cards and shops
 * need the products they list. DrawPack then draws from the rarity groups that ReadPoolCards has
 * filled.
 */
#include "server/backend/events/shop_catalogue.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace gemward::server {
namespace {

// The place in this list is the rarity's number, so "SuperRare" is 2. It must agree with the
// rarity in CardRule, by which the cards are grouped.
constexpr std::string_view kRarityNames[] = {"Common",    "Rare",      "SuperRare",
                                             "UltraRare", "Legendary", "Mythic"};
// The pool's own keys, which the game is not sent.
constexpr std::string_view kServerKeys[] = {"cards", "weights"};
// The price keys of a pack, by purchase kind.
constexpr std::string_view kPriceKeys[] = {"crystalPrice", "coinPrice", "ticketPrice", "dustPrice",
                                           "silverPrice"};
// In the same order as kPriceKeys and PackPurchase, since one index reads both prices of a kind.
constexpr std::string_view kDiscountKeys[] = {"crystalDiscountPrice", "coinDiscountPrice",
                                              "ticketDiscountPrice", "dustDiscountPrice",
                                              "silverDiscountPrice"};

// `what` is worded to follow "has": "an unknown reward card" and a card's id make "The shop's
// content has an unknown reward card '...'".
[[noreturn]] void Fail(std::string_view what, std::string_view name) {
  throw std::runtime_error(fmt::format("The shop's content has {} '{}'", what, name));
}

// Names must match exactly, case included.
int RarityNamed(std::string_view name) {
  const auto* found = std::ranges::find(kRarityNames, name);
  if (found == std::end(kRarityNames)) Fail("the unknown rarity", name);
  return static_cast<int>(found - std::begin(kRarityNames));
}

// What a pool needs to choose a card: the nature comes from the card list, the rest from the
// rules.
struct CardEntry {
  std::string id;
  std::string nature;
  int rarity = 0;
  bool isGold = false;
};

std::vector<CardEntry> CollectableCards(JsonView cards, const std::map<std::string, CardRule>& rules) {
  std::vector<CardEntry> entries;
  for (const JsonView card : cards.Items()) {
    const auto rule = rules.find(card["cardId"].String());
    // A card that the rules don't know, or that can't be collected, never gets into a pool.
    if (rule == rules.end() || !rule->second.collectable) continue;
    entries.push_back({rule->first, card["nature"].String(), rule->second.rarity, rule->second.isGold});
  }
  return entries;
}

// Fills the pool's cards and its rarity groups. A card must have one of the pool's natures, and a
// gold one also needs the pool's "gold".
void ReadPoolCards(PackPool& pool, JsonView spec, JsonView weights, const std::vector<CardEntry>& cards) {
  const std::vector<std::string> natures = spec["natures"].Strings();
  const bool withGold = spec["gold"].Bool();
  std::map<int, std::vector<std::string>> byRarity;
  for (const CardEntry& card : cards) {
    if (card.isGold && !withGold) continue;
    if (std::ranges::find(natures, card.nature) == natures.end()) continue;
    pool.cards.push_back(card.id);
    byRarity[card.rarity].push_back(card.id);
  }
  for (const auto& [name, weight] : weights.Entries()) {
    const int rarity = RarityNamed(name);
    // Skipping a rarity without weight or cards keeps two promises that DrawPack needs: no group
    // is empty, and cardsByRarity and rarityWeights share their indexes. The cards of a skipped
    // rarity still stand in pool.cards, though they are never drawn.
    if (weight.Double() <= 0 || !byRarity.contains(rarity)) continue;
    pool.cardsByRarity.emplace_back(rarity, byRarity.at(rarity));
    pool.rarityWeights.push_back(weight.Double());
  }
  // Without this check DrawPack would index into an empty cardsByRarity.
  if (pool.rarityWeights.empty()) Fail("a pool that draws no card, number", std::to_string(pool.id));
}

// Returns the list once each card in it is known. `known` holds every id of the rules, so a reward
// may be a card that can't be collected.
std::vector<std::string> CardList(JsonView list, const std::set<std::string>& known) {
  std::vector<std::string> cards = list.Strings();
  for (const std::string& card : cards)
    if (!known.contains(card)) Fail("an unknown reward card", card);
  return cards;
}

PackPool ReadPool(JsonView spec, const std::vector<CardEntry>& cards, const std::set<std::string>& known) {
  PackPool pool;
  pool.id = spec["id"].Int();
  pool.packId = spec["packId"].Int();
  // Every key but the server's own goes to the game unchanged, including ones that nothing here
  // reads.
  for (const auto& [key, value] : spec.Entries())
    if (std::ranges::find(kServerKeys, key) == std::end(kServerKeys)) pool.record[key] = value.json();
  for (int kind = 0; kind < kPaidPurchaseKinds; ++kind) {
    // A missing price becomes -1, not sold. A price of 0 is still a price, and isSilver counts it
    // as one.
    pool.prices[kind] = spec[kPriceKeys[kind]].Double(-1);
    pool.discountPrices[kind] = spec[kDiscountKeys[kind]].Double(-1);
  }
  pool.ticketId = spec["ticketId"].Int(-1);
  // At least one pack for each draw, even where the content says 0.
  pool.packPerDraw = std::max(spec["packPerDraw"].Int(1), 1);
  pool.buyLimit = spec["buyLimit"].Int(-1);
  pool.hasTimer = spec["timer"].Bool();
  pool.endTime = spec["endTime"].Long();
  pool.offersAdvert = spec["rewardAD"].Bool();
  pool.closesWhenAllDrawn = spec["disableWhenDrawAllCard"].Bool();
  for (const JsonView milestone : spec["reward"].Items())
    pool.milestones.push_back({milestone["count"].Int(), CardList(milestone["cards"], known)});
  const JsonView loop = spec["loopReward"];
  // A missing interval stays -1, which makes exists() false.
  pool.loop = {loop["max"].Int(), loop["interval"].Int(-1), CardList(loop["cards"], known)};
  // Called only for its check. The list itself reaches the game through pool.record.
  CardList(spec["newCardList"], known);
  ReadPoolCards(pool, spec["cards"], spec["weights"], cards);
  return pool;
}

ShopProduct ReadProduct(JsonView spec) {
  ShopProduct product;
  product.id = spec["id"].Int();
  product.buyLimit = spec["buyLimit"].Int();
  product.startTime = spec["start"].Long();
  product.expireTime = spec["expire"].Long();
  const auto readPrices = [](JsonView prices, std::map<ShopCurrency, double>& into) {
    // The keys are currency numbers written as text: {"2": 100} becomes a price of 100 crystals.
    // std::stoi throws on a key that doesn't start with a number.
    for (const auto& [key, price] : prices.Entries())
      into[static_cast<ShopCurrency>(std::stoi(std::string(key)))] = price.Double();
  };
  readPrices(spec["price"], product.prices);
  readPrices(spec["discount"], product.discountPrices);
  JsonArray items;
  for (const JsonView item : spec["items"].Items()) {
    // Each item is stored for the server and described for the game from the same Reward, so the
    // two can't differ. The reference is used before the next emplace_back, which may move the
    // items.
    const Reward& reward = product.items.emplace_back(ReadContentReward(item));
    items.push_back(JsonObject{{"itemtype", static_cast<int>(reward.type)},
                               {"itemID", reward.itemId},
                               {"itemInfo", reward.cardId},
                               {"quantity", reward.quantity}});
  }
  if (product.items.empty()) Fail("a product without items, number", std::to_string(product.id));
  // "price" and "discount" are sent as objects even when the content leaves them out.
  product.record = {{"id", product.id},
                    {"name", spec["name"].String()},
                    {"image", spec["image"].String()},
                    {"start", product.startTime},
                    {"expire", product.expireTime},
                    {"price", spec["price"].IsObject() ? spec["price"].json() : Json(JsonObject())},
                    {"discount", spec["discount"].IsObject() ? spec["discount"].json() : Json(JsonObject())},
                    {"currencyType", 0},
                    {"buyLimit", product.buyLimit},
                    {"items", std::move(items)}};
  return product;
}

ShopDefinition ReadShop(JsonView spec, const std::map<int, ShopProduct>& products) {
  ShopDefinition shop{.id = spec["id"].String(),
                      .buttonName = spec["buttonName"].String(),
                      .bannerName = spec["bannerName"].String(),
                      .rotationDays = spec["rotationDays"].Int(),
                      .freeCount = spec["free"].Int(),
                      .normalCount = spec["normal"].Int(),
                      .freeProducts = spec["freeProducts"].Ints(),
                      .normalProducts = spec["normalProducts"].Ints(),
                      .payRefreshLimit = spec["payRefreshLimit"].Int(),
                      .refreshPrice = spec["refreshPrice"].Int(),
                      .offersAdvertRefresh = spec["rewardADRefresh"].Bool(),
                      .advertPauseSeconds = spec["advertPauseSeconds"].Int(),
                      .discountCode = spec["discountCode"].String()};
  if (shop.id.empty()) Fail("a shop without", "id");
  // Without the key the currency stays ItemType::None.
  if (spec.Has("refreshCurrency")) shop.refreshCurrency = ItemTypeNamed(spec["refreshCurrency"].String());
  // This check comes first because the next loop calls products.at(id), which would throw a less
  // telling error for an unknown id.
  for (const auto* list : {&shop.freeProducts, &shop.normalProducts})
    for (const int id : *list)
      if (!products.contains(id)) Fail("an unknown product in the shop", shop.id);
  // A free product may not carry a price, not even one of 0, since the map itself must be empty.
  for (const int id : shop.freeProducts)
    if (!products.at(id).prices.empty()) Fail("a priced free product in the shop", shop.id);
  return shop;
}

}  // namespace

// Each card draws a rarity by weight, then a card of that rarity with equal chances. Weights of
// 70, 25 and 5 give the first group 70% of the draws, however many cards it holds. Draws are
// independent, so a pack can hold the same card twice.
std::vector<std::string> PackPool::DrawPack(std::mt19937_64& random, int cardsPerPack) const {
  std::discrete_distribution<size_t> rarity(rarityWeights.begin(), rarityWeights.end());
  std::vector<std::string> drawn;
  for (int card = 0; card < cardsPerPack; ++card) {
    const std::vector<std::string>& choices = cardsByRarity[rarity(random)].second;
    drawn.push_back(choices[std::uniform_int_distribution<size_t>(0, choices.size() - 1)(random)]);
  }
  return drawn;
}

// The start is included and the end is not: a sale from 100 to 200 holds at 199 and is over at
// 200. An expiry of 0 or less means no end.
bool ShopProduct::IsOnSale(int64_t now) const {
  return now >= startTime && (expireTime <= 0 || now < expireTime);
}

ShopCatalogue::ShopCatalogue(JsonView shop, JsonView cards, const std::map<std::string, CardRule>& rules) {
  // Two views of the cards: `entries` has the collectable ones that pools draw from, while `known`
  // has every id that a reward may name.
  const std::vector<CardEntry> entries = CollectableCards(cards, rules);
  std::set<std::string> known;
  for (const auto& [id, rule] : rules) known.insert(id);

  cardsPerPack = shop["cardsPerPack"].Int(kCardsPerPack);
  // The game asks for five cards a pack, so any other size would refuse every purchase of a pack.
  if (cardsPerPack != kCardsPerPack)
    throw std::runtime_error(
        fmt::format("The shop's content has cardsPerPack: {}, but the game always asks for {} "
                    "cards a pack: set it to {} or leave it out",
                    cardsPerPack, kCardsPerPack, kCardsPerPack));
  maxPacksPerDraw = shop["maxPacksPerDraw"].Int(10);
  advertDrawPauseSeconds = shop["advertDrawPauseSeconds"].Int();
  // Keys are PackPurchase numbers, so "1" limits discounted draws for coins. Adverts, number 5,
  // have no price and no place in the array, and are refused. A kind that isn't listed keeps 0.
  for (const auto& [kind, limit] : shop["dailyDiscountDrawLimit"].Entries()) {
    const int index = std::stoi(std::string(kind));
    if (index < 0 || index >= kPaidPurchaseKinds) Fail("an unknown purchase kind", kind);
    dailyDiscountLimits[index] = limit.Int();
  }
  for (const JsonView spec : shop["pools"].Items()) pools.push_back(ReadPool(spec, entries, known));
  silverPool = ReadPool(shop["silver"]["pool"], entries, known);
  // The silver pool is read like the others, but must have a silver price.
  if (!silverPool.isSilver()) Fail("a silver pool without", "silverPrice");
  silverDailyLimit = shop["silver"]["dailyDrawLimit"].Int();
  for (const JsonView spec : shop["products"].Items()) {
    ShopProduct product = ReadProduct(spec);
    // emplace leaves an existing product alone and returns false, which exposes a repeated id.
    if (!products.emplace(product.id, std::move(product)).second)
      Fail("a product twice, number", spec["id"].String());
  }
  // Only now are all products read, which ReadShop needs for checking its lists.
  for (const JsonView spec : shop["shops"].Items()) shops.push_back(ReadShop(spec, products));

  // Starting with the silver pool's id makes it clash with a listed pool of the same id, which
  // FindPool could never return.
  std::set<int> ids{silverPool.id};
  for (const PackPool& pool : pools)
    if (!ids.insert(pool.id).second) Fail("a pool twice, number", std::to_string(pool.id));
}

// Looks at the silver pool first, as it is kept outside `pools`. An unknown id gives null;
// otherwise the pointer leads into the catalogue and lasts no longer than it does.
const PackPool* ShopCatalogue::FindPool(int id) const {
  if (id == silverPool.id) return &silverPool;
  const auto found = std::ranges::find(pools, id, &PackPool::id);
  return found == pools.end() ? nullptr : &*found;
}

const ShopDefinition* ShopCatalogue::FindShop(std::string_view id) const {
  const auto found = std::ranges::find(shops, id, &ShopDefinition::id);
  return found == shops.end() ? nullptr : &*found;
}

const ShopProduct* ShopCatalogue::FindProduct(int id) const {
  const auto found = products.find(id);
  return found == products.end() ? nullptr : &found->second;
}

}  // namespace gemward::server
