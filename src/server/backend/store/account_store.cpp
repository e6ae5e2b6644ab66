#include "server/backend/store/account_store.h"

#include <fmt/format.h>

#include <span>
#include <variant>

#include "server/backend/store/database.h"

namespace gemward::server {
namespace {

constexpr int kTokensKept = 20;

struct Column {
  const char* name;
  std::variant<int Account::*, int64_t Account::*, bool Account::*, std::string Account::*> field;
};

constexpr Column kColumns[] = {
    {"id", &Account::id},
    {"user_id", &Account::userId},
    {"display_name", &Account::displayName},
    {"user_name", &Account::userName},
    {"password_hash", &Account::passwordHash},
    {"is_banned", &Account::isBanned},
    {"coins", &Account::coins},
    {"crystals", &Account::crystals},
    {"silver_coins", &Account::silverCoins},
    {"dust", &Account::dust},
    {"exp", &Account::exp},
    {"rank_score", &Account::rankScore},
    {"highest_rank_score", &Account::highestRankScore},
    {"season", &Account::season},
    {"win_streak", &Account::winStreak},
    {"rank_win_streak", &Account::rankWinStreak},
    {"battle_count", &Account::battleCount},
    {"win_count", &Account::winCount},
    {"tutorial_state", &Account::tutorialState},
    {"stamina_full_at", &Account::staminaFullAt},
    {"next_advert_refill_at", &Account::nextAdvertRefillAt},
    {"story_id", &Account::storyId},
    {"story_level", &Account::storyLevel},
    {"story_reply", &Account::storyReply},
    {"decks", &Account::decks},
    {"language", &Account::language},
    {"has_rated_app", &Account::hasRatedApp},
    {"wants_friend_match_notices", &Account::wantsFriendMatchNotices},
    {"push_id", &Account::pushId},
    {"entered_token", &Account::enteredToken},
    {"entered_device", &Account::enteredDevice},
    {"last_seen", &Account::lastSeen},
    {"logout_time", &Account::logoutTime},
    {"icon", &Account::icon},
    {"home_spine", &Account::homeSpine},
    {"card_back", &Account::cardBack},
    {"emotes", &Account::emotes},
    {"alias1", &Account::alias1},
    {"alias2", &Account::alias2},
    {"alias3", &Account::alias3},
};

static_assert(std::string_view(kColumns[0].name) == "id");

std::vector<std::string_view> ColumnNames() {
  std::vector<std::string_view> names;
  for (const Column& column : kColumns) names.push_back(column.name);
  return names;
}

// The columns in the order of kColumns, so that they are read by their places.
std::string FindStatement() {
  return fmt::format("SELECT {} FROM accounts WHERE id = ?", fmt::join(ColumnNames(), ", "));
}

// An update leaves the id alone, so that SQLite need not look for the rows of other tables that name it.
std::string SaveStatement() {
  const std::vector<std::string_view> names = ColumnNames();
  const std::span<const std::string_view> changed = std::span(names).subspan(1);
  return fmt::format("INSERT INTO accounts ({}) VALUES (:{}) ON CONFLICT (id) DO UPDATE SET ({}) = (:{})",
                     fmt::join(names, ", "), fmt::join(names, ", :"), fmt::join(changed, ", "),
                     fmt::join(changed, ", :"));
}

void Read(const SQLite::Column& column, std::string& value) { value = column.getString(); }

template <std::integral Number>
void Read(const SQLite::Column& column, Number& value) {
  value = static_cast<Number>(column.getInt64());
}

// The currencies of an account's row, as the ledger books them.
struct Currency {
  ItemType type;
  const char* column;
  int Account::*field;
};

constexpr Currency kCurrencies[] = {
    {ItemType::Diamond, "crystals", &Account::crystals},
    {ItemType::Gold, "coins", &Account::coins},
    {ItemType::Dust, "dust", &Account::dust},
    {ItemType::SilverCoin, "silver_coins", &Account::silverCoins},
};

std::optional<int> FirstNumber(Database::Statement query) {
  if (!query->executeStep()) return std::nullopt;
  return query->getColumn(0).getInt();
}

}  // namespace

std::optional<Account> AccountStore::Find(int id) {
  static const std::string kSql = FindStatement();
  Database::Statement query = database_.Query(kSql, id);
  if (!query->executeStep()) return std::nullopt;
  Account account;
  int index = 0;
  for (const Column& column : kColumns)
    std::visit([&](auto field) { Read(query->getColumn(index++), account.*field); }, column.field);
  return account;
}

std::optional<int> AccountStore::FindByUserId(const std::string& userId) {
  return FirstNumber(database_.Query("SELECT id FROM accounts WHERE user_id = ?", userId));
}

std::optional<int> AccountStore::FindByUserName(const std::string& userName) {
  return FirstNumber(
      database_.Query("SELECT id FROM accounts WHERE user_name = ? AND user_name <> ''", userName));
}

std::vector<std::string> AccountStore::BannedUserIds() {
  Database::Statement query = database_.Query("SELECT user_id FROM accounts WHERE is_banned = 1");
  std::vector<std::string> userIds;
  while (query->executeStep()) userIds.push_back(query->getColumn(0).getString());
  return userIds;
}

void AccountStore::Save(const Account& account) {
  BookCurrencies(account);
  static const std::string kSql = SaveStatement();
  Database::Statement statement = database_.Query(kSql);
  int index = 0;
  for (const Column& column : kColumns)
    std::visit([&](auto field) { statement->bind(++index, account.*field); }, column.field);
  statement->exec();
}

std::optional<int> AccountStore::FindByIdentity(const std::string& provider, const std::string& digest) {
  return FirstNumber(
      database_.Query("SELECT account FROM identities WHERE provider = ? AND digest = ?", provider, digest));
}

void AccountStore::AddIdentity(int account, const std::string& provider, const std::string& digest) {
  database_.Run("INSERT INTO identities VALUES (?, ?, ?)", provider, digest, account);
}

std::vector<std::string> AccountStore::ProvidersOf(int account) {
  Database::Statement query = database_.Query(
      "SELECT provider FROM identities WHERE account = ? AND provider <> ? ORDER BY rowid", account, kDevice);
  std::vector<std::string> providers;
  while (query->executeStep()) providers.push_back(query->getColumn(0).getString());
  return providers;
}

std::optional<int> AccountStore::FindByToken(const std::string& digest) {
  return FirstNumber(database_.Query("SELECT account FROM tokens WHERE digest = ?", digest));
}

void AccountStore::AddToken(int account, const std::string& digest) {
  database_.Run("INSERT INTO tokens (digest, account) VALUES (?, ?)", digest, account);
  database_.Run(
      "DELETE FROM tokens WHERE serial IN "
      "(SELECT serial FROM tokens WHERE account = ? ORDER BY serial DESC LIMIT -1 OFFSET ?)",
      account, kTokensKept);
}

void AccountStore::RemoveToken(const std::string& digest) {
  database_.Run("DELETE FROM tokens WHERE digest = ?", digest);
}

std::vector<Holding> AccountStore::HoldingsOf(int account) {
  Database::Statement query =
      database_.Query("SELECT item_type, item, quantity FROM holdings WHERE account = ?", account);
  std::vector<Holding> holdings;
  while (query->executeStep())
    holdings.push_back({static_cast<ItemType>(query->getColumn(0).getInt()), query->getColumn(1).getString(),
                        query->getColumn(2).getInt()});
  return holdings;
}

int AccountStore::QuantityOf(int account, ItemType type, const std::string& item) {
  return FirstNumber(
             database_.Query("SELECT quantity FROM holdings WHERE account = ? AND item_type = ? AND item = ?",
                             account, static_cast<int>(type), item))
      .value_or(0);
}

void AccountStore::BookCurrencies(const Account& account) {
  Database::Statement query =
      database_.Query("SELECT crystals, coins, dust, silver_coins FROM accounts WHERE id = ?", account.id);
  const bool isStored = query->executeStep();
  for (const Currency& currency : kCurrencies) {
    const int before = isStored ? query->getColumn(currency.column).getInt() : 0;
    const int after = account.*currency.field;
    ledger_.Book({account.id, currency.type, "", after - before, after});
  }
}

void AccountStore::SetHolding(int account, const Holding& holding) {
  const int before = QuantityOf(account, holding.type, holding.item);
  ledger_.Book({account, holding.type, holding.item, holding.quantity - before, holding.quantity});
  database_.Run("REPLACE INTO holdings VALUES (?, ?, ?, ?)", account, static_cast<int>(holding.type),
                holding.item, holding.quantity);
}

std::vector<StoryRecord> AccountStore::StoryRecordsOf(int account) {
  Database::Statement query = database_.Query("SELECT * FROM story_records WHERE account = ?", account);
  std::vector<StoryRecord> records;
  while (query->executeStep())
    records.push_back({query->getColumn("story_id").getString(), query->getColumn("level").getInt(),
                       query->getColumn("plays").getInt(), query->getColumn("wins").getInt()});
  return records;
}

bool AccountStore::HasWon(int account, const std::string& storyId, int level) {
  return database_
      .Query("SELECT 1 FROM story_records WHERE account = ? AND story_id = ? AND level = ? AND wins > 0",
             account, storyId, level)
      ->executeStep();
}

void AccountStore::AddToStoryRecord(int account, const StoryRecord& record) {
  database_.Run(
      "INSERT INTO story_records VALUES (?, ?, ?, ?, ?) "
      "ON CONFLICT DO UPDATE SET plays = plays + excluded.plays, wins = wins + excluded.wins",
      account, record.storyId, record.level, record.plays, record.wins);
}

}  // namespace gemward::server
