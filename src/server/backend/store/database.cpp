/*
 * Opens the accounts' SQLite database, brings its schema up to the newest one and lends out
 * prepared statements for reuse. Opening runs in a fixed order: the file is made ready, the
 * connection is opened and configured, and the migrations run before the constructor returns, so
 * no caller meets an older schema. After that, a statement goes round in a circle: Prepared takes
 * it from the idle ones or compiles it, and its destructor puts it back under its SQL text. Both
 * ends of that circle use the database's own lists, so a statement must be gone before its
 * database is.
 */
#include "server/backend/store/database.h"

#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <stdexcept>

namespace gemward::server {
namespace {

// How long a call waits for a lock that another connection to the file holds, such as a second
// process writing, before it fails as busy.
constexpr int kBusyMilliseconds = 5000;

// Entry n leads from schema n to schema n + 1. One that has been released never changes: add another.
constexpr const char* kMigrations[] = {R"(
  CREATE TABLE accounts (
    id INTEGER PRIMARY KEY, user_id TEXT NOT NULL UNIQUE, display_name TEXT, user_name TEXT, password_hash TEXT,
    is_banned INTEGER, coins INTEGER, crystals INTEGER, silver_coins INTEGER, dust INTEGER,
    exp INTEGER, rank_score INTEGER, highest_rank_score INTEGER, season INTEGER,
    win_streak INTEGER, rank_win_streak INTEGER, battle_count INTEGER, win_count INTEGER,
    tutorial_state INTEGER, stamina_full_at INTEGER, next_advert_refill_at INTEGER,
    story_id TEXT, story_level INTEGER, story_reply TEXT,
    decks TEXT, language TEXT, has_rated_app INTEGER, wants_friend_match_notices INTEGER, push_id TEXT,
    entered_token TEXT, entered_device TEXT, last_seen INTEGER, logout_time INTEGER
  ) STRICT;
  CREATE UNIQUE INDEX accounts_by_user_name ON accounts (user_name) WHERE user_name <> '';

  CREATE TABLE identities (
    provider TEXT, digest TEXT, account INTEGER NOT NULL REFERENCES accounts ON DELETE CASCADE,
    PRIMARY KEY (provider, digest), UNIQUE (account, provider)
  ) STRICT;

  CREATE TABLE tokens (
    serial INTEGER PRIMARY KEY, digest TEXT NOT NULL UNIQUE,
    account INTEGER NOT NULL REFERENCES accounts ON DELETE CASCADE
  ) STRICT;
  CREATE INDEX tokens_by_account ON tokens (account);

  CREATE TABLE holdings (
    account INTEGER REFERENCES accounts ON DELETE CASCADE, item_type INTEGER, item TEXT, quantity INTEGER NOT NULL,
    PRIMARY KEY (account, item_type, item)
  ) STRICT, WITHOUT ROWID;

  CREATE TABLE story_records (
    account INTEGER REFERENCES accounts ON DELETE CASCADE, story_id TEXT, level INTEGER,
    plays INTEGER NOT NULL, wins INTEGER NOT NULL,
    PRIMARY KEY (account, story_id, level)
  ) STRICT, WITHOUT ROWID;

  CREATE TABLE matches (
    serial INTEGER PRIMARY KEY, account INTEGER NOT NULL REFERENCES accounts ON DELETE CASCADE,
    game_id TEXT NOT NULL, mode INTEGER NOT NULL, enemy INTEGER NOT NULL, reply TEXT NOT NULL,
    UNIQUE (account, game_id)
  ) STRICT;

  CREATE TABLE snapshots (
    low_player INTEGER, high_player INTEGER, game_id TEXT, snapshot TEXT NOT NULL,
    PRIMARY KEY (low_player, high_player, game_id)
  ) STRICT;
  CREATE INDEX snapshots_by_high_player ON snapshots (high_player);
)",
                                       R"(
  CREATE TABLE ledger (
    serial INTEGER PRIMARY KEY, account INTEGER NOT NULL REFERENCES accounts ON DELETE CASCADE,
    request INTEGER NOT NULL, cause TEXT NOT NULL, at INTEGER NOT NULL,
    item_type INTEGER NOT NULL, item TEXT NOT NULL, change INTEGER NOT NULL, balance INTEGER NOT NULL
  ) STRICT;
  CREATE INDEX ledger_by_account ON ledger (account, item_type, item);
  CREATE INDEX ledger_by_request ON ledger (request);

  -- What the accounts held before they had books.
  INSERT INTO ledger (account, request, cause, at, item_type, item, change, balance)
    SELECT id, 0, 'opening', 0, item_type, '', quantity, quantity FROM (
      SELECT id, 1 AS item_type, crystals AS quantity FROM accounts
      UNION ALL SELECT id, 2, coins FROM accounts
      UNION ALL SELECT id, 11, dust FROM accounts
      UNION ALL SELECT id, 13, silver_coins FROM accounts)
    WHERE quantity <> 0;
  INSERT INTO ledger (account, request, cause, at, item_type, item, change, balance)
    SELECT account, 0, 'opening', 0, item_type, item, quantity, quantity FROM holdings WHERE quantity <> 0;
)",
                                       R"(
  -- Each reward paid once: a gift, a mission of a day, a milestone, a step of a season's track, a login day.
  CREATE TABLE reward_claims (
    account INTEGER REFERENCES accounts ON DELETE CASCADE, kind INTEGER, period INTEGER, id INTEGER,
    day INTEGER NOT NULL,
    PRIMARY KEY (account, kind, period, id)
  ) STRICT, WITHOUT ROWID;
  CREATE TABLE login_days (
    account INTEGER REFERENCES accounts ON DELETE CASCADE, day INTEGER, PRIMARY KEY (account, day)
  ) STRICT, WITHOUT ROWID;
  -- What the missions count, by server day, and under day 0 for all time.
  CREATE TABLE mission_counts (
    account INTEGER REFERENCES accounts ON DELETE CASCADE, day INTEGER, type INTEGER, subject TEXT,
    count INTEGER NOT NULL,
    PRIMARY KEY (account, day, type, subject)
  ) STRICT, WITHOUT ROWID;
  CREATE TABLE season_tracks (
    account INTEGER REFERENCES accounts ON DELETE CASCADE, season INTEGER, exp INTEGER NOT NULL,
    PRIMARY KEY (account, season)
  ) STRICT, WITHOUT ROWID;
)",
                                       R"(
  ALTER TABLE accounts ADD COLUMN icon INTEGER NOT NULL DEFAULT 1;
  ALTER TABLE accounts ADD COLUMN home_spine INTEGER NOT NULL DEFAULT 1;
  ALTER TABLE accounts ADD COLUMN card_back INTEGER NOT NULL DEFAULT 0;
  ALTER TABLE accounts ADD COLUMN emotes TEXT NOT NULL DEFAULT '';
  ALTER TABLE accounts ADD COLUMN alias1 TEXT NOT NULL DEFAULT 'S_0';
  ALTER TABLE accounts ADD COLUMN alias2 TEXT NOT NULL DEFAULT 'S_0';
  ALTER TABLE accounts ADD COLUMN alias3 TEXT NOT NULL DEFAULT 'S_0';

  -- Each pair once, the lower id first.
  CREATE TABLE friendships (
    low_player INTEGER REFERENCES accounts ON DELETE CASCADE,
    high_player INTEGER REFERENCES accounts ON DELETE CASCADE, since INTEGER NOT NULL,
    PRIMARY KEY (low_player, high_player)
  ) STRICT, WITHOUT ROWID;
  CREATE INDEX friendships_by_high_player ON friendships (high_player);

  CREATE TABLE friend_requests (
    sender INTEGER REFERENCES accounts ON DELETE CASCADE,
    receiver INTEGER REFERENCES accounts ON DELETE CASCADE, sent_at INTEGER NOT NULL,
    PRIMARY KEY (sender, receiver)
  ) STRICT, WITHOUT ROWID;
  CREATE INDEX friend_requests_by_receiver ON friend_requests (receiver);

  -- One open invitation for each inviter.
  CREATE TABLE match_invitations (
    inviter INTEGER PRIMARY KEY REFERENCES accounts ON DELETE CASCADE,
    invitee INTEGER NOT NULL REFERENCES accounts ON DELETE CASCADE, sent_at INTEGER NOT NULL
  ) STRICT;
  CREATE INDEX match_invitations_by_invitee ON match_invitations (invitee);
)",
                                       R"(
  CREATE TABLE shop_records (
    account INTEGER REFERENCES accounts ON DELETE CASCADE, key TEXT, value TEXT NOT NULL,
    PRIMARY KEY (account, key)
  ) STRICT, WITHOUT ROWID;
)",
                                       R"(
  -- So that the server finds the accounts that an operator bans while it runs.
  CREATE INDEX banned_accounts ON accounts (user_id) WHERE is_banned = 1;
)",
                                       R"(
  -- The rooms' receipts that started a match, each taken once, and kept until it has lapsed.
  CREATE TABLE used_receipts (
    account INTEGER REFERENCES accounts ON DELETE CASCADE, room TEXT, used_at INTEGER NOT NULL,
    PRIMARY KEY (account, room)
  ) STRICT, WITHOUT ROWID;
)"};

// The file is made here because SQLite would let everyone read it. Its journal inherits the access.
std::string PrepareFile(const Path& folder) {
  // SQLite's name for a database in memory: it belongs to this connection alone and is lost when
  // that closes. No folder or file is touched.
  if (folder.empty()) return ":memory:";
  if (!MakeOwnerOnlyFolder(folder))
    throw std::runtime_error(fmt::format("{} cannot be made", folder.string()));
  const Path file = folder / "accounts.db";
  // A file that is there already keeps its contents and its access. The connection is opened
  // without the flag that lets SQLite create a file, so one must exist by now. An empty file
  // counts as a new database, whose schema number reads as 0.
  if (!std::filesystem::exists(file) && !WriteFile(file, "", FileAccess::OwnerOnly))
    throw std::runtime_error(fmt::format("{} cannot be created", file.string()));
  return file.string();
}

}  // namespace

// One thread at a time uses the connection, so SQLite need not lock it for each call.
Database::Database(const Path& folder)
    : connection_(PrepareFile(folder), SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX, kBusyMilliseconds) {
  // SQLite leaves foreign keys unenforced unless each connection asks for them, and without them
  // the schema's ON DELETE CASCADE would leave an account's rows behind. Neither the journal mode
  // nor the foreign keys can be switched inside a transaction, so this comes before the migrations
  // open theirs. With a write-ahead log, FULL syncs the log at each commit, so that a committed
  // change outlasts a loss of power.
  connection_.exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON");
  Migrate();
}

// The schema's number is kept in the database itself, as user_version, and tells how many entries
// of kMigrations it has been through.
void Database::Migrate() {
  // Covers all the steps of this run. If one throws, the transaction is rolled back as it goes out
  // of scope, and tables and number are again what they were before the start.
  SQLite::Transaction transaction(connection_);
  const int schema = connection_.execAndGet("PRAGMA user_version").getInt();
  const int newest = std::ssize(kMigrations);
  // There are no steps backwards, so a database beyond the last entry is refused before anything
  // in it is changed.
  if (schema > newest) throw std::runtime_error("The accounts were written by a newer server");
  // With the seven entries above, a database at schema 5 runs entries 5 and 6 and ends at 7; a new
  // one starts from entry 0, and one at 7 runs none.
  for (int step = schema; step < newest; ++step) {
    connection_.exec(kMigrations[step]);
    connection_.exec(fmt::format("PRAGMA user_version = {}", step + 1));
  }
  transaction.commit();
}

// Statements are kept by their exact SQL text, so values belong in bindings: text with values
// written into it would leave an idle statement behind for each variant.
Database::Statement Database::Prepared(const std::string& sql) {
  std::vector<std::unique_ptr<SQLite::Statement>>& idle = idle_[sql];
  // Idle lists hold only statements that nobody is using. The same SQL asked for again while its
  // first statement is still being stepped therefore gets a second one, and both are kept
  // afterwards.
  if (idle.empty()) return {*this, std::make_unique<SQLite::Statement>(connection_, sql)};
  std::unique_ptr<SQLite::Statement> statement = std::move(idle.back());
  // The move left a null pointer at the end of the list, which the next call would otherwise hand
  // out.
  idle.pop_back();
  return {*this, std::move(statement)};
}

Database::Statement::~Statement() {
  // Nothing to give back once the statement has been moved out of this object.
  if (!statement_) return;
  // A failed step is reported where it happened; its error comes back again here. Each use binds its own
  // values, and finds none of the last.
  statement_->tryReset();
  // A reset in SQLite keeps the bound values. Once cleared, a parameter that the next user leaves
  // unbound reads as null.
  statement_->clearBindings();
  // The query's text is the key that Prepared looks under, so the next call with the same SQL
  // finds this statement already compiled.
  database_->idle_[statement_->getQuery()].push_back(std::move(statement_));
}

}  // namespace gemward::server
