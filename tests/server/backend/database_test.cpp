#include <fmt/format.h>
#include <gtest/gtest.h>

#include "base/files.h"
#include "base/log.h"
#include "databases/test_database.h"
#include "server/backend/backend_bench.h"
#include "server/backend/store/account_store.h"
#include "server/backend/store/database.h"
#include "server/backend/store/ledger.h"

namespace gemward::server {
namespace {

constexpr const char* kNames = "SELECT name FROM names WHERE serial > ? ORDER BY serial";

std::vector<std::string> NamesAfter(Database& database, int serial) {
  Database::Statement query = database.Query(kNames, serial);
  std::vector<std::string> names;
  while (query->Step()) names.push_back(query->Text(0));
  return names;
}

// Statements are prepared once and lent again: each use must start afresh, with its own values, whatever the
// use before it left behind, and one text may be in use twice at once.
TEST(DatabaseTest, ALentStatementStartsAfreshAndATextInUseGetsAnother) {
  Database database({}, TestDatabaseFor({}));
  database.Run("CREATE TABLE names (serial INTEGER NOT NULL, name TEXT NOT NULL UNIQUE)");
  int serial = 0;
  for (const char* name : {"ann", "bob", "cyd"})
    database.Run("INSERT INTO names VALUES (?, ?)", ++serial, name);

  {
    // Left after its first row.
    Database::Statement abandoned = database.Query(kNames, 0);
    ASSERT_TRUE(abandoned->Step());
  }
  EXPECT_EQ(NamesAfter(database, 1), (std::vector<std::string>{"bob", "cyd"}));

  // Its own text asked for again while it goes through its rows.
  Database::Statement outer = database.Query(kNames, 0);
  std::vector<std::string> names;
  while (outer->Step()) {
    names.push_back(outer->Text(0));
    EXPECT_EQ(NamesAfter(database, 2), std::vector<std::string>{"cyd"});
  }
  EXPECT_EQ(names, (std::vector<std::string>{"ann", "bob", "cyd"}));

  // A text made for one use, where another lay before it, is its own statement.
  char text[] = "SELECT COUNT(*) FROM names WHERE serial > 0";
  const auto count = [&] {
    Database::Statement query = database.Query(text);
    return query->Step() ? query->Int(0) : -1;
  };
  EXPECT_EQ(count(), 3);
  text[std::string_view(text).find('0')] = '2';
  EXPECT_EQ(count(), 1);

  // A failed write leaves its statement fit for the next.
  EXPECT_THROW(database.Run("INSERT INTO names VALUES (?, ?)", 4, "ann"), DatabaseError);
  database.Run("INSERT INTO names VALUES (?, ?)", 4, "dee");
  EXPECT_EQ(NamesAfter(database, 3), std::vector<std::string>{"dee"});
}

int CountOf(Database& database, const std::string& sql) {
  Database::Statement query = database.Query(sql);
  return query->Step() ? query->Int(0) : -1;
}

// A request's holdings and ledger rows go to the database together once it is done, in statements of many
// rows; until then the store answers from what the request stored, and a refused request leaves nothing.
TEST(DatabaseTest, HeldRowsAreWrittenWithTheirRequestAndDroppedWithIt) {
  Database database({}, TestDatabaseFor({}));
  AccountStore accounts(database);
  Account ann{.id = 7, .userId = "ann"};
  // Outside a transaction, at once.
  accounts.Save(ann);
  accounts.SetHolding(ann.id, {ItemType::Card, "c_0", 1});
  ASSERT_EQ(CountOf(database, "SELECT COUNT(*) FROM holdings"), 1);

  database.BeginWithSavepoint("request");
  accounts.BeginRequest("grant", 0);
  // 70 rows: statements of 64, 4 and 2.
  constexpr int kCards = 70;
  for (int card = 0; card < kCards; ++card)
    accounts.SetHolding(ann.id, {ItemType::Card, fmt::format("c_{}", card), 2});
  EXPECT_EQ(CountOf(database, "SELECT COUNT(*) FROM holdings"), 1);
  EXPECT_EQ(accounts.QuantityOf(ann.id, ItemType::Card, "c_69"), 2);
  EXPECT_EQ(accounts.HoldingsOf(ann.id).size(), size_t{kCards});
  database.WriteHeld();
  EXPECT_EQ(CountOf(database, "SELECT COUNT(*) FROM holdings WHERE quantity = 2"), kCards);
  EXPECT_EQ(CountOf(database, "SELECT COUNT(*) FROM ledger WHERE cause = 'grant'"), kCards);

  database.Renew("request");
  accounts.BeginRequest("refused", 0);
  ann.crystals = 50;
  accounts.Save(ann);
  accounts.SetHolding(ann.id, {ItemType::Card, "c_0", 3});
  accounts.SetHolding(ann.id, {ItemType::Card, "c_new", 1});
  database.RollbackTo("request");
  accounts.BeginRequest("next", 0);
  EXPECT_EQ(accounts.QuantityOf(ann.id, ItemType::Card, "c_0"), 2);
  EXPECT_EQ(accounts.HoldingsOf(ann.id).size(), size_t{kCards});
  EXPECT_EQ(accounts.Find(ann.id)->crystals, 0);
  database.Commit();

  EXPECT_EQ(CountOf(database, "SELECT COUNT(*) FROM ledger WHERE cause = 'refused'"), 0);
  EXPECT_EQ(CountOf(database, "SELECT COUNT(*) FROM holdings"), kCards);
  EXPECT_EQ(AuditLedger(database), std::vector<std::string>());
}

// Every holding of an account, read whole, with what the request read or stored over it, in the order of the
// key, as the answers list them.
TEST(DatabaseTest, AnAccountsHoldingsAreTheStoredOnesWithTheRequestsOwnOverThem) {
  Database database({}, TestDatabaseFor({}));
  AccountStore accounts(database);
  const Account ann{.id = 7, .userId = "ann"};
  accounts.Save(ann);
  for (const Holding& holding : {Holding{ItemType::Card, "c_3", 1}, Holding{ItemType::Card, "c_1", 1},
                                 Holding{ItemType::Icon, "5", 1}, Holding{ItemType::Card, "c_5", 2}})
    accounts.SetHolding(ann.id, holding);
  const auto listed = [&] {
    std::vector<std::string> items;
    for (const Holding& holding : accounts.HoldingsOf(ann.id))
      items.push_back(
          fmt::format("{}:{}={}", static_cast<int>(holding.type), holding.item, holding.quantity));
    return items;
  };
  const auto card = static_cast<int>(ItemType::Card);
  const auto icon = static_cast<int>(ItemType::Icon);

  database.BeginWithSavepoint("request");
  accounts.BeginRequest("grant", 0);
  EXPECT_EQ(accounts.QuantityOf(ann.id, ItemType::Card, "c_2"), 0);
  EXPECT_EQ(accounts.QuantityOf(ann.id, ItemType::Card, "c_5"), 2);
  accounts.SetHolding(ann.id, {ItemType::Card, "c_3", 0});
  accounts.SetHolding(ann.id, {ItemType::Card, "c_0", 4});
  const std::vector<std::string> expected = {fmt::format("{}:c_0=4", card), fmt::format("{}:c_1=1", card),
                                             fmt::format("{}:c_3=0", card), fmt::format("{}:c_5=2", card),
                                             fmt::format("{}:5=1", icon)};
  EXPECT_EQ(listed(), expected);
  // Read whole, the holdings answer for each item, and what is stored next goes over them too.
  EXPECT_EQ(accounts.QuantityOf(ann.id, ItemType::Card, "c_1"), 1);
  EXPECT_EQ(accounts.QuantityOf(ann.id, ItemType::Card, "c_4"), 0);
  accounts.SetHolding(ann.id, {ItemType::Card, "c_9", 1});
  accounts.SetHolding(ann.id, {ItemType::Card, "c_1", 3});
  EXPECT_EQ(accounts.QuantityOf(ann.id, ItemType::Card, "c_1"), 3);
  EXPECT_EQ(listed().at(1), fmt::format("{}:c_1=3", card));
  EXPECT_EQ(listed().at(4), fmt::format("{}:c_9=1", card));
  database.WriteHeld();
  database.Commit();
  EXPECT_EQ(AuditLedger(database), std::vector<std::string>());
}

// A password would stand in the process list and the shell's history: it goes in PGPASSWORD or a PGPASSFILE.
TEST(DatabaseTest, AConnectionStringWithAPasswordIsRefusedBeforeItIsUsed) {
  for (const char* connection :
       {"postgresql://gemward:hunter2@127.0.0.1:1/accounts", "host=127.0.0.1 port=1 password=hunter2",
        "postgresql://127.0.0.1:1/accounts?password=hunter2"}) {
    try {
      Database database({}, connection);
      ADD_FAILURE() << connection << " was taken";
    } catch (const std::runtime_error& refusal) {
      EXPECT_NE(std::string_view(refusal.what()).find("PGPASSWORD"), std::string_view::npos)
          << refusal.what();
      EXPECT_EQ(std::string_view(refusal.what()).find("hunter2"), std::string_view::npos) << refusal.what();
    }
  }
}

// Two transactions that each read what the other writes cannot both commit: PostgreSQL fails the later
// commit, and that ends its transaction, so that the rollback after it has nothing to do and nothing to say,
// and the connection goes on as before.
TEST(DatabaseTest, ACommitThatAConflictFailsEndsItsTransaction) {
  const TemporaryFolder folder;
  const std::string connection = PostgresTestDatabaseFor(folder.path());
  Database first({}, connection);
  Database second({}, connection);
  first.Run("CREATE TABLE shifts (doctor TEXT PRIMARY KEY, on_call INTEGER NOT NULL)");
  first.Run("INSERT INTO shifts VALUES ('ann', 1), ('bob', 1)");
  // Each leaves the shift when it sees the other on call.
  const auto leave = [](Database& database, const char* doctor) {
    database.BeginWithSavepoint("request");
    ASSERT_EQ(CountOf(database, "SELECT COUNT(*) FROM shifts WHERE on_call = 1"), 2);
    database.Run("UPDATE shifts SET on_call = 0 WHERE doctor = ?", doctor);
    database.Renew("request");
  };
  leave(first, "ann");
  leave(second, "bob");
  second.Commit();

  std::vector<std::string> lines;
  const LogCapture log([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
  try {
    first.Commit();
    ADD_FAILURE() << "both commits went through";
  } catch (const DatabaseError& failure) {
    EXPECT_EQ(failure.kind(), DatabaseError::Kind::Conflict) << failure.what();
  }
  first.Rollback();
  EXPECT_EQ(lines, std::vector<std::string>());
  EXPECT_EQ(CountOf(first, "SELECT COUNT(*) FROM shifts WHERE on_call = 1"), 1);
  first.InTransaction([&] { first.Run("UPDATE shifts SET on_call = 1 WHERE doctor = 'bob'"); }, 1);
  EXPECT_EQ(CountOf(second, "SELECT COUNT(*) FROM shifts WHERE on_call = 1"), 2);
}

// A backend on the tests' PostgreSQL cluster whichever engine the other tests use: only a database that is
// reached over a connection can be lost while the backend runs.
class LostDatabaseTest : public testing::Test, public BackendBench {
 protected:
  LostDatabaseTest() : BackendBench({}, SmallOptions(), PostgresTestDatabaseFor({})) {}

  Player ann = Guest();
};

// The database goes away under a running backend: the requests that meet it are answered busy and report
// nothing done, and once it is back the backend finds it again by itself.
TEST_F(LostDatabaseTest, ALostDatabaseAnswersBusyAndIsFoundAgain) {
  EXPECT_EQ(ErrorOf(Event(ann, "SetTutorialState", {{"state", 1}})), "");
  std::string database;
  {
    Database own({}, settings.database);
    Database::Statement name = own.Query("SELECT current_database()");
    ASSERT_TRUE(name->Step());
    database = name->Text(0);
  }
  const auto allow = [&](bool isAllowed) {
    RunOnTestCluster(fmt::format("ALTER DATABASE {} WITH ALLOW_CONNECTIONS {}", database, isAllowed));
    RunOnTestCluster(fmt::format(
        "SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE datname = '{}'", database));
  };
  allow(false);
  EXPECT_EQ(ErrorOf(Event(ann, "SetTutorialState", {{"state", 2}})), "busy");
  EXPECT_EQ(ErrorOf(Event(ann, "SetTutorialState", {{"state", 2}})), "busy");
  allow(true);
  EXPECT_EQ(backend.AccountOf(ann.userId).tutorialState, 1);
  EXPECT_EQ(ErrorOf(Event(ann, "SetTutorialState", {{"state", 3}})), "");
  EXPECT_EQ(backend.AccountOf(ann.userId).tutorialState, 3);
  // A connection cut while the database stays is had again before the request that meets it.
  allow(true);
  EXPECT_EQ(ErrorOf(Event(ann, "SetTutorialState", {{"state", 4}})), "");
}

// On PostgreSQL what a request writes goes to the database with the next request's first statement, or with
// the commit. One that fails there is found after its request was taken for done, and with the others of its
// transaction: it alone is refused, wherever it stood among them, and the others are stored.
class LaterWriteTest : public testing::Test, public BackendBench {
 protected:
  LaterWriteTest() : BackendBench({}, SmallOptions(), PostgresTestDatabaseFor({})) {
    Database own({}, settings.database);
    own.Run("ALTER TABLE accounts ADD CONSTRAINT no_seven CHECK (tutorial_state <> 7)");
  }
};

TEST_F(LaterWriteTest, AFailedWriteOfOneRequestAmongOthersRefusesItAlone) {
  for (const size_t failing : {0, 1, 2}) {
    std::vector<Player> players{Guest(), Guest(), Guest()};
    for (size_t index = 0; index < players.size(); ++index)
      backend.Receive(players[index].connection,
                      {std::string(protocol::kEvent), static_cast<int64_t>(index + 1),
                       JsonObject{{"key", "SetTutorialState"},
                                  {"attributes", JsonObject{{"state", index == failing ? 7 : 5}}}}},
                      now);
    // By the requests' ids.
    std::map<int64_t, std::string> errors;
    for (const net::Message& reply : RunWaiting()) errors[reply.id] = ErrorOf(reply.body);
    ASSERT_EQ(errors.size(), players.size());
    for (size_t index = 0; index < players.size(); ++index) {
      const Player& player = players[index];
      EXPECT_EQ(errors[static_cast<int64_t>(index + 1)], index == failing ? "server fault" : "")
          << failing << index;
      EXPECT_EQ(backend.AccountOf(player.userId).tutorialState, index == failing ? 0 : 5) << failing << index;
    }
  }
  // Alone in its transaction, the commit's failure is its own.
  EXPECT_EQ(ErrorOf(Event(Guest(), "SetTutorialState", {{"state", 7}})), "server fault");
}

}  // namespace
}  // namespace gemward::server
