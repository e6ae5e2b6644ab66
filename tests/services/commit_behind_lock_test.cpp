// Another session holds the row of an account whose player buys a pack, while the purchase's commit waits,
// and then lets it go: at each moment of the commit the answer says what the database did, and nothing that
// was refused lands later, once the lock has gone.

#include <fmt/format.h>
#include <libpq-fe.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include "base/log.h"
#include "databases/cutting_proxy.h"
#include "databases/test_database.h"
#include "server/backend/backend_bench.h"
#include "server/backend/shop_content.h"
#include "server/backend/store/database.h"

namespace gemward::server {
namespace {

using namespace std::chrono_literals;
using Player = BackendBench::Player;
using Clock = std::chrono::steady_clock;

constexpr auto kDatabaseWait = 2s;
// Long enough for a statement that waits for the lock, or for the commit's answer, to be left behind and
// land after the answer, were it left.
constexpr auto kAfterTheLock = 60s;

std::atomic<int> commitsSent = 0;

// A session of the test's own that holds an account's row.
class Holder {
 public:
  Holder(const std::string& connection, int account)
      : connection_(PQconnectdb(connection.c_str()), PQfinish) {
    EXPECT_EQ(PQstatus(connection_.get()), CONNECTION_OK);
    Run("BEGIN");
    Run(fmt::format("SELECT id FROM accounts WHERE id = {} FOR UPDATE", account));
  }
  void LetGo() { Run("ROLLBACK"); }
  int Pid() const { return PQbackendPID(connection_.get()); }

 private:
  void Run(const std::string& sql) {
    const std::unique_ptr<PGresult, void (*)(PGresult*)> result(PQexec(connection_.get(), sql.c_str()),
                                                                PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        << PQresultErrorMessage(result.get());
  }

  std::unique_ptr<PGconn, void (*)(PGconn*)> connection_;
};

struct Fate {
  const char* name;
  // Whether the purchase is a transaction that has written already, so that its last writes go with the
  // commit and it is sent while they wait for the lock, as a batch of several requests has it.
  bool hasWrittenFirst;
  // Whether the lock goes while the purchase waits for it, and the database's answer to the commit is then
  // held back past the bound.
  bool isAnswerDelayed;
  const char* error;
};

const Fate kFates[] = {
    {"before the commit is sent", false, false, "busy"},
    {"after the commit is sent", true, false, "refused"},
    {"with the commit's answer delayed past the bound", false, true, ""},
};

// What became of one purchase.
struct Bought {
  const Fate* fate;
  std::string database;
  int account;
  std::string error;
};

Json Draw() {
  return JsonObject{
      {"key", "Gacha"},
      {"attributes",
       JsonObject{{"purchaseType", 1}, {"drawCount", 2}, {"amount", 10}, {"paidCurrency", "20"}, {"id", 1}}}};
}

Bought Buy(const Fate& fate) {
  const std::string direct = PostgresTestDatabaseFor({});
  CuttingProxy proxy(direct);
  BackendBench bench({}, ShopOptions(), proxy.connection(), kDatabaseWait);
  const Player ann = bench.Guest();
  const Player bob = bench.Guest();
  bench.backend.EditAccount(ann.userId, [](Account& account) { account.coins = 100; });

  Holder holder(direct, ann.id);
  std::mutex lock;
  std::string logged;
  const LogTap tap([&](LogLevel, std::string_view line) {
    const std::lock_guard<std::mutex> guard(lock);
    logged.append(line).append("\n");
  });
  std::thread lettingGo;
  if (fate.isAnswerDelayed) {
    proxy.Arm(CuttingProxy::Cut::DelayAnswer,
              std::chrono::duration_cast<std::chrono::milliseconds>(kDatabaseWait + 2s));
    // Well within the wait for a lock.
    lettingGo = std::thread([&] {
      std::this_thread::sleep_for(kDatabaseWait / 10);
      holder.LetGo();
    });
  }
  const int sentBefore = commitsSent;
  std::string error = "no answer";
  if (fate.hasWrittenFirst) {
    Database database({}, proxy.connection(), kDatabaseWait);
    try {
      database.InTransaction([&] {
        database.Run("UPDATE accounts SET last_seen = last_seen + 1 WHERE id = ?", bob.id);
        database.RunLater("UPDATE accounts SET coins = coins - 30 WHERE id = ?", ann.id);
      });
      error = "";
    } catch (const DatabaseError& failure) {
      error = failure.kind() == DatabaseError::Kind::Unconfirmed ? "not confirmed" : "refused";
    }
  } else {
    bench.backend.Receive(ann.connection, {std::string(protocol::kEvent), 2, Draw()}, bench.now);
    for (const net::Message& reply : bench.RunWaiting())
      if (reply.id == 2) error = JsonView(reply.body)["error"].String();
  }
  if (lettingGo.joinable())
    lettingGo.join();
  else
    holder.LetGo();
  if (fate.hasWrittenFirst || fate.isAnswerDelayed) EXPECT_GT(commitsSent, sentBefore);
  if (fate.isAnswerDelayed) EXPECT_EQ(proxy.cuts(), 1);
  // The log names the bound that was passed, the statement, and who held the lock, and never takes a socket
  // that the server shut itself for the database's end.
  const std::lock_guard<std::mutex> guard(lock);
  const std::string bound = fate.isAnswerDelayed ? "did not answer within 2000 ms" : "(lock_timeout 500 ms)";
  EXPECT_NE(logged.find(bound), std::string::npos) << logged;
  if (!fate.isAnswerDelayed)
    EXPECT_NE(logged.find(fmt::format("held by the session of process {}", holder.Pid())), std::string::npos)
        << logged;
  EXPECT_EQ(logged.find("server closed the connection unexpectedly"), std::string::npos) << logged;
  return {&fate, direct, ann.id, error};
}

TEST(CommitBehindLockTest, TheAnswerSaysWhatTheDatabaseDidAtEachMomentOfTheCommit) {
  SetPostgresWriteHook([](bool isCommitSent) {
    if (isCommitSent) ++commitsSent;
  });
  std::vector<Bought> bought;
  for (const Fate& fate : kFates) {
    SCOPED_TRACE(fate.name);
    bought.push_back(Buy(fate));
    EXPECT_EQ(bought.back().error, fate.error);
  }
  SetPostgresWriteHook(nullptr);
  std::this_thread::sleep_for(kAfterTheLock);
  for (const Bought& purchase : bought) {
    SCOPED_TRACE(purchase.fate->name);
    Database database({}, purchase.database);
    Database::Statement coins = database.Query("SELECT coins FROM accounts WHERE id = ?", purchase.account);
    ASSERT_TRUE(coins->Step());
    Database::Statement booked =
        database.Query("SELECT COUNT(*) FROM ledger WHERE account = ? AND cause = 'Gacha'", purchase.account);
    ASSERT_TRUE(booked->Step());
    // Done is stored, and refused never lands.
    const bool isDone = purchase.error.empty();
    EXPECT_EQ(coins->Int(0) < 100, isDone) << coins->Int(0);
    EXPECT_EQ(booked->Int(0) > 0, isDone);
  }
}

// The server's own session, whose commit waits for the lock, is stopped as it waits, as a session stuck in a
// flush to a stalled disk is, so that neither the cancel nor the end reaches it while the database answers
// every other session: the commit is answered within the bound and a second, not confirmed.
std::atomic<pid_t> stopAtCommit = 0;

TEST(CommitBehindLockTest, ACommitWhoseSessionCannotBeEndedIsAnsweredWithinTheBoundAndASecond) {
  const std::string connection = PostgresTestDatabaseFor({});
  BackendBench bench({}, ShopOptions(), connection, kDatabaseWait);
  const Player ann = bench.Guest();
  const Player bob = bench.Guest();
  Holder holder(connection, ann.id);
  Database database({}, connection, kDatabaseWait);
  Database::Statement own = database.Query("SELECT pg_backend_pid()");
  ASSERT_TRUE(own->Step());
  const pid_t session = static_cast<pid_t>(own->Int64(0));
  stopAtCommit = session;
  SetPostgresWriteHook([](bool isCommitSent) {
    if (const pid_t stopped = isCommitSent ? stopAtCommit.exchange(0) : 0) kill(stopped, SIGSTOP);
  });
  const Clock::time_point started = Clock::now();
  std::optional<DatabaseError::Kind> failed;
  try {
    database.InTransaction([&] {
      database.Run("UPDATE accounts SET last_seen = last_seen + 1 WHERE id = ?", bob.id);
      database.RunLater("UPDATE accounts SET coins = coins - 30 WHERE id = ?", ann.id);
    });
  } catch (const DatabaseError& failure) {
    failed = failure.kind();
  }
  const Clock::duration took = Clock::now() - started;
  SetPostgresWriteHook(nullptr);
  kill(session, SIGCONT);
  holder.LetGo();
  EXPECT_EQ(stopAtCommit, 0);
  EXPECT_EQ(failed, DatabaseError::Kind::Unconfirmed);
  EXPECT_LE(took, kDatabaseWait + 1s) << std::chrono::duration<double>(took).count() << " s";
  fmt::print("A commit whose session could not be ended was answered in {:.2f} s at a bound of {} s\n",
             std::chrono::duration<double>(took).count(), std::chrono::seconds(kDatabaseWait).count());
}

}  // namespace
}  // namespace gemward::server
