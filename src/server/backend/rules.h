#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/json.h"
#include "net/decks.h"
#include "server/backend/server_day.h"

namespace gemward::server {

// The numbers are those of the wire and the database.
enum class ItemType {
  None = 0,
  Diamond = 1,
  Gold = 2,
  Ticket = 3,
  Card = 4,
  CardBack = 6,
  Emoji = 7,
  Icon = 9,
  HomeSpine = 10,
  Dust = 11,
  Alias = 12,
  SilverCoin = 13,
};

struct ShopCatalogue;

struct Reward {
  ItemType type = ItemType::None;
  // Names anything but a card or a currency.
  int itemId = 0;
  std::string cardId;
  int quantity = 0;
};

// Throws, naming it, at a name that is no item type.
ItemType ItemTypeNamed(std::string_view name);

struct Level {
  // From the level below.
  int expNeed = 0;
  Reward reward;
};

struct Rank {
  int score = 0;
  // No defeat takes a player below a border.
  bool isBorder = false;
};

// What a match is worth.
struct Payout {
  int exp = 0;
  int coins = 0;
  int rankPoints = 0;
};

struct StoryLevel {
  int stamina = 0;
  int winExp = 0;
  // Story ids and levels; a win of any one opens this level.
  std::map<std::string, int> requiredStories;
  std::vector<Reward> firstRewards;
  std::vector<Reward> winRewards;
  std::vector<Reward> loseRewards;
};

// What the server needs to know of a card.
struct CardRule {
  // 0 (Common) to 5 (Mythic).
  int rarity = 0;
  // Found in packs and crafted; tokens and story cards are not.
  bool collectable = false;
  bool isGold = false;
  std::string nature;
};

struct Season {
  // From 1.
  int number = 0;
  int64_t start = 0;
  int64_t expire = 0;
};

struct RewardRules;
struct Rules;

// A reward of the content, and a list of them whose cards are checked. Throw when one is malformed.
Reward ReadContentReward(JsonView record);
std::vector<Reward> ReadContentRewards(const Rules& rules, JsonView list);

// Every amount, price and limit that the backend decides by, read from the packed content/server/.
// Moments are in seconds since 1970.
struct Rules {
  // Throws, naming the key, when the content lacks something.
  Rules(const Json& content, bool isBuiltIn);

  int LevelAt(int exp) const;
  // The least that defeats can bring this score down to.
  int RankFloor(int score) const;
  Season SeasonAt(int64_t now) const;
  ServerDay DayAt(int64_t now) const { return ServerDay::At(now, dayOffsetSeconds); }

  // What a deck is checked against when it is saved: the game's own rules. It refers to these rules.
  net::DeckRules DeckRules() const;

  // What crafting the card costs, and what a copy beyond the copy limit gives back; nothing for a card that
  // is unknown or of a rarity without a dust value.
  std::optional<int> CraftPrice(const std::string& cardId) const;
  std::optional<int> SurplusDust(const std::string& cardId) const;

  // Handed to clients as they stand.
  JsonObject properties;
  JsonObject battleConfig;
  JsonObject announcement;
  JsonObject aliases;
  JsonArray rankTable;
  JsonArray expTable;
  JsonArray sampleDecks;

  // Both from the lowest.
  std::vector<Level> levels;
  std::vector<Rank> ranks;

  Payout win;
  Payout loss;
  int streakLength = 0;
  int streakBonus = 0;
  int maxSilverPerMatch = 0;
  int dustLimit = 0;
  // By rarity, from 0.
  std::vector<int> dustValues;
  int goldDustFactor = 0;
  int craftDustFactor = 0;
  std::set<std::string> uncraftableCards;

  // When each server day begins, after midnight UTC.
  int64_t dayOffsetSeconds = 0;

  int64_t firstSeasonStart = 0;
  int64_t seasonSeconds = 0;
  int seasonKeepPercent = 0;
  std::string seasonLink;

  int maxStamina = 0;
  int secondsPerStamina = 0;
  int refillCrystals = 0;
  int advertStamina = 0;
  int advertPauseSeconds = 0;
  std::map<std::pair<std::string, int>, StoryLevel> story;
  std::set<std::string> disabledStories;

  std::map<std::string, CardRule> cards;
  std::set<std::string> championIds;
  std::map<std::string, net::DeckChampion> champions;
  std::vector<std::string> disabledChampions;
  std::vector<std::string> disabledCards;
  int maxCopies = 0;
  int maxDecks = 0;
  int deckSize = 0;

  // The slots of the emote wheel.
  int emoteSlots = 0;
  int maxFriends = 0;
  // Those that a player may have sent and that wait for an answer.
  int maxFriendRequests = 0;
  int invitationSeconds = 0;
  int recentOpponents = 0;

  int startTutorialState = 0;
  std::vector<int> startEmotes;
  // Gifts, the login calendar, missions, milestones and the season's track.
  std::shared_ptr<const RewardRules> rewards;
  // Includes the cards of the sample decks.
  std::vector<Reward> startRewards;

  // Absent from content that sells nothing.
  std::shared_ptr<const ShopCatalogue> shop;
};

}  // namespace gemward::server
