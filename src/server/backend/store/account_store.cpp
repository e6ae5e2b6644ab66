/*
 * Loads and saves accounts with their identities, tokens, holdings and story records, and books
 * each change of a currency or holding in the ledger. One column table generates the statements
 * for an account's row and guides its reading and binding. Holdings go through caches: changes
 * made in a transaction wait in unwritten_ until Write sends them in batches, while reads lay
 * known_ over what the database holds. The balances last read or saved are kept too, since Save
 * books the difference from them. Write ends in Drop, which forgets all of this state.
 */
#include "server/backend/store/account_store.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <tuple>
#include <type_traits>
#include <variant>

#include "server/backend/store/database.h"

namespace gemward::server {
namespace {

// AddToken deletes what exceeds this: a twenty-first token pushes out the account's lowest serial.
constexpr int kTokensKept = 20;

// The variant remembers the member's type, so that std::visit picks the fitting Read or Bind. A
// member of a further type needs an alternative here.
struct Column {
  const char* name;
  std::variant<int Account::*, int64_t Account::*, bool Account::*, std::string Account::*> field;
  // How it is read, where that is more than its name.
  const char* read = nullptr;
};

// Find reads and Save binds by position in this table, so one order serves both. A member of
// Account that has no row here is neither loaded nor saved.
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
    // Empty until this schema's server writes it: told of the account's own season.
    {"season_told", &Account::seasonTold, "COALESCE(season_told, season)"},
};

// SaveStatement leaves place 0 out of its update; any other column standing there would keep its
// first value for good.
static_assert(std::string_view(kColumns[0].name) == "id");

std::vector<std::string_view> ColumnNames() {
  std::vector<std::string_view> names;
  for (const Column& column : kColumns) names.push_back(column.name);
  return names;
}

// The columns in the order of kColumns, so that they are read by their places.
std::string FindStatement() {
  std::vector<std::string_view> reads;
  // With season 7 and a NULL season_told, the expression reads 7. Only reading uses it;
  // SaveStatement writes to the plain column name.
  for (const Column& column : kColumns) reads.push_back(column.read ? column.read : column.name);
  return fmt::format("SELECT {} FROM accounts WHERE id = ?", fmt::join(reads, ", "));
}

// An update leaves the id alone, so that the database need not look for the rows of other tables that name
// it. The values are numbered by their columns' places, from the id's ?1.
std::string SaveStatement() {
  const std::vector<std::string_view> names = ColumnNames();
  std::vector<std::string> values, changes;
  // For id, user_id and display_name this yields the values ?1, ?2, ?3 and the changes user_id =
  // ?2, display_name = ?3. The numbers let a value that appears twice be bound once.
  for (size_t place = 0; place < names.size(); ++place) {
    values.push_back(fmt::format("?{}", place + 1));
    if (place > 0) changes.push_back(fmt::format("{} = ?{}", names[place], place + 1));
  }
  return fmt::format("INSERT INTO accounts ({}) VALUES ({}) ON CONFLICT (id) DO UPDATE SET {}",
                     fmt::join(names, ", "), fmt::join(values, ", "), fmt::join(changes, ", "));
}

void Read(const Cursor& cursor, int column, std::string& value) { value = cursor.Text(column); }

// Serves int, int64_t and bool alike, since bool counts as integral; any number but 0 reads as
// true.
template <std::integral Number>
void Read(const Cursor& cursor, int column, Number& value) {
  value = static_cast<Number>(cursor.Int64(column));
}

// The currencies of an account's row, as the ledger books them.
struct Currency {
  ItemType type;
  const char* column;
  int Account::*field;
};

// The order here gives each currency its place in a Currencies array and in the query of
// BookCurrencies.
constexpr Currency kCurrencies[] = {
    {ItemType::Diamond, "crystals", &Account::crystals},
    {ItemType::Gold, "coins", &Account::coins},
    {ItemType::Dust, "dust", &Account::dust},
    {ItemType::SilverCoin, "silver_coins", &Account::silverCoins},
};
constexpr size_t kCurrencyCount = std::size(kCurrencies);

// Keeps a missing row apart from a stored 0: the lookups pass nullopt on as not found, and
// QuantityOf remembers it as an absent holding.
std::optional<int> FirstNumber(Database::Statement query) {
  if (!query->Step()) return std::nullopt;
  return query->Int(0);
}

}  // namespace

AccountStore::AccountStore(Database& database) : database_(database), ledger_(database) {
  // Currencies has its own fixed size, so a currency added to the table alone stops the build here
  // instead of indexing past the array.
  static_assert(std::tuple_size_v<Currencies> == kCurrencyCount);
  database_.Hold(*this);
}

// Uses the database once more, which must therefore outlive the store.
AccountStore::~AccountStore() { database_.LetGo(*this); }

std::optional<Account> AccountStore::Find(int id) {
  static const std::string kSql = FindStatement();
  Database::Statement query = database_.Query(kSql, id);
  if (!query->Step()) return std::nullopt;
  Account account;
  int index = 0;
  for (const Column& column : kColumns)
    std::visit([&](auto field) { Read(*query, index++, account.*field); }, column.field);
  // Lets a later Save book its differences without querying the old balances again.
  NoteStored(account);
  return account;
}

// Sets the balances from which the next BookCurrencies measures, so it may only be given values
// that the row holds or is about to receive.
void AccountStore::NoteStored(const Account& account) {
  Currencies& stored = storedCurrencies_[account.id];
  for (size_t place = 0; place < kCurrencyCount; ++place) stored[place] = account.*kCurrencies[place].field;
}

std::optional<int> AccountStore::FindByUserId(const std::string& userId) {
  return FirstNumber(database_.Query("SELECT id FROM accounts WHERE user_id = ?", userId));
}

std::optional<int> AccountStore::FindByUserName(const std::string& userName) {
  // Accounts without a password share the empty user name, so the second condition keeps an empty
  // name from finding one of them.
  return FirstNumber(
      database_.Query("SELECT id FROM accounts WHERE user_name = ? AND user_name <> ''", userName));
}

std::vector<std::string> AccountStore::BannedUserIds() {
  Database::Statement query = database_.Query("SELECT user_id FROM accounts WHERE is_banned = 1");
  std::vector<std::string> userIds;
  while (query->Step()) userIds.push_back(query->Text(0));
  return userIds;
}

void AccountStore::Save(const Account& account) {
  // Must come before NoteStored below, which replaces the old balances; after it, every difference
  // would be 0.
  BookCurrencies(account);
  static const std::string kSql = SaveStatement();
  Database::Statement statement = database_.Query(kSql);
  // Parameters count from 1, hence ++index here, while Find reads its columns from 0 with index++.
  int index = 0;
  for (const Column& column : kColumns)
    std::visit([&](auto field) { Bind(*statement, ++index, account.*field); }, column.field);
  statement->ExecLater();
  // A second Save then books only what changed since this one: coins going from 100 to 150 to 120
  // are booked as +50 and -30.
  NoteStored(account);
}

std::optional<int> AccountStore::FindByIdentity(const std::string& provider, const std::string& digest) {
  return FirstNumber(
      database_.Query("SELECT account FROM identities WHERE provider = ? AND digest = ?", provider, digest));
}

void AccountStore::AddIdentity(int account, const std::string& provider, const std::string& digest) {
  database_.Run("INSERT INTO identities (provider, digest, account) VALUES (?, ?, ?)", provider, digest,
                account);
}

// Leaves the device out, so that ConnectIdentity, which refuses a provider already in this list,
// is not concerned with it.
std::vector<std::string> AccountStore::ProvidersOf(int account) {
  Database::Statement query =
      database_.Query("SELECT provider FROM identities WHERE account = ? AND provider <> ? ORDER BY provider",
                      account, kDevice);
  std::vector<std::string> providers;
  while (query->Step()) providers.push_back(query->Text(0));
  return providers;
}

std::optional<int> AccountStore::FindByToken(const std::string& digest) {
  return FirstNumber(database_.Query("SELECT account FROM tokens WHERE digest = ?", digest));
}

void AccountStore::AddToken(int account, const std::string& digest) {
  database_.RunLater("INSERT INTO tokens (digest, account) VALUES (?, ?)", digest, account);
  // Runs after the insert so that the new token is counted: with 20 there before, the account has
  // 21 and loses one.
  database_.RunLater(
      "DELETE FROM tokens WHERE account = ?1 AND serial NOT IN "
      "(SELECT serial FROM tokens WHERE account = ?1 ORDER BY serial DESC LIMIT ?2)",
      account, kTokensKept);
}

void AccountStore::RemoveToken(const std::string& digest) {
  database_.RunLater("DELETE FROM tokens WHERE digest = ?", digest);
}

namespace {

// Orders by type, then by item. The merge in HoldingsOf and the binary search in QuantityOf both
// depend on this order, and known_ must follow it within an account.
bool IsBefore(const Holding& holding, ItemType type, const std::string& item) {
  return std::tie(holding.type, holding.item) < std::tie(type, item);
}

bool IsBefore(const Holding& first, const Holding& second) {
  return IsBefore(first, second.type, second.item);
}

}  // namespace

// Reads an account's rows once and keeps them until Drop. SetHolding does not touch this list, so
// it may lag behind known_, and callers must let known_ prevail. The reference must not be used
// after a Drop.
const std::vector<Holding>& AccountStore::StoredHoldingsOf(int account) {
  if (const auto whole = whole_.find(account); whole != whole_.end()) return whole->second;
  Database::Statement query =
      database_.Query("SELECT item_type, item, quantity FROM holdings WHERE account = ?", account);
  std::vector<Holding> holdings;
  while (query->Step())
    holdings.push_back({static_cast<ItemType>(query->Int(0)), query->Text(1), query->Int(2)});
  // SQLite gives them in the order of the key; another database need not.
  const auto isBefore = [](const Holding& first, const Holding& second) { return IsBefore(first, second); };
  if (!std::ranges::is_sorted(holdings, isBefore)) std::ranges::sort(holdings, isBefore);
  return whole_.emplace(account, std::move(holdings)).first->second;
}

std::vector<Holding> AccountStore::HoldingsOf(int account) {
  const std::vector<Holding>& stored = StoredHoldingsOf(account);
  // What this request has read or stored stands over what the database holds; both are in the order of the
  // key, and so is what they make together.
  std::vector<Holding> holdings;
  holdings.reserve(stored.size());
  auto row = stored.begin();
  // The lowest type with an empty item sorts before any other key of the account, so the walk
  // starts at its first entry.
  auto known = known_.lower_bound(
      {account, static_cast<ItemType>(std::numeric_limits<std::underlying_type_t<ItemType>>::min()), ""});
  // With a:2 and c:1 stored and b:3 and c:5 known, all of one type, a is copied, b is added, and
  // the stored c gives way to 5.
  for (; known != known_.end() && known->first.account == account; ++known) {
    const auto& [item, quantity] = *known;
    for (; row != stored.end() && IsBefore(*row, item.type, item.item); ++row) holdings.push_back(*row);
    // Steps over the stored row that the known quantity replaces; otherwise the item would be
    // listed twice.
    if (row != stored.end() && row->type == item.type && row->item == item.item) ++row;
    // An empty quantity records that QuantityOf found no row, so nothing is listed. A holding set
    // to 0 has a value and stays in the list.
    if (quantity) holdings.push_back({item.type, item.item, *quantity});
  }
  // Rows beyond the last known item, or all of them when nothing is known.
  holdings.insert(holdings.end(), row, stored.end());
  return holdings;
}

// Asks known_ first because it alone has this request's changes, then the whole list if it was
// loaded, and only then the database.
int AccountStore::QuantityOf(int account, ItemType type, const std::string& item) {
  const Item key{account, type, item};
  if (const auto known = known_.find(key); known != known_.end()) return known->second.value_or(0);
  if (const auto whole = whole_.find(account); whole != whole_.end()) {
    const auto row = std::ranges::partition_point(
        whole->second, [&](const Holding& holding) { return IsBefore(holding, type, item); });
    // The search stops at the first row not before the key, which may be the end or another item;
    // both mean that none is held.
    return row != whole->second.end() && row->type == type && row->item == item ? row->quantity : 0;
  }
  const std::optional<int> quantity = FirstNumber(database_.Query(
      "SELECT quantity FROM holdings WHERE account = ? AND item_type = ? AND item = ?", account, type, item));
  // An absent row is remembered as well, so asking again for an item that the player lacks costs
  // no query.
  known_.emplace(key, quantity);
  return quantity.value_or(0);
}

void AccountStore::BookCurrencies(const Account& account) {
  static const std::string kSql = [] {
    std::vector<std::string_view> columns;
    for (const Currency& currency : kCurrencies) columns.push_back(currency.column);
    return fmt::format("SELECT {} FROM accounts WHERE id = ?", fmt::join(columns, ", "));
  }();
  // Zeros stand for an account without a row, so one first saved with 100 coins is booked as +100.
  Currencies before{};
  if (const auto stored = storedCurrencies_.find(account.id); stored != storedCurrencies_.end()) {
    before = stored->second;
  } else {
    // Reached when the account has been neither found nor saved since the last Drop. If there is
    // no row, an empty list goes into whole_, and QuantityOf can then answer 0 for a new account's
    // items without a query.
    Database::Statement query = database_.Query(kSql, account.id);
    if (query->Step()) {
      for (size_t place = 0; place < kCurrencyCount; ++place)
        before[place] = query->Int(static_cast<int>(place));
    } else {
      // A new account, which holds nothing yet.
      whole_.try_emplace(account.id);
    }
  }
  for (size_t place = 0; place < kCurrencyCount; ++place) {
    const int after = account.*kCurrencies[place].field;
    // Passes on the change and the resulting balance: crystals going from 500 to 420 give -80 and
    // 420. An unchanged currency is passed too, with a change of 0.
    ledger_.Book({account.id, kCurrencies[place].type, "", after - before[place], after});
  }
}

// Takes the new total, not an amount to add; a caller that grants something adds it to QuantityOf
// first.
void AccountStore::SetHolding(int account, const Holding& holding) {
  // Has to be read before known_ is overwritten, or the booked change would be 0.
  const int before = QuantityOf(account, holding.type, holding.item);
  ledger_.Book({account, holding.type, holding.item, holding.quantity - before, holding.quantity});
  const Item key{account, holding.type, holding.item};
  known_[key] = holding.quantity;
  // known_ also holds quantities that were merely read; only those entered here are written.
  // Setting an item repeatedly in one transaction leaves one row with the last total.
  unwritten_[key] = holding.quantity;
  // Without a transaction the change does not wait but is written at once, which also empties the
  // caches.
  if (!database_.IsInTransaction()) Write();
}

void AccountStore::Write() {
  auto rest = unwritten_.begin();
  while (rest != unwritten_.end()) {
    // Splits what is left into statements of limited size; with nothing unwritten the loop is
    // skipped and only Drop runs.
    const size_t rows = RowsInOneStatement(static_cast<size_t>(std::distance(rest, unwritten_.end())));
    Database::Statement upsert = database_.Query(
        ManyRows("INSERT INTO holdings (account, item_type, item, quantity) VALUES {} "
                 "ON CONFLICT (account, item_type, item) DO UPDATE SET quantity = excluded.quantity",
                 4, rows));
    // Runs on across the rows of a statement, four values to each: the second row's account is
    // parameter 5. The binding order must match the column list above.
    int index = 0;
    for (size_t row = 0; row < rows; ++row, ++rest) {
      Bind(*upsert, ++index, rest->first.account);
      Bind(*upsert, ++index, rest->first.type);
      Bind(*upsert, ++index, rest->first.item);
      Bind(*upsert, ++index, rest->second);
    }
    upsert->ExecLater();
  }
  Drop();
}

// Called without Write, it discards the waiting changes. The maps are cleared together, since
// known_ left alone would go on reporting quantities that were never written.
void AccountStore::Drop() noexcept {
  known_.clear();
  whole_.clear();
  unwritten_.clear();
  storedCurrencies_.clear();
}

std::vector<StoryRecord> AccountStore::StoryRecordsOf(int account) {
  Database::Statement query =
      database_.Query("SELECT story_id, level, plays, wins FROM story_records WHERE account = ?", account);
  std::vector<StoryRecord> records;
  while (query->Step()) records.push_back({query->Text(0), query->Int(1), query->Int(2), query->Int(3)});
  return records;
}

// False both for a level never played and for one played but not yet won.
bool AccountStore::HasWon(int account, const std::string& storyId, int level) {
  return database_
      .Query("SELECT 1 FROM story_records WHERE account = ? AND story_id = ? AND level = ? AND wins > 0",
             account, storyId, level)
      ->Step();
}

// The plays and wins given are increments, summed by the database without a read first: 3 plays
// and 1 win stored, with 1 and 1 added, become 4 and 2. A first record is stored as given.
void AccountStore::AddToStoryRecord(int account, const StoryRecord& record) {
  database_.RunLater(
      "INSERT INTO story_records (account, story_id, level, plays, wins) VALUES (?, ?, ?, ?, ?) "
      "ON CONFLICT (account, story_id, level) DO UPDATE "
      "SET plays = story_records.plays + excluded.plays, wins = story_records.wins + excluded.wins",
      account, record.storyId, record.level, record.plays, record.wins);
}

}  // namespace gemward::server
