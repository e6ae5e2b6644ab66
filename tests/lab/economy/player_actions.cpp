#include "lab/economy/player_actions.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "net/decks.h"

namespace gemward {
namespace {

constexpr int kNoSuchId = 999;

bool IsAnswered(const std::optional<Json>& reply) { return reply && !JsonView(*reply).Has("error"); }

std::string ErrorOf(const std::optional<Json>& reply) {
  return reply ? JsonView(*reply)["error"].String() : "";
}

template <class List>
const auto& Pick(Turn& turn, const List& list) {
  return *std::next(std::begin(list), turn.Uniform(0, static_cast<int>(std::size(list)) - 1));
}

std::string AnyChampion(Turn& turn) {
  return turn.rules.championIds.empty() ? "" : Pick(turn, turn.rules.championIds);
}

std::vector<int> IdsOf(JsonView list) {
  std::vector<int> ids;
  for (const JsonView item : list.Items()) ids.push_back(item["id"].Int());
  return ids;
}

bool Contains(const std::vector<int>& ids, int id) { return std::ranges::find(ids, id) != ids.end(); }

// The ids that are not among those received, in order; sometimes one more of any kind, which a careless or a
// slow client sends.
std::vector<int> Unclaimed(Turn& turn, const std::vector<int>& all, const std::vector<int>& received) {
  std::vector<int> ids;
  for (const int id : all)
    if (!Contains(received, id)) ids.push_back(id);
  if (turn.Chance(0.15))
    ids.insert(ids.begin(), all.empty() || turn.Chance(0.3) ? kNoSuchId : Pick(turn, all));
  return ids;
}

void ClaimGifts(Turn& turn) {
  const std::optional<Json> box = turn.Event("GET_GIFT");
  if (!box) return;
  std::vector<int> ids = IdsOf(JsonView(*box)["data"]);
  // A list that was shown before the last claim.
  if (turn.Chance(0.4)) {
    const std::vector<int> received = IdsOf(JsonView(*box)["receivedGift"]);
    ids.push_back(received.empty() ? kNoSuchId : Pick(turn, received));
  }
  if (ids.empty()) return;
  std::ranges::shuffle(ids, turn.random);
  if (turn.Chance(0.5)) ids.resize(1);
  if (IsAnswered(turn.Event("CLAIM_GIFT_AND_USERGIFT_V2", {{"GIFTIDLIST", ToJsonArray(ids)}})))
    turn.asked.gifts[turn.player.userId].insert(ids.begin(), ids.end());
}

void VisitCalendar(Turn& turn) {
  turn.Event("CHECK_NEW_DATE_LOGIN");
  turn.Event(turn.Chance(0.7) ? "CLAIM_LOGIN" : "GetBonusLoginData");
}

void NoteBattles(Turn& turn, const std::optional<Json>& reply) {
  if (!IsAnswered(reply)) return;
  int& most = turn.asked.battleCounts[turn.player.userId];
  most = std::max(most, JsonView(*reply)["battleCount"].Int());
}

// Another player of the soak whom the rooms could have seated with this one, or null.
const SoakPlayer* AnyOpponent(Turn& turn) {
  const SoakPlayer& other = Pick(turn, turn.players);
  const bool isKnown = other.ingameId != 0 && !other.userId.empty() && other.index != turn.player.index;
  return isKnown ? &other : nullptr;
}

// Lost, won or called off; ranked matches are the most common. Most are against another player, with the
// receipt that the rooms give the pair; some against the computer of a long search, with the search's; and
// now and then one with a receipt of another player, mode or opponent, which starts nothing and pays nothing.
void PlayMatch(Turn& turn) {
  SoakPlayer& player = turn.player;
  const std::string room = fmt::format("soak-{}-{}", player.index, ++player.matches);
  constexpr int kModes[] = {1, 2, 2, 3};
  constexpr int kFriendMatch = 3;
  constexpr int kCalledOff = 2;
  const int mode = Pick(turn, kModes);
  const SoakPlayer* opponent = AnyOpponent(turn);
  // A search that began after the last match against the computer, and has waited for it.
  const net::Time searchedSince =
      std::max(turn.now - std::chrono::hours(1), player.playedComputerAt + std::chrono::milliseconds(1));
  const bool hasWaited = turn.now - searchedSince >= std::chrono::minutes(1);
  const bool isAgainstComputer = mode != kFriendMatch && hasWaited && (!opponent || turn.Chance(0.2));
  if (!opponent && !isAgainstComputer) return;
  if (isAgainstComputer) player.playedComputerAt = turn.now;
  const std::string game = isAgainstComputer ? "SinglePlay_" + room : room;
  net::MatchReceipt receipt{.userId = player.userId,
                            .room = room,
                            .mode = mode,
                            .opponent = isAgainstComputer ? "" : opponent->userId,
                            .since = isAgainstComputer ? searchedSince : turn.now};
  int enemy = isAgainstComputer ? 0 : opponent->ingameId;
  const bool isForged = turn.Chance(0.05);
  if (isForged) {
    switch (turn.Uniform(0, 2)) {
      case 0: receipt.userId = opponent ? opponent->userId : "nobody"; break;
      case 1: receipt.mode = mode == 1 ? 2 : 1; break;
      default: enemy = kNoSuchId; receipt.opponent = isAgainstComputer ? "nobody" : receipt.opponent;
    }
  }
  const std::optional<Json> started = turn.Event(
      "UpdatePlayerBeforeBattle",
      {{"battleMode", mode}, {"gameID", game}, {"enemyID", enemy}, {"receipt", turn.sign(receipt)}});
  const std::string refusal = ErrorOf(started);
  if (started && (isForged ? refusal.empty() : refusal == "bad receipt"))
    turn.asked.misanswered.push_back(fmt::format("the start of {} was answered with '{}'", game, refusal));
  const int result = turn.Uniform(0, 4) / 2;
  // What may pay: a match with a friend, or called off, pays nothing, and every match pays once.
  const bool isAgain = turn.Chance(0.1);
  if (!isForged && mode != kFriendMatch && (result != kCalledOff || isAgain))
    ++turn.asked.matches[player.userId];
  const JsonObject report{{"battleMode", mode},
                          {"gameID", game},
                          {"isWin", result},
                          {"silverCoin", turn.Uniform(-10, 200)},
                          {"myChampID", AnyChampion(turn)}};
  NoteBattles(turn, turn.Event("UpdatePlayerAfterBattle_2", report));
  // A client that reports again, later, and with another result.
  if (isAgain) {
    JsonObject again = report;
    again["isWin"] = result == 1 ? 0 : 1;
    NoteBattles(turn, turn.Event("UpdatePlayerAfterBattle_2", std::move(again)));
  }
}

bool HasWon(JsonView record, const std::string& storyId, int level) {
  return record[storyId][std::to_string(level)]["win"].Int() > 0;
}

// Mostly a level that the player has opened; now and then any, which may be locked.
void PlayStory(Turn& turn) {
  const auto& story = turn.rules.story;
  if (story.empty()) return;
  const std::optional<Json> record = turn.Event("Get_Player_Story_Record");
  if (!record) return;
  std::vector<std::pair<std::string, int>> open;
  for (const auto& [key, level] : story) {
    const bool isOpen = level.requiredStories.empty() ||
                        std::ranges::any_of(level.requiredStories, [&](const auto& required) {
                          return HasWon(JsonView(*record)["record"], required.first, required.second);
                        });
    if (isOpen) open.push_back(key);
  }
  const auto [id, number] = open.empty() || turn.Chance(0.1) ? Pick(turn, story).first : Pick(turn, open);

  ++turn.asked.storyPlays[turn.player.userId];
  const std::optional<Json> start = turn.Event("UpdatePlayerBeforeStory", {{"ID", id}, {"level", number}});
  if (ErrorOf(start) == "not enough stamina") {
    turn.Event(turn.Chance(0.5) ? "REFILL_MAX_STAMINA_CRYSTAL" : "REFILL_HALF_STAMINA_REWARD_AD");
    return;
  }
  if (start && !IsAnswered(start)) return;
  turn.Event("UpdatePlayerAfterStory", {{"ID", id}, {"level", number}, {"isWin", turn.Chance(0.6) ? 1 : 0}});
}

// The missions that the list shows as reached and not yet claimed, or one that is not.
void ClaimMissions(Turn& turn) {
  const bool isDaily = turn.Chance(0.6);
  const std::optional<Json> list = turn.Event(isDaily ? "GET_DAILY_MISSION" : "GET_ACHIEVEMENT");
  if (!list) return;
  const JsonView view(*list);
  const std::vector<int> received = view[isDaily ? "receivedDailyMission" : "receivedAchievement"].Ints();
  std::vector<int> reached;
  std::vector<int> others;
  for (const JsonView mission : view[isDaily ? "dailyMission" : "achievement"].Items()) {
    int progress = 0;
    for (const JsonView entry : view["progress"][std::to_string(mission["missionType"].Int())].Items())
      if (entry["info"].String() == mission["info"].String()) progress = entry["progress"].Int();
    const int id = mission["id"].Int();
    (progress >= mission["count"].Int() && !Contains(received, id) ? reached : others).push_back(id);
  }
  std::vector<int> ids = reached;
  if ((ids.empty() || turn.Chance(0.15)) && !others.empty()) ids = {Pick(turn, others)};
  if (ids.empty()) return;
  if (isDaily && turn.Chance(0.3)) {
    turn.Event("CLAIM_RUNTIME_AND_DAILY_MISSION",
               {{"IDLIST", ToJsonArray(ids)}, {"RUNTIMEIDLIST", JsonArray()}});
  } else {
    turn.Event(isDaily ? "CLAIM_DAILYMISSION" : "CLAIM_ACHIEVEMENT", {{"IDLIST", ToJsonArray(ids)}});
  }
}

void ClaimMilestone(Turn& turn) {
  const std::optional<Json> data = turn.Event("GET_MILESTONE_DATA");
  if (!data) return;
  const bool isLevel = turn.Chance(0.5);
  const JsonView view(*data);
  const std::vector<int> ids =
      Unclaimed(turn, IdsOf(view[isLevel ? "playerLevel" : "rank"]),
                view[isLevel ? "receivedPlayerLevelMilestone" : "receivedRankMilestone"].Ints());
  if (ids.empty()) return;
  turn.Event(isLevel ? "CLAIM_MILESTONE_PLAYERLEVEL" : "CLAIM_MILESTONE_RANKING",
             {{"IDLIST", JsonArray{ids.front()}}});
}

// The first step that the track has reached and that is not claimed; now and then a reset.
void ClaimTrack(Turn& turn) {
  const std::optional<Json> track = turn.Event("Get_Exp_Reward_Season");
  if (!IsAnswered(track)) return;
  const JsonView view(*track);
  const int season = view["season"]["season"].Int();
  if (turn.Chance(0.04)) {
    turn.Event("Reset_Exp_Reward_Season", {{"season", season}});
    return;
  }
  std::vector<int> reached;
  for (const JsonView step : view["season"]["rewards"].Items())
    if (step["exp"].Int() <= view["expRewardData"]["exp"].Int()) reached.push_back(step["id"].Int());
  const std::vector<int> ids = Unclaimed(turn, reached, view["expRewardData"]["claimed"].Ints());
  if (ids.empty()) return;
  turn.Event("Claim_Exp_Reward", {{"season", season}, {"rewardID", ids.front()}});
}

// A deck of the copies that keeps to the rules of decks, for the champion: of its main natures and others
// that it may use, with as many copies of each card as the rules let. Empty when the copies do not make one.
std::vector<std::string> PlayableDeck(Turn& turn, const std::string& champion,
                                      std::vector<std::string> copies) {
  const net::DeckRules rules = turn.rules.DeckRules();
  const net::DeckChampion& natures = turn.rules.champions.at(champion);
  std::vector<std::string> chosen = natures.mainNatures;
  std::vector<std::string> others = natures.usableNatures;
  std::ranges::shuffle(others, turn.random);
  for (const std::string& nature : others) {
    if (std::ssize(chosen) < natures.mostNatures && std::ranges::find(chosen, nature) == chosen.end())
      chosen.push_back(nature);
  }
  std::ranges::shuffle(copies, turn.random);
  for (const int most : {net::kMostCopiesInADeck, 1}) {
    std::vector<std::string> deck;
    std::map<std::string, int> taken;
    for (const std::string& card : copies) {
      const std::optional<std::string> nature = rules.natureOf(card);
      if (std::ssize(deck) == rules.deckSize || !nature || std::ranges::find(chosen, *nature) == chosen.end())
        continue;
      if (taken[net::BaseCardId(card)]++ < most) deck.push_back(card);
    }
    if (net::CheckDeck(rules, champion, deck) == net::DeckReadyState::Ready) return deck;
  }
  return {};
}

// A card of the same nature that the player owns none of, in place of the first; the first when there is
// none.
std::string NotOwned(Turn& turn, JsonView owned, const std::string& card) {
  const std::optional<std::string> nature = turn.rules.DeckRules().natureOf(card);
  for (const auto& [id, rule] : turn.rules.cards)
    if (rule.nature == nature && owned[id].Int() == 0) return id;
  return card;
}

// Up to the most decks allowed, of the cards that the player owns, each playable; none deletes them all. A
// player whose cards make no deck for the champion saves a sample deck as its own. Now and then one holds a
// card that the player does not own.
void SaveDecks(Turn& turn) {
  const std::optional<Json> info = turn.Event("GetPlayerInfo");
  if (!IsAnswered(info)) return;
  const JsonView owned = JsonView(*info)["player_Info"]["playerOwnedCards"];
  std::vector<std::string> copies;
  for (const auto& [card, count] : owned.Entries())
    copies.insert(copies.end(), count.Int(), std::string(card));
  const bool holdsOneNotOwned = turn.Chance(0.1);
  JsonArray decks;
  for (int deck = turn.Uniform(0, turn.rules.maxDecks); deck > 0; --deck) {
    std::string champion = AnyChampion(turn);
    std::vector<std::string> cards = PlayableDeck(turn, champion, copies);
    if (cards.empty()) {
      const JsonView sample(Pick(turn, turn.rules.sampleDecks));
      champion = sample["champId"].String();
      cards = sample["deckCardsId"].Strings();
    }
    if (holdsOneNotOwned && decks.empty()) cards.front() = NotOwned(turn, owned, cards.front());
    decks.emplace_back(ToText(JsonObject{{"deckId", fmt::format("d{}", deck)},
                                         {"champId", champion},
                                         {"deckName", fmt::format("Deck {}", deck)},
                                         {"deckCardsId", ToJsonArray(cards)}}));
  }
  turn.Event("SaveDeckList", {{"deckList", std::move(decks)}});
  if (turn.Chance(0.3)) turn.Event("GetPlayerDecks");
}

std::vector<int> PlayerIds(JsonView list) {
  std::vector<int> ids;
  for (const JsonView record : list.Items()) ids.push_back(record["ingameID"].Int());
  return ids;
}

// Another player whose id this one has learnt; now and then this one itself, or nobody.
int SomeoneElse(Turn& turn) {
  if (turn.Chance(0.05)) return turn.Chance(0.5) ? turn.player.ingameId : kNoSuchId;
  const SoakPlayer& other = Pick(turn, turn.players);
  return other.ingameId;
}

// Requests made, answered, withdrawn and refused; friends made and dropped; invitations to friend matches
// sent, taken up and withdrawn.
void Befriend(Turn& turn) {
  const std::optional<Json> lists =
      turn.Event("FRIEND_DATA_GET", {{"keyList", JsonArray{"friends", "pending", "request"}}});
  if (!IsAnswered(lists)) return;
  const std::vector<int> friends = PlayerIds(JsonView(*lists)["friends"]);
  const std::vector<int> pending = PlayerIds(JsonView(*lists)["pending"]);
  const std::vector<int> sent = PlayerIds(JsonView(*lists)["request"]);
  const auto some = [&](const std::vector<int>& ids) {
    return ids.empty() ? SomeoneElse(turn) : Pick(turn, ids);
  };
  if (!pending.empty() && turn.Chance(0.6)) {
    turn.Event(turn.Chance(0.75) ? "FRIEND_REQUEST_ACCEPT" : "FRIEND_REQUEST_REJECT",
               {{"inGameID", some(pending)}});
  } else if (!friends.empty() && turn.Chance(0.5)) {
    if (turn.Chance(0.3)) {
      turn.Event("FRIEND_UNFRIEND", {{"inGameID", some(friends)}});
      return;
    }
    turn.Event("FRIEND_MATCH_REQUEST", {{"inGameID", some(friends)}});
    if (turn.Chance(0.3)) turn.Event("FRIEND_MATCH_CANCEL");
  } else if (turn.Chance(0.3)) {
    turn.Event("FRIEND_CHECK_REQUEST");
    const std::optional<Json> invitations = turn.Event("FRIEND_MATCH_GET");
    if (!IsAnswered(invitations)) return;
    const std::vector<int> inviters = PlayerIds(JsonView(*invitations)["pendingMatchList"]);
    if (!inviters.empty()) turn.Event("FRIEND_MATCH_ACCEPT", {{"inGameID", Pick(turn, inviters)}});
  } else if (!sent.empty() && turn.Chance(0.2)) {
    turn.Event("FRIEND_REQUEST_CANCEL", {{"inGameID", some(sent)}});
  } else {
    const int other = SomeoneElse(turn);
    turn.Event("SEARCH_PLAYER", {{"inGameID", other}});
    turn.Event("FRIEND_REQUEST_SEND", {{"inGameID", other}});
  }
}

// One of the items of that type that the record lists as owned; now and then one that it does not.
int OwnedItem(Turn& turn, JsonView owned, server::ItemType type, double unownedChance = 0.05) {
  std::vector<int> items;
  for (const auto& [item, count] : owned[std::to_string(static_cast<int>(type))].Entries())
    if (count.Int() > 0) items.push_back(std::atoi(std::string(item).c_str()));
  return items.empty() || turn.Chance(unownedChance) ? kNoSuchId : Pick(turn, items);
}

// What the inventory shows is chosen: the icon, the home character, the card back and the emote wheel.
void ChooseCosmetics(Turn& turn) {
  const std::optional<Json> info = turn.Event("GetPlayerInfo");
  if (!IsAnswered(info)) return;
  const JsonView owned = JsonView(*info)["player_Info"]["ownedItem"];
  JsonArray emotes;
  for (int slot = 0; slot < turn.rules.emoteSlots; ++slot)
    emotes.push_back(turn.Chance(0.2) ? -1 : OwnedItem(turn, owned, server::ItemType::Emoji, 0.01));
  if (turn.Chance(0.5)) {
    turn.Event("SetSelectedInventoryItem",
               {{"iconID", OwnedItem(turn, owned, server::ItemType::Icon)},
                {"spineID", OwnedItem(turn, owned, server::ItemType::HomeSpine)},
                {"cardBackId", OwnedItem(turn, owned, server::ItemType::CardBack)},
                {"emoteIdList", std::move(emotes)}});
  } else if (turn.Chance(0.5)) {
    turn.Event("SET_ICON_HOMESPINE", {{"iconID", OwnedItem(turn, owned, server::ItemType::Icon)},
                                      {"spineID", OwnedItem(turn, owned, server::ItemType::HomeSpine)}});
  } else {
    turn.Event("SET_EMOJI_SETTING", {{"IDLIST", std::move(emotes)}});
  }
}

// ---- The shop ----

// The keys of a pack's prices, by purchase kind: crystals, coins, tickets, dust and silver coins.
constexpr const char* kPackPrices[] = {"crystalPrice", "coinPrice", "ticketPrice", "dustPrice",
                                       "silverPrice"};
constexpr const char* kPackDiscounts[] = {"crystalDiscountPrice", "coinDiscountPrice", "", "", ""};
constexpr int kAdvertDraw = 5;

// What a purchase of that many packs costs, as the game works it out from what it was sent.
int PackPrice(JsonView pack, JsonView details, int kind, int packs) {
  const double price = pack[kPackPrices[kind]].Double(-1);
  const double discount = kPackDiscounts[kind][0] ? pack[kPackDiscounts[kind]].Double(-1) : -1;
  const std::string key = std::to_string(kind);
  const int discounted =
      discount > 0
          ? std::clamp(details["dailyDiscountDrawLimit"][key].Int() - details["dailyDiscountDraw"][key].Int(),
                       0, packs)
          : 0;
  return static_cast<int>(std::floor(discount * discounted + price * (packs - discounted)));
}

void Draw(Turn& turn, JsonView pack, JsonView details, int kind) {
  const int perDraw = std::max(pack["packPerDraw"].Int(1), 1);
  const int packs = perDraw * turn.Uniform(1, std::max(10 / perDraw, 1));
  const int cardsPerPack = turn.content["shop"]["cardsPerPack"].Int(5);
  const int price = kind == kAdvertDraw ? 0 : PackPrice(pack, details, kind, packs);
  // A client whose price is out of date.
  const int paid = turn.Chance(0.05) ? price + 1 : price;
  turn.Event("Gacha", {{"purchaseType", kind},
                       {"drawCount", kind == kAdvertDraw ? 1 : packs},
                       {"id", pack["id"].Int()},
                       {"amount", (kind == kAdvertDraw ? 1 : packs) * cardsPerPack},
                       {"paidCurrency", std::to_string(paid)}});
}

// A pack of the list, for one of the currencies that it is sold for; now and then a reward for buying.
void BuyPacks(Turn& turn) {
  const std::optional<Json> details = turn.Event("GetCardPackDetails");
  if (!IsAnswered(details)) return;
  std::vector<JsonView> packs;
  for (const auto& [key, pack] : JsonView(*details).Entries())
    if (key.starts_with("pack")) packs.push_back(pack);
  if (packs.empty()) return;
  const JsonView pack = Pick(turn, packs);
  if (turn.Chance(0.2)) {
    const auto rewards = pack["reward"].Items();
    if (rewards.empty()) return;
    const JsonView reward = Pick(turn, rewards);
    const std::vector<std::string> cards = reward["cards"].Strings();
    if (cards.empty()) return;
    const std::string& card = Pick(turn, cards);
    const auto rule = turn.rules.cards.find(card);
    turn.Event("GetCardReward", {{"cardId", card},
                                 {"rewardNum", reward["count"].Int()},
                                 {"poolID", std::to_string(pack["packId"].Int())},
                                 {"rarity", rule == turn.rules.cards.end() ? 0 : rule->second.rarity}});
    return;
  }
  std::vector<int> kinds;
  for (int kind = 0; kind < std::ssize(kPackPrices); ++kind)
    if (pack[kPackPrices[kind]].Double(-1) >= 0) kinds.push_back(kind);
  if (!kinds.empty()) Draw(turn, pack, *details, Pick(turn, kinds));
}

// The silver-coin box, for silver coins or for an advert.
void DrawSilver(Turn& turn) {
  const std::optional<Json> box = turn.Event("GetSilverCoinPool");
  if (!IsAnswered(box)) return;
  Draw(turn, JsonView(*box)["silverPool"], *box, turn.Chance(0.3) ? kAdvertDraw : 4);
}

// A product of a shop's rotation, free or paid for in one of its currencies; now and then a refresh.
void Shop(Turn& turn) {
  const std::optional<Json> data = turn.Event("SHOP_GET_DATA", {{"shopIDs", JsonArray()}});
  if (!IsAnswered(data)) return;
  const auto shops = JsonView(*data)["shopList"].Items();
  if (shops.empty()) return;
  const JsonView shop = Pick(turn, shops);
  const std::string shopId = shop["shopData"]["id"].String();
  const std::string recordId = turn.Chance(0.05) ? "old" : shop["recordID"].String();
  if (turn.Chance(0.15)) {
    turn.Event("SHOP_REFRESH_V2",
               {{"shopID", shopId}, {"recordID", recordId}, {"rewardAD", turn.Uniform(0, 1)}});
    return;
  }
  const bool isFree = turn.Chance(0.3);
  const auto entries = shop["record"][isFree ? "freePool" : "normalPool"].Entries();
  if (entries.empty()) return;
  const int product = std::atoi(std::string(Pick(turn, entries).first).c_str());
  int currency = 0;
  if (!isFree) {
    for (const JsonView record : shop["products"].Items()) {
      if (record["id"].Int() != product) continue;
      const bool isDiscounted =
          !shop["discountCode"].String().empty() && !record["discount"].Entries().empty();
      const auto prices = record[isDiscounted ? "discount" : "price"].Entries();
      if (!prices.empty()) currency = std::atoi(std::string(Pick(turn, prices).first).c_str());
    }
  }
  turn.Event("SHOP_PRODUCT_PURCHASE", {{"shopID", shopId},
                                       {"recordID", recordId},
                                       {"productID", product},
                                       {"isFree", isFree ? 1 : 0},
                                       {"currencyType", currency},
                                       {"discountCode", shop["discountCode"].String()}});
}

// A collectable card, mostly of its own rarity.
void Craft(Turn& turn) {
  std::vector<std::pair<std::string, int>> cards;
  for (const auto& [id, card] : turn.rules.cards)
    if (card.collectable) cards.emplace_back(id, card.rarity);
  if (cards.empty()) return;
  const auto& [card, rarity] = Pick(turn, cards);
  turn.Event("CraftCardByDust",
             {{"targetCardId", card}, {"targetCardRarity", turn.Chance(0.05) ? (rarity + 1) % 6 : rarity}});
}

void ReadSeason(Turn& turn) { turn.Event("GET_RANK_SEASON_DATA"); }

void Leave(Turn& turn) { turn.leave(); }

// By weight: matches most, then what a player does between them.
constexpr PlayerAction kActions[] = {
    {"match", 8, PlayMatch},
    {"story", 4, PlayStory},
    {"gifts", 2, ClaimGifts},
    {"calendar", 2, VisitCalendar},
    {"missions", 3, ClaimMissions},
    {"milestones", 2, ClaimMilestone},
    {"track", 2, ClaimTrack},
    {"packs", 4, BuyPacks},
    {"silver", 2, DrawSilver},
    {"shops", 4, Shop},
    {"craft", 3, Craft},
    {"decks", 2, SaveDecks},
    {"friends", 5, Befriend},
    {"inventory", 2, ChooseCosmetics},
    {"season", 1, ReadSeason},
    {"leave", 1, Leave},
};

}  // namespace

std::span<const PlayerAction> PlayerActions() { return kActions; }

void Arrive(Turn& turn) {
  turn.Event("OnPlayerEnterGame", {{"deviceID", turn.player.deviceId}});
  if (const std::optional<Json> info = turn.Event("GetPlayerInfo"); IsAnswered(info))
    turn.player.ingameId = JsonView(*info)["player_Info"]["ingameID"].Int();
  const std::optional<Json> check = turn.Event("CHECK_NEW_DATE_LOGIN");
  if (!check || JsonView(*check)["firstLogin"].Bool() || turn.Chance(0.2)) turn.Event("CLAIM_LOGIN");
}

}  // namespace gemward
