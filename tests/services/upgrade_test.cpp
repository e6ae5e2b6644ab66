// A start on accounts that an older server wrote: those of the last release, with their rows, as its own
// server left them in SQLite and in PostgreSQL (schema_10/, dumped from a server of commit 1fd695d), and
// older schemas that hold many rows.

#include <SQLiteCpp/Database.h>
#include <fmt/format.h>
#include <libpq-fe.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "databases/test_database.h"
#include "net/backend_protocol.h"
#include "process/backend_player.h"
#include "process/server_process.h"
#include "server/backend/store/database.h"
#include "server/backend/store/ledger.h"

namespace gemward {
namespace {

namespace protocol = net::backend;
using namespace std::chrono_literals;
using testing::HasSubstr;

// The fixture's two players, by the devices that they signed up with.
std::string Device(int index) { return fmt::format("release-1fd695d-player-{:02}-device-id", index); }
constexpr int kFixturePlayers = 2;

// The accounts of one data folder, in its SQLite file or in a PostgreSQL database of its own, read and
// written as the operator's tools do, with no server's migration.
class Accounts {
 public:
  Accounts(bool isPostgres, const Path& data)
      : data_(data), connection_(isPostgres ? PostgresTestDatabaseFor({}) : std::string()) {
    std::filesystem::create_directories(data);
    std::filesystem::permissions(data, std::filesystem::perms::owner_all);
    if (!isPostgres) {
      sqlite_ = std::make_unique<SQLite::Database>(data / "accounts.db",
                                                   SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
      return;
    }
    postgres_ = PQconnectdb(connection_.c_str());
    if (PQstatus(postgres_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(postgres_));
  }
  ~Accounts() { PQfinish(postgres_); }

  bool IsPostgres() const { return postgres_ != nullptr; }
  // The server's options for these accounts.
  std::vector<std::string> Options() const {
    return IsPostgres() ? std::vector<std::string>{"--database", connection_} : std::vector<std::string>{};
  }
  std::vector<std::string> StartArguments() const {
    std::vector<std::string> arguments = {"--listen", "127.0.0.1:0", "--data", data_.string()};
    for (const std::string& option : Options()) arguments.push_back(option);
    return arguments;
  }
  // For the stores' own reads, once the schema is the newest.
  std::unique_ptr<server::Database> Opened() const {
    return std::make_unique<server::Database>(IsPostgres() ? Path() : data_, connection_);
  }

  // The release's accounts, as its server wrote them on this engine.
  void LoadRelease() {
    Exec(*ReadFile(Path(GEMWARD_SCHEMA_10) / (IsPostgres() ? "postgres.sql" : "sqlite.sql")));
    // The dump empties the session's path, for its own statements.
    if (IsPostgres()) Exec("RESET search_path");
  }

  void Exec(const std::string& sql) {
    if (sqlite_) {
      sqlite_->exec(sql);
      return;
    }
    PGresult* result = PQexec(postgres_, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    const std::string error = PQresultErrorMessage(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw std::runtime_error(error);
  }

  // The first column of each row.
  std::vector<std::string> Column(const std::string& sql) {
    std::vector<std::string> values;
    if (sqlite_) {
      SQLite::Statement query(*sqlite_, sql);
      while (query.executeStep()) values.push_back(query.getColumn(0).getString());
      return values;
    }
    PGresult* result = PQexec(postgres_, sql.c_str());
    for (int row = 0; row < PQntuples(result); ++row) values.emplace_back(PQgetvalue(result, row, 0));
    PQclear(result);
    return values;
  }

  int SchemaVersion() {
    return std::stoi(
        Column(IsPostgres() ? "SELECT version FROM schema_version" : "PRAGMA user_version").at(0));
  }
  void SetSchemaVersion(int version) {
    Exec(IsPostgres() ? fmt::format("UPDATE schema_version SET version = {}", version)
                      : fmt::format("PRAGMA user_version = {}", version));
  }

 private:
  Path data_;
  std::string connection_;
  std::unique_ptr<SQLite::Database> sqlite_;
  PGconn* postgres_ = nullptr;
};

using Player = BackendPlayer;

struct EngineCase {
  const char* name;
  bool isPostgres;
};
constexpr EngineCase kEngines[] = {{"SQLite", false}, {"PostgreSQL", true}};

TEST(UpgradeTest, AStartServesEveryAccountOfTheLastReleaseAndSaysWhatItMigrated) {
  for (const auto& [engine, isPostgres] : kEngines) {
    const TemporaryFolder folder;
    Accounts accounts(isPostgres, folder.path() / "data");
    accounts.LoadRelease();
    ASSERT_EQ(accounts.SchemaVersion(), 10) << engine;
    // What each account held, in the order of the devices that made them.
    const std::vector<std::string> held = accounts.Column(
        "SELECT a.user_id || ' ' || a.coins || ' ' || a.crystals || ' ' || a.decks FROM accounts a "
        "ORDER BY a.decks");
    ASSERT_EQ(std::ssize(held), kFixturePlayers) << engine;
    const std::string matches = accounts.Column("SELECT COUNT(*) FROM matches").at(0);
    const std::string ledger = accounts.Column("SELECT COUNT(*) FROM ledger").at(0);

    // Killed once it has served for a while: its log is whole by then.
    const ProgramEnd start = RunServerProgram(accounts.StartArguments(), 4s);
    EXPECT_EQ(start.status, 128 + SIGKILL) << engine << start.errors;
    EXPECT_THAT(start.errors, HasSubstr("The accounts were migrated from version 10 to 12 in ")) << engine;
    EXPECT_EQ(accounts.SchemaVersion(), 12) << engine;

    const ServerProcess server(folder.path() / "data", std::nullopt, accounts.Options());
    for (int index = 0; index < kFixturePlayers; ++index) {
      Player player(server.url(), Device(index));
      const std::string userId = player.SignIn();
      const Json info = player.Event("GetPlayerInfo");
      const JsonView record = JsonView(info)["player_Info"];
      const Json decks = player.Event("GetPlayerDecks");
      EXPECT_EQ(JsonView(decks)["deck0"]["deckName"].String(), fmt::format("Deck of player {}", index));
      const std::string& was = held.at(index);
      EXPECT_EQ(fmt::format("{} {} {}", userId, record["coin"].Int(), record["crystal"].Int()),
                was.substr(0, was.find(" [")))
          << engine;
    }
    const std::unique_ptr<server::Database> after = accounts.Opened();
    EXPECT_EQ(server::AuditLedger(*after), std::vector<std::string>()) << engine;
    EXPECT_EQ(accounts.Column("SELECT COUNT(*) FROM matches").at(0), matches) << engine;
    EXPECT_GE(std::stoi(accounts.Column("SELECT COUNT(*) FROM ledger").at(0)), std::stoi(ledger)) << engine;
  }
}

// A server of an older version refuses what this one wrote; this one names both versions to whoever starts it
// on what a newer one wrote.
TEST(UpgradeTest, AStartOnANewerSchemaNamesBothVersionsAndChangesNothing) {
  for (const auto& [engine, isPostgres] : kEngines) {
    const TemporaryFolder folder;
    Accounts accounts(isPostgres, folder.path() / "data");
    accounts.LoadRelease();
    accounts.SetSchemaVersion(13);
    const ProgramEnd start = RunServerProgram(accounts.StartArguments());
    EXPECT_EQ(start.status, EXIT_FAILURE) << engine;
    EXPECT_THAT(start.errors,
                HasSubstr("their schema is version 13, and this server knows versions up to 12"))
        << engine << start.errors;
    EXPECT_EQ(accounts.SchemaVersion(), 13) << engine;
  }
}

// Many accounts and matches at schema 8, before the matches' index and the season's column: the start holds
// the schema's lock and serves nothing while it migrates, so the bound of a request's wait does not hold it.
TEST(UpgradeTest, AStartMigratesAnOlderSchemaOfManyRowsUnderATinyWait) {
  constexpr int kAccounts = 100'000;
  constexpr int kMatchesEach = 2;
  for (const auto& [engine, isPostgres] : kEngines) {
    const TemporaryFolder folder;
    Accounts accounts(isPostgres, folder.path() / "data");
    accounts.LoadRelease();
    // Back to schema 8, as a server of that schema left it.
    accounts.Exec(
        "DROP TABLE computer_matches; DROP INDEX matches_by_account; DROP INDEX tokens_by_account; "
        "CREATE INDEX tokens_by_account ON tokens (account);");
    accounts.SetSchemaVersion(8);
    const std::string numbers =
        isPostgres ? fmt::format("SELECT g AS n FROM generate_series(1, {}) AS g", kAccounts)
                   : fmt::format(
                         "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < {}) "
                         "SELECT n FROM g",
                         kAccounts);
    accounts.Exec(fmt::format(
        "INSERT INTO accounts (id, user_id, display_name, coins, crystals, season, decks, last_seen) "
        "SELECT 1000000000 + n, 'u' || n, 'player' || n, 100, 10, 3, '[]', 0 FROM ({}) AS numbers",
        numbers));
    for (int match = 0; match < kMatchesEach; ++match)
      accounts.Exec(
          fmt::format("INSERT INTO matches (account, game_id, mode, enemy, reply) "
                      "SELECT 1000000000 + n, 'SinglePlay_{}', 2, 0, '{{}}' FROM ({}) AS numbers",
                      match, numbers));

    std::vector<std::string> options = accounts.Options();
    options.insert(options.end(), {"--database-wait", "0.2"});
    const auto start = std::chrono::steady_clock::now();
    { const ServerProcess server(folder.path() / "data", std::nullopt, options); }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    fmt::print("{}: {} accounts and {} matches migrated from schema 8 in {:.1f} s\n", engine, kAccounts,
               kAccounts * kMatchesEach, took.count());
    EXPECT_EQ(accounts.SchemaVersion(), 12) << engine;
    // Told of the season that each holds, as they were before the column.
    EXPECT_EQ(accounts.Column("SELECT COUNT(*) FROM accounts WHERE COALESCE(season_told, season) = season"),
              std::vector{std::to_string(kAccounts + kFixturePlayers)})
        << engine;
    const std::string plan = isPostgres
                                 ? "SELECT indexname FROM pg_indexes WHERE indexname = 'matches_by_account'"
                                 : "SELECT name FROM sqlite_schema WHERE name = 'matches_by_account'";
    EXPECT_EQ(accounts.Column(plan), std::vector<std::string>{"matches_by_account"}) << engine;
  }
}

// Two servers on one database, the older still serving while this one starts beside it and migrates: an
// account that the older one signs up then has no word of the season's column in its row, as the older
// server's statements name only the columns that it knows. Its player has been told of no season's end.
TEST(UpgradeTest, APlayerSignedUpByAnOlderServerAfterTheMigrationIsToldOfNoSeasonsEnd) {
  const TemporaryFolder folder;
  Accounts accounts(true, folder.path() / "data");
  accounts.LoadRelease();
  const ServerProcess server(folder.path() / "data", std::nullopt, accounts.Options());
  ASSERT_EQ(accounts.SchemaVersion(), 12);
  // One signed up by this server, in the season that now runs.
  Player ours(server.url(), protocol::NewSecret());
  const std::string ourId = ours.SignIn();
  ASSERT_FALSE(ourId.empty());
  const Json ourSeason = ours.Event("GET_RANK_SEASON_DATA");
  EXPECT_FALSE(JsonView(ourSeason)["seasonEnd"].Bool()) << ToText(ourSeason);

  // And one that the older server signs up meanwhile: its own columns, copied from that account's row.
  const std::vector<std::string> released = accounts.Column(
      "SELECT column_name FROM information_schema.columns WHERE table_name = 'accounts' "
      "AND column_name <> 'season_told' ORDER BY ordinal_position");
  ASSERT_EQ(released.size(), 40u);
  std::string names, values;
  for (const std::string& column : released) {
    names += (names.empty() ? "" : ", ") + column;
    values += (values.empty() ? "" : ", ") + (column == "id"        ? std::string("777000111")
                                              : column == "user_id" ? std::string("'older-server-1'")
                                                                    : column);
  }
  const std::string device = protocol::NewSecret();
  accounts.Exec(
      fmt::format("INSERT INTO accounts ({}) SELECT {} FROM accounts WHERE user_id = '{}'; "
                  "INSERT INTO identities (provider, digest, account) VALUES ('device', '{}', 777000111)",
                  names, values, ourId, protocol::Digest(device)));
  Player theirs(server.url(), device);
  ASSERT_EQ(theirs.SignIn(), "older-server-1");
  const Json season = theirs.Event("GET_RANK_SEASON_DATA");
  EXPECT_TRUE(JsonView(season)["rankSeasonData"]) << ToText(season);
  EXPECT_FALSE(JsonView(season)["seasonEnd"].Bool()) << ToText(season);
}

}  // namespace
}  // namespace gemward
