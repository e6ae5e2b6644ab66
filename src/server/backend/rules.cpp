/*
 * Builds the server's rules from its JSON content and answers questions about levels, ranks, dust
 * and seasons from them. The Rules constructor runs one reader per part, each filling members of
 * the same object, so their order matters: later readers look up cards and champions and use
 * limits that earlier ones stored. A malformed part throws and no Rules object comes into being,
 * whereas an unknown card or champion id met by CheckKnown is only logged. Several tables are kept
 * twice, as typed values for the server's own sums and as JSON records.
 */
#include "server/backend/rules.h"

#include <algorithm>
#include <stdexcept>

#include "base/log.h"
#include "net/backend_protocol.h"
#include "server/backend/events/shop_catalogue.h"
#include "server/backend/reward_rules.h"

namespace gemward::server {
namespace {

// The 64-bit type carries over to the season length in ReadRanks, where days times seconds would
// overflow a 32-bit int from 24856 days on.
constexpr int64_t kSecondsPerDay = int64_t{24} * 60 * 60;
// What a client assumes when the battle configuration leaves them out.
constexpr int kDefaultGoldDustFactor = 2;
constexpr int kDefaultCraftDustFactor = 4;
// A name's position is the card's rarity number, which also indexes dustValues. Reordering the
// names would give cards the dust value of another rarity.
constexpr std::string_view kRarityNames[] = {"Common",    "Rare",      "SuperRare",
                                             "UltraRare", "Legendary", "Mythic"};
// Tells a client that a deck's natures have not been counted.
constexpr int kUncountedDeck = -1;

constexpr std::pair<std::string_view, ItemType> kItemTypeNames[] = {
    {"Diamond", ItemType::Diamond},
    {"Gold", ItemType::Gold},
    {"Ticket", ItemType::Ticket},
    {"Card", ItemType::Card},
    {"CardBack", ItemType::CardBack},
    {"Emoji", ItemType::Emoji},
    {"Icon", ItemType::Icon},
    {"HomeSpine", ItemType::HomeSpine},
    {"Dust", ItemType::Dust},
    {"Alias", ItemType::Alias},
    {"SilverCoin", ItemType::SilverCoin},
};

[[noreturn]] void Fail(std::string_view what, std::string_view name) {
  throw std::runtime_error(fmt::format("The server's content has {} '{}'", what, name));
}

// A missing key, a value that is no int and one below `least` all throw. By default zero is
// allowed and a negative number is not.
int Amount(JsonView record, std::string_view key, int least = 0) {
  const std::optional<int> amount = record[key].AsInt();
  if (!amount || *amount < least) Fail("a missing or too small", key);
  return *amount;
}

// Callers copy the result with as_object(), so anything but an object is refused here with the key
// in the message.
JsonView Record(JsonView parent, std::string_view key) {
  if (!parent[key].IsObject()) Fail("no record", key);
  return parent[key];
}

// Works for the card map and the champion id set alike, as both offer contains(). It does not stop
// the loading.
template <class Known>
void CheckKnown(const Known& known, const std::string& id) {
  if (!known.contains(id)) LogError("The server's content names '{}', which is no card or champion", id);
}

Reward ReadReward(JsonView record) {
  return {ItemTypeNamed(record["itemType"].String()), record["itemID"].Int(), record["itemInfo"].String(),
          Amount(record, "quantity", 1)};
}

// Cards must have been read before this, or each card reward would be logged as unknown. Other
// item types are not looked up.
std::vector<Reward> ReadRewards(const Rules& rules, JsonView list) {
  std::vector<Reward> rewards;
  for (const JsonView record : list.Items()) {
    const Reward& reward = rewards.emplace_back(ReadReward(record));
    if (reward.type == ItemType::Card) CheckKnown(rules.cards, reward.cardId);
  }
  return rewards;
}

// A card without a rarity counts as Common, but a misspelt one throws. "SuperRare" is found at
// position 2 and stored as 2. When a cardId comes twice, try_emplace keeps the first record.
void ReadCard(Rules& rules, JsonView card) {
  const std::string rarity = card["rarity"].String("Common");
  const auto* name = std::ranges::find(kRarityNames, rarity);
  if (name == std::end(kRarityNames)) Fail("the unknown rarity", rarity);
  rules.cards.try_emplace(card["cardId"].String(),
                          CardRule{.rarity = static_cast<int>(name - std::begin(kRarityNames)),
                                   .collectable = card["collectable"].Bool(),
                                   .isGold = card["isGoldCard"].Bool(),
                                   .nature = card["nature"].String()});
}

// The id set serves CheckKnown, the map serves DeckRules; both must be filled together. Of two
// champions with the same id the first stays.
void ReadChampion(Rules& rules, JsonView champion) {
  const std::string id = champion["id"].String();
  rules.championIds.insert(id);
  rules.champions.emplace(id, net::DeckChampion{.mainNatures = champion["mainNature"].Strings(),
                                                .usableNatures = champion["natureCanUse"].Strings(),
                                                .mostNatures = champion["noOfNature"].Int()});
}

void ReadBattle(Rules& rules, JsonView battle, bool isBuiltIn) {
  const JsonView shared = Record(battle, "shared");
  rules.battleConfig = shared.json().as_object();
  // This has to follow the assignment above, which replaces the whole object. The waiting time
  // comes from outside "shared", under a key chosen by how the server runs.
  rules.battleConfig["waitBotTime"] = Amount(battle["waitBotTime"], isBuiltIn ? "builtIn" : "hosted");
  rules.win = {Amount(shared, "winEXP"), Amount(shared, "winCoin"), Amount(shared, "winPoint")};
  // The content gives lost points as a number of at least 0, and the sign is turned here, so win
  // and loss can both be applied by adding.
  rules.loss = {Amount(shared, "loseEXP"), Amount(shared, "loseCoin"), -Amount(shared, "losePoint")};
  rules.maxSilverPerMatch = Amount(shared, "gameMaxSilverCoin");
  rules.dustLimit = Amount(shared, "dustLimit");
  // Like the client, the values run from rarity 0 up to the first one missing.
  for (int rarity = 0; shared["dustRate"].Has(std::to_string(rarity)); ++rarity)
    rules.dustValues.push_back(Amount(shared["dustRate"], std::to_string(rarity)));
  rules.goldDustFactor = shared["goldCardDustRate"].Int(kDefaultGoldDustFactor);
  rules.craftDustFactor = shared["craftCardDustRate"].Int(kDefaultCraftDustFactor);
  for (std::string& id : shared["disableCraftCardList"].Strings())
    rules.uncraftableCards.insert(std::move(id));
  // At least 1, as a recovery time of zero seconds per point would be meaningless.
  rules.secondsPerStamina = Amount(shared, "staminaRecoverTime_InSecond", 1);
  rules.refillCrystals = Amount(shared, "refillStaminaDiamond");
  for (std::string& id : shared["disableStoryList"].Strings()) rules.disabledStories.insert(std::move(id));
  rules.disabledChampions = shared["disableChampList"].Strings();
  rules.disabledCards = shared["disableCardList"].Strings();

  rules.streakLength = Amount(battle["streak"], "length", 1);
  rules.streakBonus = Amount(battle["streak"], "bonus");
  rules.maxStamina = Amount(battle["stamina"], "max", 1);
  rules.advertStamina = Amount(battle["stamina"], "advertRefill");
  rules.advertPauseSeconds = Amount(battle["stamina"], "advertPauseSeconds");
}

// Each row becomes a Level and a matching JSON record. The level number is the list's size after
// adding, so the first row is level 1. expNeed is the step from the level before, not a running
// total, as LevelAt subtracts it row by row.
void ReadLevels(Rules& rules, JsonView levels) {
  for (const JsonView row : levels["levels"].Items()) {
    const Level& level = rules.levels.emplace_back(
        Level{Amount(row, "expNeed"), row.Has("reward") ? ReadReward(row["reward"]) : Reward{}});
    rules.expTable.push_back(JsonObject{{"lv", rules.levels.size()},
                                        {"expNeed", level.expNeed},
                                        {"rewardType", static_cast<int>(level.reward.type)},
                                        {"rewardID", level.reward.itemId},
                                        {"quantity", level.reward.quantity}});
  }
  if (rules.levels.empty()) Fail("no list", "levels");
}

// Unlike a level's, a rank's expNeed is compared directly with the player's score in RankFloor, so
// it is a total. Ranks are numbered from 1 by their place in the list.
void ReadRanks(Rules& rules, JsonView ranks) {
  for (const JsonView row : ranks["ranks"].Items()) {
    const Rank& rank = rules.ranks.emplace_back(Rank{Amount(row, "expNeed"), row["isBorder"].Bool()});
    rules.rankTable.push_back(JsonObject{{"rank", rules.ranks.size()},
                                         {"expNeed", rank.score},
                                         {"tier", Amount(row, "tier")},
                                         {"division", Amount(row, "division")},
                                         {"isBorder", rank.isBorder}});
  }
  if (rules.ranks.empty()) Fail("no list", "ranks");

  const JsonView seasons = Record(ranks, "seasons");
  rules.firstSeasonStart = seasons["firstStart"].Long();
  // A minimum of one day keeps seasonSeconds above zero, and SeasonAt divides by it.
  rules.seasonSeconds = Amount(seasons, "days", 1) * kSecondsPerDay;
  rules.seasonKeepPercent = Amount(seasons, "keepPercent");
  rules.seasonLink = seasons["link"].String();
}

// Runs before the sample decks are read: startRewards is assigned here and only appended to there,
// so the other order would lose the sample decks' cards. CheckSampleDecks also needs deckSize.
void ReadAccounts(Rules& rules, JsonView accounts) {
  rules.maxCopies = Amount(accounts, "maxCopies", 1);
  rules.maxDecks = Amount(accounts, "maxDecks");
  rules.deckSize = Amount(accounts, "deckSize", 1);
  rules.aliases = Record(accounts, "aliases").json().as_object();
  rules.emoteSlots = Amount(accounts, "emoteSlots", 1);
  const JsonView friends = Record(accounts, "friends");
  rules.maxFriends = Amount(friends, "maxFriends", 1);
  rules.maxFriendRequests = Amount(friends, "maxRequests", 1);
  rules.invitationSeconds = Amount(friends, "invitationSeconds", 1);
  rules.recentOpponents = Amount(friends, "recentOpponents");
  const JsonView start = Record(accounts, "newAccount");
  rules.startTutorialState = Amount(start, "tutorialState");
  rules.startEmotes = start["emotes"].Ints();
  rules.startRewards = ReadRewards(rules, start["owns"]);
}

// Besides the deck records, this works out which cards a new account needs to build any one of the
// decks.
void ReadSampleDecks(Rules& rules, JsonView decks) {
  std::map<std::string, int> needed;
  for (const JsonView deck : decks.Items()) {
    JsonArray cards;
    for (const auto& [key, count] : deck["cards"].Entries()) {
      const std::string id(key);
      const int copies = Amount(deck["cards"], id, 1);
      CheckKnown(rules.cards, id);
      // The largest count in a single deck is kept, not the sum, since decks can share copies.
      // With 2 copies in one deck and 3 in another, the account starts with 3.
      needed[id] = std::max(needed[id], copies);
      // A deck lists its cards one entry per copy, so a count of 3 puts the id in three times.
      cards.insert(cards.end(), copies, Json(id));
    }
    CheckKnown(rules.championIds, deck["champId"].String());
    rules.sampleDecks.push_back(JsonObject{{"dataVersion", kUncountedDeck},
                                           {"deckId", deck["deckId"].String()},
                                           {"champId", deck["champId"].String()},
                                           {"deckName", deck["deckName"].String()},
                                           {"deckCardsId", std::move(cards)},
                                           {"isSampleDeck", true}});
  }
  for (const auto& [id, copies] : needed) rules.startRewards.push_back({ItemType::Card, 0, id, copies});
}

// Whatever the operator has switched off, a sample deck keeps to the rules of decks.
void CheckSampleDecks(const Rules& rules) {
  // This is a separate value, so clearing its lists leaves the disabled champions and cards in
  // `rules` as they are.
  net::DeckRules deckRules = rules.DeckRules();
  deckRules.disabledChampions.clear();
  deckRules.disabledCards.clear();
  for (const Json& deck : rules.sampleDecks) {
    const JsonView fields(deck);
    if (net::CheckDeck(deckRules, fields["champId"].String(), fields["deckCardsId"].Strings()) !=
        net::DeckReadyState::Ready)
      Fail("a sample deck that breaks the rules of decks", fields["deckId"].String());
  }
}

// Levels are keyed by stage id and level number together. The same stage id may come again with
// other levels, but a repeated pair throws.
void ReadStage(Rules& rules, JsonView stage) {
  const std::string id = stage["id"].String();
  for (const JsonView row : stage["levels"].Items()) {
    StoryLevel level{.stamina = Amount(row, "stamina"),
                     .winExp = row["winExp"].Int(),
                     .firstRewards = ReadRewards(rules, row["firstRewards"]),
                     .winRewards = ReadRewards(rules, row["winRewards"]),
                     .loseRewards = ReadRewards(rules, row["loseRewards"])};
    for (const auto& [required, number] : row["requiredStoriesIds"].Entries())
      level.requiredStories.emplace(required, number.Int());
    if (!rules.story.try_emplace({id, Amount(row, "level")}, std::move(level)).second)
      Fail("a level twice in the story", id);
  }
}

void ReadStory(Rules& rules, JsonView stageLists) {
  for (const JsonView list : stageLists.Items()) {
    for (const JsonView stage : list["stagesData"].Items()) {
      // A stage in preparation is skipped before its levels are read, so unfinished records in it
      // cannot stop the loading, and its levels do not exist in rules.story.
      if (!stage["inPreparation"].Bool()) ReadStage(rules, stage);
    }
  }
}

}  // namespace

// The match is exact, including case: "Gold" is found, "gold" throws. A new item type needs an
// entry in kItemTypeNames before content can name it.
ItemType ItemTypeNamed(std::string_view name) {
  const auto* type = std::ranges::find(kItemTypeNames, name, [](const auto& entry) { return entry.first; });
  if (type == std::end(kItemTypeNames)) Fail("the unknown item type", name);
  return type->second;
}

// These two open the file-local readers to other files, such as the reward rules, so that all
// rewards pass the same checks.
Reward ReadContentReward(JsonView record) { return ReadReward(record); }

std::vector<Reward> ReadContentRewards(const Rules& rules, JsonView list) { return ReadRewards(rules, list); }

// Cards and champions come first because the readers after them look ids up. The sample decks need
// the accounts' deck size, and their check runs once the decks are in.
Rules::Rules(const Json& content, bool isBuiltIn) {
  const JsonView files(content);
  for (const JsonView card : files["cards"].Items()) ReadCard(*this, card);
  // Minutes become seconds: an offset of 90 is stored as 5400.
  dayOffsetSeconds = files["days"]["offsetMinutes"].Long() * 60;
  for (const JsonView champion : files["champions"].Items()) ReadChampion(*this, champion);
  properties = Record(files["notices"], "properties").json().as_object();
  announcement = Record(files["notices"], "announcement").json().as_object();
  ReadBattle(*this, files["battle"], isBuiltIn);
  ReadLevels(*this, files["levels"]);
  ReadRanks(*this, files["ranks"]);
  ReadAccounts(*this, files["accounts"]);
  ReadSampleDecks(*this, files["sample_decks"]["decks"]);
  CheckSampleDecks(*this);
  ReadStory(*this, files["story"]);
  // Receives this object while it is still being built, so it may rely only on members filled
  // above; it needs the cards.
  rewards = std::make_shared<RewardRules>(ReadRewardRules(*this, files));
  // Without shop content the pointer stays null, which users of `shop` have to allow for.
  if (files.Has("shop")) shop = std::make_shared<const ShopCatalogue>(files["shop"], files["cards"], cards);
}

// The two lookups capture `this`, so the result must not outlive the Rules object it came from.
// They give nullopt for an unknown id.
net::DeckRules Rules::DeckRules() const {
  return {.deckSize = deckSize,
          .disabledChampions = disabledChampions,
          .disabledCards = disabledCards,
          .natureOf = [this](const std::string& cardId) -> std::optional<std::string> {
            const auto card = cards.find(cardId);
            if (card == cards.end()) return std::nullopt;
            return card->second.nature;
          },
          .championOf = [this](const std::string& championId) -> std::optional<net::DeckChampion> {
            const auto champion = champions.find(championId);
            if (champion == champions.end()) return std::nullopt;
            return champion->second;
          }};
}

// Spends the experience level by level and stops at the first step it can't pay, or at the last
// level. With steps of 100 and 200 after level 1, 250 pays the first, leaves 150 and gives level
// 2; 300 gives level 3. The first row's expNeed is never used.
int Rules::LevelAt(int exp) const {
  size_t level = 1;
  while (level < levels.size() && exp >= levels[level].expNeed) exp -= levels[level++].expNeed;
  return static_cast<int>(level);
}

// Finds the border rank the score has passed. With borders at 100 and 300, a score of 250 gives
// 100, and one of 50 gives 0. The last match in the list wins, so ranks have to be listed by
// rising score.
int Rules::RankFloor(int score) const {
  int floor = 0;
  for (const Rank& rank : ranks)
    if (rank.isBorder && rank.score <= score) floor = rank.score;
  return floor;
}

// Gives nullopt for an unknown card and for a rarity past the end of dustValues. A value of 20
// with a gold factor of 2 makes 40 for a gold card.
std::optional<int> Rules::SurplusDust(const std::string& cardId) const {
  const auto card = cards.find(cardId);
  if (card == cards.end() || card->second.rarity >= std::ssize(dustValues)) return std::nullopt;
  return dustValues[card->second.rarity] * (card->second.isGold ? goldDustFactor : 1);
}

// Built on the surplus value, so the gold factor counts here too: 40 dust with a craft factor of 4
// costs 160. It does not look at uncraftableCards; callers must check that themselves.
std::optional<int> Rules::CraftPrice(const std::string& cardId) const {
  const std::optional<int> value = SurplusDust(cardId);
  if (!value) return std::nullopt;
  return *value * craftDustFactor;
}

// Seasons follow one another without gaps, numbered from 1, and each ends at the second the next
// begins. With a first start of 1000 and a length of 100, time 1250 has two finished seasons and
// falls in season 3, from 1200 to 1300. A time before the first start is clamped to season 1.
Season Rules::SeasonAt(int64_t now) const {
  const int64_t finished = std::max<int64_t>(now - firstSeasonStart, 0) / seasonSeconds;
  const int64_t start = firstSeasonStart + finished * seasonSeconds;
  return {static_cast<int>(finished) + 1, start, start + seasonSeconds};
}

}  // namespace gemward::server
