// Card packs, the silver-coin box, the rotating shops and the bundles. Every price, amount and draw comes
// from the catalogue and the player's records; what a request names is checked against them and never
// trusted.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "server/backend/events/events.h"
#include "server/backend/events/shop_catalogue.h"
#include "server/backend/rewards.h"
#include "server/backend/text_seed.h"

namespace gemward::server {
namespace {

// Passed as the limit each time a list of ids is read from a request: the shop ids in GetShops,
// the packs and bundles seen in CheckNewContent.
constexpr size_t kMaxListedIds = 256;
// CheckNewContent judges these shops by how many entries they hold, against a count that the
// request sends, and not by their recordID.
constexpr std::string_view kCountedShops[] = {"emote", "icon", "cardBack"};
constexpr char kBundleShop[] = "bundle";
constexpr char kPurchaseFailed[] = "Shop/PurchaseFail_text";
// The first-run road's step in which the player buys a pack with the gifted ticket, and the one after it.
constexpr int kShopTutorialState = 5;
constexpr int kSecondMatchTutorialState = 8;

template <class Range, class Value>
bool Contains(const Range& range, const Value& value) {
  return std::ranges::find(range, value) != std::ranges::end(range);
}

// The reference points into the rules, and the pools, shops and products found through it are used
// the same way, without copies.
const ShopCatalogue& Catalogue(const EventContext& event) {
  if (!event.rules.shop) throw Refusal("nothing is sold");
  return *event.rules.shop;
}

// ---- The player's records ----

std::string PackKey(int packId) { return fmt::format("pack/{}", packId); }
std::string ShopKey(std::string_view shopId) { return fmt::format("shop/{}", shopId); }

// The counters of the server day, which start again at zero each day.
struct Today {
  // The server day to which the counts belong. ReadToday drops stored counts whose day differs
  // from the current one.
  int64_t day = 0;
  // Indexed by the number of the PackPurchase, with a slot for each paid kind only.
  std::array<int, kPaidPurchaseKinds> discountDraws{};
  int silverDraws = 0;
};

// Nothing resets the counters at midnight. A record of day 100 that is read on day 101 fails the
// comparison and gives zeros, and it stays stored until the next WriteToday replaces it.
Today ReadToday(EventContext& event) {
  const Json stored = event.shop.Get(event.account.id, "today");
  const JsonView record(stored);
  Today today{.day = event.rules.DayAt(Seconds(event.now)).number};
  if (record["day"].Long(-1) != today.day) return today;
  const std::vector<int> counts = record["discount"].Ints();
  // Bounded by both sizes, so a record stored with fewer or more kinds than there are now still
  // reads without running past either list.
  for (size_t kind = 0; kind < counts.size() && kind < today.discountDraws.size(); ++kind)
    today.discountDraws[kind] = counts[kind];
  today.silverDraws = record["silver"].Int();
  return today;
}

// Replaces the whole record, so the caller must pass what ReadToday gave with its own draws added.
// A Today built from nothing would wipe the other counts.
void WriteToday(EventContext& event, const Today& today) {
  event.shop.Put(
      event.account.id, "today",
      JsonObject{
          {"day", today.day}, {"discount", ToJsonArray(today.discountDraws)}, {"silver", today.silverDraws}});
}

// What a player has done with one packId: the packs opened so far, and the rewards taken for them.
// A milestone is noted by its count and a loop reward by -1, so 10, -1, -1 means the milestone of
// 10 and two loop rewards.
struct PackRecord {
  int count = 0;
  std::vector<int> rewardGained;
};

PackRecord ReadPackRecord(EventContext& event, int packId) {
  const Json stored = event.shop.Get(event.account.id, PackKey(packId));
  return {JsonView(stored)["count"].Int(), JsonView(stored)["rewardGained"].Ints()};
}

void WritePackRecord(EventContext& event, int packId, const PackRecord& record) {
  event.shop.Put(event.account.id, PackKey(packId),
                 JsonObject{{"count", record.count}, {"rewardGained", ToJsonArray(record.rewardGained)}});
}

// The second from which a free draw is allowed again. There is one such record for each player, so
// a free draw from one pool also holds back the free draws of the others.
int64_t NextAdvertDraw(EventContext& event) {
  const Json stored = event.shop.Get(event.account.id, "advert");
  return JsonView(stored)["nextDraw"].Long();
}

// Each player's draws follow from a secret of theirs and a count, so a request gives the same cards however
// often it is retried after a crash, and nobody can foretell them.
std::mt19937_64 NextGenerator(EventContext& event, std::string_view purpose) {
  const Json stored = event.shop.Get(event.account.id, "draws");
  std::string salt = JsonView(stored)["salt"].String();
  // The salt is made on first use and then kept, since the same record is written back with it on
  // every call.
  if (salt.empty()) salt = std::to_string(std::random_device()()) + std::to_string(std::random_device()());
  const int serial = JsonView(stored)["serial"].Int();
  // The next serial has to be stored with each generator handed out, or the following call would
  // seed the same sequence and repeat the cards.
  event.shop.Put(event.account.id, "draws", JsonObject{{"salt", salt}, {"serial", serial + 1}});
  const std::string text = fmt::format("{}/{}/{}", salt, serial, purpose);
  // The engine takes its seed sequence by non-const reference, so the seed needs a name and cannot
  // be a temporary.
  TextSeed seed(text);
  return std::mt19937_64(seed);
}

// ---- Balances ----

int& Balance(Account& account, PackPurchase kind) {
  switch (kind) {
    case PackPurchase::Crystal: return account.crystals;
    case PackPurchase::Coin: return account.coins;
    case PackPurchase::Dust: return account.dust;
    default: return account.silverCoins;
  }
}

// Null means that the type is not kept as a plain number on the account, and callers must test for
// it.
int* Balance(Account& account, ItemType type) {
  switch (type) {
    case ItemType::Diamond: return &account.crystals;
    case ItemType::Gold: return &account.coins;
    case ItemType::Dust: return &account.dust;
    case ItemType::SilverCoin: return &account.silverCoins;
    default: return nullptr;
  }
}

// Goes through the item types, so that the choice of account field for a currency is made in one
// place. Null stands for a currency that has no balance, such as one the request made up.
int* Balance(Account& account, ShopCurrency currency) {
  switch (currency) {
    case ShopCurrency::Crystal: return Balance(account, ItemType::Diamond);
    case ShopCurrency::Coin: return Balance(account, ItemType::Gold);
    case ShopCurrency::Dust: return Balance(account, ItemType::Dust);
    case ShopCurrency::SilverCoin: return Balance(account, ItemType::SilverCoin);
    default: return nullptr;
  }
}

// Checks before it subtracts, so a refusal leaves the balance untouched. A price equal to the
// balance is accepted and leaves zero.
void Pay(int& balance, int price) {
  if (balance < price) throw Refusal("not enough currency", kPurchaseFailed);
  balance -= price;
}

// The index becomes the entry's id in the reply, so callers pass the length of the list before the
// entry is added.
JsonObject RewardRecord(const Reward& reward, int quantity, size_t index) {
  return {{"id", index},
          {"itemtype", static_cast<int>(reward.type)},
          {"itemID", reward.itemId},
          {"itemInfo", reward.cardId},
          {"quantity", quantity}};
}

// Copies beyond the copy limit turn into dust, which this returns.
int GiveCard(EventContext& event, const std::string& card) {
  return Grant(event.rules, event.accounts, event.account, {ItemType::Card, 0, card, 1}).dust;
}

// ---- Pack records ----

// The cards of which the player holds a row, in order.
class OwnedCards {
 public:
  explicit OwnedCards(EventContext& event) {
    for (Holding& holding : event.accounts.HoldingsOf(event.account.id))
      if (holding.type == ItemType::Card) cards_.push_back(std::move(holding.item));
    // The searches below need the cards in order. The test spares the sort when the rows already
    // come that way.
    if (!std::ranges::is_sorted(cards_)) std::ranges::sort(cards_);
  }

  bool contains(const std::string& card) const { return std::ranges::binary_search(cards_, card); }
  void Add(const std::string& card) {
    const auto place = std::ranges::lower_bound(cards_, card);
    // Inserting at the lower bound keeps the order, and a card that is already listed is not added
    // twice.
    if (place == cards_.end() || *place != card) cards_.insert(place, card);
  }

 private:
  std::vector<std::string> cards_;
};

// Looks only at whether each card of the pool is owned, not at how many copies. A pool with no
// cards counts as fully drawn.
bool HasDrawnAll(const PackPool& pool, const OwnedCards& owned) {
  return std::ranges::all_of(pool.cards, [&](const std::string& card) { return owned.contains(card); });
}

// Starts from a copy of the pool's prepared record, which is the same for everyone, and adds the
// parts that depend on the player.
JsonObject PackOf(EventContext& event, const PackPool& pool, const OwnedCards& owned) {
  const PackRecord record = ReadPackRecord(event, pool.packId);
  JsonObject pack = pool.record;
  pack["packRecordData"] =
      JsonObject{{"count", record.count}, {"rewardGained", ToJsonArray(record.rewardGained)}};
  pack["hasDrawAllCard"] = HasDrawnAll(pool, owned);
  return pack;
}

// The keys are the kinds' numbers as text, from "0" up, because object keys cannot be numbers.
JsonObject ByPurchaseKind(const std::array<int, kPaidPurchaseKinds>& counts) {
  JsonObject record;
  for (int kind = 0; kind < kPaidPurchaseKinds; ++kind) record[std::to_string(kind)] = counts[kind];
  return record;
}

// The keys pack0, pack1 and so on count only the packs on sale, so they have no gaps. The same
// pack can have another key once a pack listed ahead of it leaves the sale, so a key does not
// identify a pack.
JsonObject GetPackDetails(EventContext& event) {
  const ShopCatalogue& catalogue = Catalogue(event);
  const OwnedCards owned(event);
  JsonObject reply;
  int index = 0;
  for (const PackPool& pool : catalogue.pools)
    if (pool.IsOnSale(Seconds(event.now))) reply[fmt::format("pack{}", index++)] = PackOf(event, pool, owned);
  reply["dailyDiscountDraw"] = ByPurchaseKind(ReadToday(event).discountDraws);
  reply["dailyDiscountDrawLimit"] = ByPurchaseKind(catalogue.dailyDiscountLimits);
  return reply;
}

JsonObject GetSilverPool(EventContext& event) {
  const ShopCatalogue& catalogue = Catalogue(event);
  const OwnedCards owned(event);
  return {{"silverPool", PackOf(event, catalogue.silverPool, owned)},
          {"dailyDrawCount", ReadToday(event).silverDraws},
          {"dailyDrawLimit", catalogue.silverDailyLimit},
          {"hasDrawAllCard", HasDrawnAll(catalogue.silverPool, owned)},
          {"nextRewardADDrawTime", NextAdvertDraw(event)}};
}

// ---- Draws ----

struct DrawRequest {
  PackPurchase kind = PackPurchase::Crystal;
  int packs = 0;
  const PackPool* pool = nullptr;
};

// Turns the request's fields into a draw whose pool is known and on sale. Limits and price are
// left to CheckLimits and ChargeDraw, so the result must not be acted on before those have passed.
DrawRequest ReadDrawRequest(const EventContext& event, const ShopCatalogue& catalogue) {
  const Attributes& fields = event.attributes;
  // The upper bound is inclusive, so it lets through one value past the last paid kind. The price
  // and discount arrays have no slot for that value, and it must not reach ChargeDraw.
  DrawRequest draw{.kind = static_cast<PackPurchase>(fields.Int("purchaseType", 0, kPaidPurchaseKinds)),
                   .packs = fields.Int("drawCount", 1, catalogue.maxPacksPerDraw),
                   .pool = catalogue.FindPool(fields.Int("id"))};
  if (!draw.pool || !draw.pool->IsOnSale(Seconds(event.now))) throw Refusal("no such pack", kPurchaseFailed);
  // The card count is only a cross-check and is not used afterwards. With 5 cards to a pack, a
  // request for 10 packs must say 50.
  if (fields.Int("amount") != draw.packs * catalogue.cardsPerPack) Attributes::Refuse("amount");
  return draw;
}

// What the packs cost, with as many at the day's discount as are left; charges it and counts the discount.
int ChargeDraw(EventContext& event, const DrawRequest& draw, Today& today) {
  const PackPool& pool = *draw.pool;
  const int kind = static_cast<int>(draw.kind);
  const double price = pool.prices[kind];
  // A negative price marks a kind of payment that this pool does not take, while a price of zero
  // is valid.
  if (price < 0) throw Refusal("not sold for that", kPurchaseFailed);
  // Packs of such a pool are sold only in multiples of packPerDraw, which must not be zero. With
  // 10, a request for 20 passes and one for 15 is refused.
  if (draw.packs % pool.packPerDraw != 0) Attributes::Refuse("drawCount");
  const double discount = pool.discountPrices[kind];
  // The lower bound keeps the number from going negative if the day's limit has been cut below
  // what the player already used. The upper bound keeps the discount to the packs being bought.
  const int discounted =
      discount > 0
          ? std::clamp(Catalogue(event).dailyDiscountLimits[kind] - today.discountDraws[kind], 0, draw.packs)
          : 0;
  // Rounded down once, on the sum. Three packs at 1.5 cost 4, where rounding each pack would give
  // 3.
  const int total = static_cast<int>(std::floor(discount * discounted + price * (draw.packs - discounted)));
  const std::optional<Json> paid = ParseJson(event.attributes.Text("paidCurrency"));
  // The sum in the request is compared and never charged. It shows that the player saw the same
  // price, so a discount that ran out in the meantime ends in a refusal and not in a dearer
  // purchase.
  if (!paid || !JsonView(*paid).AsDouble() || *JsonView(*paid).AsDouble() != total)
    throw Refusal("wrong price", kPurchaseFailed);
  today.discountDraws[kind] += discounted;

  if (draw.kind != PackPurchase::Ticket) {
    Pay(Balance(event.account, draw.kind), total);
    return Balance(event.account, draw.kind);
  }
  // Tickets are stored as a holding whose item is the ticket's id as text. The quantity is read,
  // reduced by Pay in this local copy and then written back, so without SetHolding the ticket
  // would not be spent.
  Holding ticket{ItemType::Ticket, std::to_string(pool.ticketId)};
  ticket.quantity = event.accounts.QuantityOf(event.account.id, ticket.type, ticket.item);
  Pay(ticket.quantity, total);
  event.accounts.SetHolding(event.account.id, ticket);
  return ticket.quantity;
}

// Nothing proves that the advert was watched, so the pause between free draws is the limit.
void TakeAdvertDraw(EventContext& event, const DrawRequest& draw, JsonObject& reply) {
  const int64_t now = Seconds(event.now);
  if (!draw.pool->offersAdvert || draw.packs != 1 || event.attributes.Text("paidCurrency") != "0")
    throw Refusal("no free draw", kPurchaseFailed);
  // The draw is allowed again from the very second stored in the record.
  if (now < NextAdvertDraw(event)) throw Refusal("too soon", "Menu/RewardADLoading_Text");
  const int64_t next = now + Catalogue(event).advertDrawPauseSeconds;
  event.shop.Put(event.account.id, "advert", JsonObject{{"nextDraw", next}});
  reply["nextRewardADDrawTime"] = next;
}

// The silver box's daily limit counts the draws that its coins pay for. A free draw for an advert is held
// back by its own pause, and the box offers it also once no paid draw is left today.
bool CountsAsSilverDraw(const DrawRequest& draw) {
  return draw.pool->isSilver() && draw.kind != PackPurchase::Advert;
}

// Runs before anything is charged or stored. Each limit is held against the whole request, so a
// draw that would pass it is refused outright and not cut down to what is left.
void CheckLimits(EventContext& event, const DrawRequest& draw, const PackRecord& record, const Today& today,
                 const OwnedCards& owned) {
  const PackPool& pool = *draw.pool;
  // A negative limit means none, and zero sells nothing. With a limit of 10 and 8 packs opened, 2
  // more pass and 3 are refused.
  if (pool.buyLimit >= 0 && record.count + draw.packs > pool.buyLimit)
    throw Refusal("sold out", kPurchaseFailed);
  // Judged by the cards held before this draw, so the draw that completes the pool still goes
  // through in full.
  if (pool.closesWhenAllDrawn && HasDrawnAll(pool, owned)) throw Refusal("all drawn", kPurchaseFailed);
  if (CountsAsSilverDraw(draw) && today.silverDraws + draw.packs > Catalogue(event).silverDailyLimit)
    throw Refusal("no draws left today", kPurchaseFailed);
  // Silver coins pay only for the silver box, whatever prices another pool may list.
  if (draw.kind == PackPurchase::SilverCoin && !pool.isSilver()) throw Refusal("not sold for that");
}

// Checks come first, then payment, then the cards, and the counters are written last from the
// local copies. The limits must be tested on the records as they were before this draw, and the
// reply needs them as they are after it.
JsonObject Draw(EventContext& event) {
  const ShopCatalogue& catalogue = Catalogue(event);
  const DrawRequest draw = ReadDrawRequest(event, catalogue);
  const PackPool& pool = *draw.pool;
  Today today = ReadToday(event);
  PackRecord record = ReadPackRecord(event, pool.packId);
  OwnedCards owned(event);
  CheckLimits(event, draw, record, today, owned);

  JsonObject reply;
  // A free draw costs nothing, so the reply just repeats the silver balance. It must not enter
  // ChargeDraw, which looks up a price by kind.
  if (draw.kind == PackPurchase::Advert) {
    TakeAdvertDraw(event, draw, reply);
    reply["updatedCurrency"] = event.account.silverCoins;
  } else {
    reply["updatedCurrency"] = ChargeDraw(event, draw, today);
  }
  // The first-run road moves on with its ticket draw, in the same transaction, so that a lost save cannot
  // bring the player back to buy once more with the ticket already spent.
  if (draw.kind == PackPurchase::Ticket && event.account.tutorialState == kShopTutorialState)
    event.account.tutorialState = kSecondMatchTutorialState;

  // Taken only after the payment has passed, so a refused request does not use up a serial.
  std::mt19937_64 random = NextGenerator(event, "draw");
  JsonArray cards;
  JsonArray dust;
  for (int pack = 0; pack < draw.packs; ++pack) {
    for (const std::string& card : pool.DrawPack(random, catalogue.cardsPerPack)) {
      cards.emplace_back(card);
      // Added in step with the cards, so that each entry of the dust list belongs to the card at
      // the same place in the other list.
      dust.emplace_back(GiveCard(event, card));
      // The list was read before the draw. Without this, isAllDrawn below would miss the cards
      // just won.
      owned.Add(card);
    }
  }
  // Counts packs and not cards, and free draws as well, so these too bring the milestones and the
  // buy limit nearer.
  record.count += draw.packs;
  WritePackRecord(event, pool.packId, record);
  if (CountsAsSilverDraw(draw)) today.silverDraws += draw.packs;
  WriteToday(event, today);

  reply["gachaResult"] = std::move(cards);
  reply["dustList"] = std::move(dust);
  // Read after the last card, so it includes the dust from surplus copies. The balance in
  // updatedCurrency was taken before the cards were given.
  reply["updatedDust"] = event.account.dust;
  reply["drawCount"] = draw.packs;
  reply["purchaseType"] = static_cast<int>(draw.kind);
  reply["poolID"] = std::to_string(pool.id);
  if (draw.kind == PackPurchase::Ticket) reply["ticketID"] = pool.ticketId;
  if (pool.isSilver()) reply["updatedSilverCoinDrawCount"] = today.silverDraws;
  reply["isAllDrawn"] = HasDrawnAll(pool, owned);
  return reply;
}

// ---- Rewards for buying ----

const PackPool& MainPoolOf(const ShopCatalogue& catalogue, int packId) {
  const auto found = std::ranges::find(catalogue.pools, packId, &PackPool::packId);
  if (found == catalogue.pools.end()) throw Refusal("no such pack");
  return *found;
}

// A milestone is claimed once; a loop reward once for each interval reached, up to its most.
const std::vector<std::string>& ClaimableCards(const PackPool& pool, const PackRecord& record,
                                               int rewardNum) {
  if (rewardNum == -1 && pool.loop.exists()) {
    // Each loop claim left one -1 in the list. With 45 packs and an interval of 10, 4 rewards are
    // reached; a maximum of 3 cuts that to 3, so a player with two claims may take one more.
    const int claimed = static_cast<int>(std::ranges::count(record.rewardGained, -1));
    int reached = record.count / pool.loop.interval;
    // A maximum of -1 means that the loop has no end.
    if (pool.loop.max != -1) reached = std::min(reached, pool.loop.max);
    if (claimed >= reached) throw Refusal("not reached");
    return pool.loop.cards;
  }
  // A milestone is named by the pack count it needs. A request for -1 also lands here when the
  // pool has no loop, and the test for numbers above zero refuses it.
  const auto milestone = std::ranges::find(pool.milestones, rewardNum, &PackMilestone::count);
  if (milestone == pool.milestones.end() || rewardNum <= 0) throw Refusal("no such reward");
  if (record.count < rewardNum) throw Refusal("not reached");
  if (Contains(record.rewardGained, rewardNum)) throw Refusal("already claimed");
  return milestone->cards;
}

JsonObject ClaimCardReward(EventContext& event) {
  const ShopCatalogue& catalogue = Catalogue(event);
  const std::string card = event.attributes.Text("cardId");
  const int rewardNum = event.attributes.Int("rewardNum");
  // The text is parsed as JSON and must be a whole number. It is matched against packId, not
  // against the pool's own id.
  const std::optional<Json> poolId = ParseJson(event.attributes.Text("poolID"));
  const std::optional<int> packId = poolId ? JsonView(*poolId).AsInt() : std::nullopt;
  if (!packId) Attributes::Refuse("poolID");
  const PackPool& pool = MainPoolOf(catalogue, *packId);
  PackRecord record = ReadPackRecord(event, pool.packId);
  // The player picks one card of those offered, and this is the test that the pick is really among
  // them.
  if (!Contains(ClaimableCards(pool, record, rewardNum), card)) throw Refusal("not offered");
  const auto rule = event.rules.cards.find(card);
  if (rule == event.rules.cards.end() || event.attributes.Int("rarity") != rule->second.rarity)
    Attributes::Refuse("rarity");

  // The claim is noted under the number that the request gave, -1 for a loop, which is the form
  // that ClaimableCards looks for. Without it the same reward could be claimed again.
  record.rewardGained.push_back(rewardNum);
  WritePackRecord(event, pool.packId, record);
  const int dust = GiveCard(event, card);
  return {{"cardId", card}, {"addedDust", dust}, {"updatedDust", event.account.dust}};
}

// ---- Rotating shops ----

struct Rotation {
  // Built by Restock from the shop, the period and the serial. Requests must quote it, which ties
  // them to the stock that the player was looking at.
  std::string recordID;
  int64_t period = 0;
  // Counts the refreshes within a period and starts again at zero in the next one.
  int serial = 0;
  std::vector<int> free;
  std::vector<int> normal;
  // By product, and for the normal ones by currency.
  std::map<int, int> claimed;
  std::map<int, std::map<int, int>> bought;
  // Kept through a refresh, so that payRefreshLimit holds for the whole period, and back at zero
  // when a new period begins.
  int payRefreshCount = 0;
  int64_t nextAdvertRefresh = 0;
};

// Whole division groups the days. With 7 rotation days, days 700 to 706 give period 100 and day
// 707 gives 101. A shop without rotation stays in period 0 and changes only when refreshed.
int64_t PeriodAt(const ShopDefinition& shop, const ServerDay& day) {
  return shop.rotationDays > 0 ? day.number / shop.rotationDays : 0;
}

// A count of zero or less, or one that covers the whole list, takes every product. The ids are
// sorted at the end, so the order of the shuffle does not show in the shop.
std::vector<int> Choose(std::vector<int> products, int count, std::mt19937_64& random) {
  if (count > 0 && count < std::ssize(products)) {
    std::ranges::shuffle(products, random);
    products.resize(count);
  }
  std::ranges::sort(products);
  return products;
}

// Needs the period and serial to be set already, since the recordID is made from them. It clears
// the purchases but leaves the refresh count and the advert pause alone, and the caller must store
// the result with WriteRotation.
void Restock(EventContext& event, const ShopDefinition& shop, Rotation& rotation) {
  const int64_t now = Seconds(event.now);
  std::vector<int> free;
  std::vector<int> normal;
  for (const int id : shop.freeProducts)
    if (Catalogue(event).FindProduct(id)->IsOnSale(now)) free.push_back(id);
  for (const int id : shop.normalProducts)
    if (Catalogue(event).FindProduct(id)->IsOnSale(now)) normal.push_back(id);
  // One generator serves both lists, the free products first. Changing that order would change the
  // stock drawn from the same seed.
  std::mt19937_64 random = NextGenerator(event, shop.id);
  rotation.free = Choose(std::move(free), shop.freeCount, random);
  rotation.normal = Choose(std::move(normal), shop.normalCount, random);
  rotation.claimed.clear();
  rotation.bought.clear();
  rotation.recordID = fmt::format("{}.{}.{}", shop.id, rotation.period, rotation.serial);
}

// Object keys have to be text, so product and currency numbers are converted here and read back in
// CurrentRotation. The field names must stay the same in both.
void WriteRotation(EventContext& event, const ShopDefinition& shop, const Rotation& rotation) {
  JsonObject claimed;
  for (const auto& [id, count] : rotation.claimed) claimed[std::to_string(id)] = count;
  JsonObject bought;
  for (const auto& [id, counts] : rotation.bought) {
    JsonObject byCurrency;
    for (const auto& [currency, count] : counts) byCurrency[std::to_string(currency)] = count;
    bought[std::to_string(id)] = std::move(byCurrency);
  }
  event.shop.Put(event.account.id, ShopKey(shop.id),
                 JsonObject{{"recordID", rotation.recordID},
                            {"period", rotation.period},
                            {"serial", rotation.serial},
                            {"free", ToJsonArray(rotation.free)},
                            {"normal", ToJsonArray(rotation.normal)},
                            {"claimed", std::move(claimed)},
                            {"bought", std::move(bought)},
                            {"payRefreshCount", rotation.payRefreshCount},
                            {"nextAdvertRefresh", rotation.nextAdvertRefresh}});
}

// The player's rotation of the shop, made anew when the last one has ended.
Rotation CurrentRotation(EventContext& event, const ShopDefinition& shop) {
  const Json stored = event.shop.Get(event.account.id, ShopKey(shop.id));
  const JsonView record(stored);
  // The advert pause is carried over from the old record even when the period has changed, so a
  // new rotation does not cut the wait short.
  Rotation rotation{.period = PeriodAt(shop, event.rules.DayAt(Seconds(event.now))),
                    .nextAdvertRefresh = record["nextAdvertRefresh"].Long()};
  if (record && record["period"].Long(-1) == rotation.period) {
    rotation.recordID = record["recordID"].String();
    rotation.serial = record["serial"].Int();
    rotation.free = record["free"].Ints();
    rotation.normal = record["normal"].Ints();
    for (const auto& [id, count] : record["claimed"].Entries())
      rotation.claimed[std::stoi(std::string(id))] = count.Int();
    for (const auto& [id, counts] : record["bought"].Entries())
      for (const auto& [currency, count] : counts.Entries())
        rotation.bought[std::stoi(std::string(id))][std::stoi(std::string(currency))] = count.Int();
    rotation.payRefreshCount = record["payRefreshCount"].Int();
    return rotation;
  }
  // Stored at once, so later requests of the period find the same stock. This means that merely
  // looking at a shop can write a record.
  Restock(event, shop, rotation);
  WriteRotation(event, shop, rotation);
  return rotation;
}

// For a normal product this adds up all currencies: two bought for coins and one for crystals
// count as 3 against the buy limit.
int BoughtCount(const Rotation& rotation, int product, bool isFree) {
  if (isFree) return rotation.claimed.contains(product) ? rotation.claimed.at(product) : 0;
  int count = 0;
  if (rotation.bought.contains(product))
    for (const auto& [currency, bought] : rotation.bought.at(product)) count += bought;
  return count;
}

// Both are needed: the shop has a code running and the product has discount prices. A product
// without them keeps its normal price while the shop's discount runs.
bool IsDiscounted(const ShopDefinition& shop, const ShopProduct& product) {
  return !shop.discountCode.empty() && !product.discountPrices.empty();
}

JsonObject ShopRecordOf(EventContext& event, const ShopDefinition& shop, const Rotation& rotation) {
  const ShopCatalogue& catalogue = Catalogue(event);
  JsonObject freePool;
  JsonObject normalPool;
  JsonArray products;
  for (const int id : rotation.free) {
    freePool[std::to_string(id)] = JsonObject{
        {"quantity", 0}, {"price", 0}, {"info", ""}, {"buyCount", BoughtCount(rotation, id, true)}};
    products.push_back(catalogue.FindProduct(id)->record);
  }
  for (const int id : rotation.normal) {
    const ShopProduct& product = *catalogue.FindProduct(id);
    JsonObject entry{{"quantity", 0}, {"price", 0}, {"info", ""}};
    // While a discount runs, the game offers only the entry's first currency.
    if (IsDiscounted(shop, product))
      for (const auto& [currency, price] : product.discountPrices)
        entry[std::to_string(static_cast<int>(currency))] = JsonObject{{"buyCount", 0}};
    // Real counts replace the zeros set for the discount currencies above. In the reverse order
    // the zeros would wipe them out.
    if (rotation.bought.contains(id))
      for (const auto& [currency, count] : rotation.bought.at(id))
        entry[std::to_string(currency)] = JsonObject{{"buyCount", count}};
    normalPool[std::to_string(id)] = std::move(entry);
    products.push_back(product.record);
  }
  const ServerDay day = event.rules.DayAt(Seconds(event.now));
  // The end of today plus the whole days still left in the period. With 7 rotation days, day 702
  // is the third of its period, so 7 - 1 - 2 = 4 days are added. Zero means that the shop does not
  // rotate.
  const int64_t nextRotation =
      shop.rotationDays > 0
          ? day.end + (shop.rotationDays - 1 - day.number % shop.rotationDays) * (day.end - day.start)
          : 0;
  // Built in place: the values of an initializer list are copied, and the pools and products are large.
  JsonObject record;
  record.emplace("freePool", std::move(freePool));
  record.emplace("normalPool", std::move(normalPool));
  JsonObject shopRecord{{"shopData", JsonObject{{"id", shop.id},
                                                {"buttonName", shop.buttonName},
                                                {"bannerName", shop.bannerName},
                                                {"payRefreshLimit", shop.payRefreshLimit},
                                                {"refreshPrice", shop.refreshPrice},
                                                {"payRefreshCount", rotation.payRefreshCount},
                                                {"rewardADRefresh", shop.offersAdvertRefresh ? 1 : 0},
                                                {"refreshCurrency", static_cast<int>(shop.refreshCurrency)}}},
                        {"recordID", rotation.recordID},
                        {"start", 0},
                        {"expire", 0},
                        {"nextRefreshTime", nextRotation},
                        {"discountCode", shop.discountCode},
                        {"nextRewardADShopRefreshTime", rotation.nextAdvertRefresh}};
  shopRecord.emplace("record", std::move(record));
  shopRecord.emplace("products", std::move(products));
  return shopRecord;
}

const ShopDefinition& NamedShop(const EventContext& event) {
  const ShopDefinition* shop = Catalogue(event).FindShop(event.attributes.Text("shopID"));
  if (!shop) Attributes::Refuse("shopID");
  return *shop;
}

// A request made for a rotation that has since ended or been refreshed is turned down.
Rotation NamedRotation(EventContext& event, const ShopDefinition& shop) {
  // If the period has just ended, this call already makes the new stock, whose recordID differs
  // from the one in the request, and the comparison then refuses it.
  Rotation rotation = CurrentRotation(event, shop);
  if (event.attributes.Text("recordID") != rotation.recordID)
    throw Refusal("old rotation", "Shop/ShopChanged_text");
  return rotation;
}

// An empty list of ids asks for every shop. Ids that match no shop are passed over without an
// error.
JsonObject GetShops(EventContext& event) {
  const std::vector<std::string> wanted = event.attributes.Texts("shopIDs", kMaxListedIds);
  JsonArray list;
  for (const ShopDefinition& shop : Catalogue(event).shops)
    if (wanted.empty() || Contains(wanted, shop.id))
      list.push_back(ShopRecordOf(event, shop, CurrentRotation(event, shop)));
  return {{"shopList", std::move(list)}};
}

// While a discount applies, its table replaces the normal one entirely, so a currency that only
// the normal prices list is refused. Fractions are rounded down, 99.9 to 99.
int ProductPrice(const ShopDefinition& shop, const ShopProduct& product, ShopCurrency currency) {
  const auto& prices = IsDiscounted(shop, product) ? product.discountPrices : product.prices;
  const auto found = prices.find(currency);
  if (found == prices.end()) throw Refusal("not sold for that", kPurchaseFailed);
  return static_cast<int>(std::floor(found->second));
}

// Returns what the player really received, which can differ from what the product lists. The card
// that turned into dust is shown as that dust, and an item of which nothing was granted is left
// out.
JsonArray GrantItems(EventContext& event, const ShopProduct& product) {
  JsonArray items;
  for (const Reward& reward : product.items) {
    if (reward.type == ItemType::Card) {
      const int dust = GiveCard(event, reward.cardId);
      items.push_back(dust > 0 ? RewardRecord({ItemType::Dust}, dust, items.size())
                               : RewardRecord(reward, 1, items.size()));
      continue;
    }
    const int quantity = Grant(event.rules, event.accounts, event.account, reward).quantity;
    if (quantity > 0) items.push_back(RewardRecord(reward, quantity, items.size()));
  }
  return items;
}

// Cosmetics are held once, so a product of nothing but cosmetics that the player has is not sold again.
bool IsCosmetic(ItemType type) {
  return type == ItemType::CardBack || type == ItemType::Emoji || type == ItemType::Icon ||
         type == ItemType::HomeSpine || type == ItemType::Alias;
}

// A single item that is not a cosmetic, or is not yet held, makes this false, so mixed bundles
// stay on sale. A product without items counts as owned and is refused.
bool OwnsAll(EventContext& event, const ShopProduct& product) {
  return std::ranges::all_of(product.items, [&](const Reward& item) {
    return IsCosmetic(item.type) &&
           event.accounts.QuantityOf(event.account.id, item.type, std::to_string(item.itemId)) > 0;
  });
}

// All tests of the product come before the payment, the purchase is counted and stored next, and
// the items follow. The shop in the reply is built last, so that it shows the new count.
JsonObject PurchaseProduct(EventContext& event) {
  const ShopDefinition& shop = NamedShop(event);
  Rotation rotation = NamedRotation(event, shop);
  const int id = event.attributes.Int("productID");
  const bool isFree = event.attributes.Int("isFree", 0, 1) == 1;
  const auto currency = static_cast<ShopCurrency>(event.attributes.Int("currencyType", 0, 5));
  // A discount that began or ended since the player opened the shop changes the price, so the code
  // must still be the current one.
  if (event.attributes.Text("discountCode") != shop.discountCode)
    throw Refusal("old discount", "Shop/ShopChanged_text");
  // The id must be in the list that isFree selects. Otherwise a normal product could be claimed as
  // a free one.
  if (!Contains(isFree ? rotation.free : rotation.normal, id)) throw Refusal("not on sale", kPurchaseFailed);
  const ShopProduct& product = *Catalogue(event).FindProduct(id);
  // The stock was chosen earlier, perhaps days ago in a long rotation, and a product's own sale
  // may have ended since.
  if (!product.IsOnSale(Seconds(event.now))) throw Refusal("not on sale", kPurchaseFailed);
  // Here zero means no limit, unlike a pack pool, where a negative number does. The count covers
  // only this rotation, since Restock clears it.
  if (product.buyLimit != 0 && BoughtCount(rotation, id, isFree) >= product.buyLimit)
    throw Refusal("sold out", "Shop/soldOut_Text");
  if (OwnsAll(event, product)) throw Refusal("owned", "Shop/owned_Text");

  JsonObject reply;
  if (isFree) {
    if (currency != ShopCurrency::None) Attributes::Refuse("currencyType");
    rotation.claimed[id] += 1;
    // No balance changed, and -1 takes the place of one in the reply.
    reply["updatedCurrency"] = -1;
  } else {
    int* balance = Balance(event.account, currency);
    if (!balance) Attributes::Refuse("currencyType");
    Pay(*balance, ProductPrice(shop, product, currency));
    rotation.bought[id][static_cast<int>(currency)] += 1;
    reply["updatedCurrency"] = *balance;
    reply["updateRecord"] = 1;
  }
  // Has to follow the counting above. Stored earlier, the record would lack this purchase and the
  // buy limit would not hold.
  WriteRotation(event, shop, rotation);
  reply["currencyType"] = static_cast<int>(currency);
  reply["productID"] = id;
  reply["items"] = GrantItems(event, product);
  reply["shop"] = ShopRecordOf(event, shop, rotation);
  return reply;
}

// Replaces the stock within the running period, either for an advert or for the shop's price. The
// two ways have separate limits: a pause for the first and payRefreshLimit for the second.
JsonObject RefreshShop(EventContext& event) {
  const ShopDefinition& shop = NamedShop(event);
  Rotation rotation = NamedRotation(event, shop);
  const bool byAdvert = event.attributes.Int("rewardAD", 0, 1) == 1;
  JsonObject reply;
  if (byAdvert) {
    const int64_t now = Seconds(event.now);
    if (!shop.offersAdvertRefresh) throw Refusal("no advert refresh");
    if (now < rotation.nextAdvertRefresh) throw Refusal("too soon", "Menu/RewardADLoading_Text");
    rotation.nextAdvertRefresh = now + shop.advertPauseSeconds;
  } else {
    int* balance = Balance(event.account, shop.refreshCurrency);
    if (!balance || rotation.payRefreshCount >= shop.payRefreshLimit)
      throw Refusal("no refresh left", "Shop/shopCanNotRefresh_Text");
    Pay(*balance, shop.refreshPrice);
    rotation.payRefreshCount += 1;
    reply["updatedCurrency"] = *balance;
  }
  // Must come before Restock, which puts the serial into the recordID. The id then goes from
  // icon.100.0 to icon.100.1, and requests made for the old stock are turned down.
  rotation.serial += 1;
  Restock(event, shop, rotation);
  WriteRotation(event, shop, rotation);
  reply["isRewardAD"] = byAdvert;
  reply["shop"] = ShopRecordOf(event, shop, rotation);
  return reply;
}

// ---- What the player has not seen ----

bool HasUnlisted(const std::vector<std::string>& seen, const std::vector<int>& ids) {
  return std::ranges::any_of(ids, [&](int id) { return !Contains(seen, std::to_string(id)); });
}

// Answers whether packs, bundles or counted shops hold something new. For the remaining shops it
// returns the recordIDs and leaves the comparison to the receiver. The rotations are read through
// CurrentRotation, so shops whose period has ended are restocked here too.
JsonObject CheckNewContent(EventContext& event) {
  const ShopCatalogue& catalogue = Catalogue(event);
  std::vector<std::string> packsSeen;
  for (const int id : event.attributes.Ints("packList", kMaxListedIds))
    packsSeen.push_back(std::to_string(id));
  const std::vector<std::string> bundlesSeen = event.attributes.Texts("bundleList", kMaxListedIds);

  std::vector<int> packs;
  for (const PackPool& pool : catalogue.pools)
    if (pool.IsOnSale(Seconds(event.now))) packs.push_back(pool.packId);
  // The ids seen were turned into text above, so that packs and bundles can go through the same
  // helper.
  bool isNew = HasUnlisted(packsSeen, packs);
  JsonObject records;
  for (const ShopDefinition& shop : catalogue.shops) {
    const Rotation rotation = CurrentRotation(event, shop);
    if (shop.id == kBundleShop) {
      isNew = isNew || HasUnlisted(bundlesSeen, rotation.normal);
    } else if (Contains(kCountedShops, shop.id)) {
      const int entries = static_cast<int>(rotation.free.size() + rotation.normal.size());
      // Only a larger number counts as new. If one entry is replaced by another, the total stays
      // the same and nothing is reported.
      isNew = isNew || entries > event.attributes.Int(shop.id + "Count", 0);
    } else {
      records[shop.id] = rotation.recordID;
    }
  }
  return {{"new", isNew ? 1 : 0}, {"recordList", std::move(records)}};
}

// Pairs the name of each request with its handler. The names are what requests carry, so changing
// one cuts off whoever still sends the old one.
constexpr EventEntry kEvents[] = {
    {"GetCardPackDetails", GetPackDetails},
    {"GetSilverCoinPool", GetSilverPool},
    {"Gacha", Draw},
    {"GetCardReward", ClaimCardReward},
    {"SHOP_GET_DATA", GetShops},
    {"SHOP_PRODUCT_PURCHASE", PurchaseProduct},
    {"SHOP_REFRESH_V2", RefreshShop},
    {"SHOP_NEW_CONTENT_CHECK", CheckNewContent},
};

}  // namespace

// The span refers to a table that lives as long as the program, so it may be kept.
std::span<const EventEntry> ShopEvents() { return kEvents; }

}  // namespace gemward::server
