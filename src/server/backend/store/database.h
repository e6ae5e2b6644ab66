#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "base/files.h"

namespace gemward::server {

// A failure of the database rather than of a request. A conflict is a transaction that another one got in
// the way of and that may be run again from its start; so is one that found the database short of what its
// transactions share (its memory, such as the table of the read locks that serializable transactions keep,
// its connections or its disk), which comes free again as other transactions end. A lost connection, or a
// wait for the database that could not be ended on its server, committed nothing, and the connection is had
// again on a later use. An unconfirmed one is a commit whose answer was lost and which may or may not have
// been done: the database could not be reached to learn it. A timed-out one is a statement that the database
// ended, or was made to end, when it waited past its bound, such as for a lock that another transaction held:
// it did nothing, and the transaction goes on from its last savepoint. An earlier part's is the failure of a
// statement that was sent ahead, with the one that failed or with the commit, for a part of the transaction
// before its savepoint was last set or for the last part, which its caller may have taken for done: the
// transaction can only be rolled back whole, and its parts run again apart to find whose it is. A read-only
// one is a write that the database refused because it takes none, as a standby does: it did nothing, and the
// transaction goes on from its last savepoint.
class DatabaseError : public std::runtime_error {
 public:
  enum class Kind { Other, Conflict, Exhausted, Lost, EarlierPart, Unconfirmed, TimedOut, ReadOnly };
  DatabaseError(Kind kind, const std::string& what, bool hasWaitedItsBound = false)
      : std::runtime_error(what), kind_(kind), hasWaitedItsBound_(hasWaitedItsBound) {}
  Kind kind() const { return kind_; }
  // Whether the transaction did nothing and may be run again from its start, as it may well succeed then.
  bool IsTransient() const { return kind_ == Kind::Conflict || kind_ == Kind::Exhausted; }
  // Whether it came once a wait for the database had passed its whole bound.
  bool HasWaitedItsBound() const { return hasWaitedItsBound_; }

 private:
  Kind kind_;
  bool hasWaitedItsBound_;
};

// One engine's statement. Its values are bound from 1, and its rows read from column 0.
class Cursor {
 public:
  virtual ~Cursor() = default;
  virtual void Bind(int index, int64_t value) = 0;
  virtual void Bind(int index, std::string_view value) = 0;
  // Runs the statement on the first call; then true while there is a row to read.
  virtual bool Step() = 0;
  // The rows that the statement changed.
  virtual int Changes() const = 0;
  virtual int Columns() const = 0;
  virtual std::string ColumnName(int column) const = 0;
  virtual bool IsNull(int column) const = 0;
  virtual int64_t Int64(int column) const = 0;
  virtual std::string Text(int column) const = 0;
  // Runs a statement that writes and whose changes nothing reads: where the engine can, within a
  // transaction, it goes to the database with the next statement that is waited for or with the commit, in
  // one trip, and fails there if it fails. Its values are taken now.
  virtual void ExecLater() { Exec(); }
  // Makes it ready for another use, with no values bound. Throws nothing.
  virtual void Reset() noexcept = 0;

  int Int(int column) const { return static_cast<int>(Int64(column)); }
  // Runs it to its end; the rows changed.
  int Exec() {
    while (Step()) {
    }
    return Changes();
  }
};

// What differs between the engines, spelled once for each; database.cpp has both. The stores' own statements
// are written in what the two share: ON CONFLICT for upserts, explicit columns, no rowid, no LIMIT -1.
struct Dialect {
  // A transaction of requests.
  const char* begin;
  // The most requests that are committed together: see each dialect.
  size_t requestsPerTransaction;
  // Taken before the transaction that reads the schema, and so before what it reads is fixed, and let go
  // after it: so that servers starting together migrate it once, and a start waits for a copy into the
  // database to end and then reads what it copied. The lock is tried, and answers 1 once it is had.
  const char* lockSchema;
  const char* unlockSchema;
  // The session that holds that lock, by its process id, for the log of a start that waits for it.
  const char* schemaLockHolder;
  const char* prepareSchemaVersion;
  const char* readSchemaVersion;
  // With the version for {}.
  const char* writeSchemaVersion;
  // Names of the tables of the accounts, in order.
  const char* tables;
  // Said in the migrations as SQLite says it, and replaced with the engine's own words, in order.
  std::vector<std::pair<std::string_view, std::string_view>> schemaWords;
  // Whether several servers may use the database at once, and so tell each other what they do.
  bool isShared;
  // Run once the schema is the newest, before any request: whatever the numbering of the requests needs.
  const char* prepareRequestNumbers;
  // A number for a request's rows in the ledger that no request, on any server, has had.
  const char* nextRequestNumber;
  // Run once the schema is the newest too: how the engine is to keep the tables.
  const char* storeTables;
  // Within a transaction: tells the text, once it has been committed, to every server that listens.
  const char* announce;
  // Run on a connection of its own, which then hears what is announced.
  const char* listen;
};

// How long a tool, such as a copy or an audit, waits for PostgreSQL, whose single statements may take long:
// as good as no bound. The server is given its own (Settings::databaseWait).
inline constexpr std::chrono::milliseconds kToolDatabaseWait = std::chrono::hours(24);

extern const Dialect kSqliteDialect;
extern const Dialect kPostgresDialect;

// A connection of its own that hears what the servers on the same database announce.
class Listener {
 public:
  virtual ~Listener() = default;
  // What has been announced since the last call, by this server too, in order. It never waits for the
  // database: one that cannot be reached is tried again now and then, and what was said meanwhile is missed.
  virtual std::vector<std::string> Take() = 0;
};

// One connection to an engine.
class Engine {
 public:
  virtual ~Engine() = default;
  virtual const Dialect& dialect() const = 0;
  virtual std::unique_ptr<Cursor> Prepare(const std::string& sql) = 0;
  // Statements without values, one after another.
  virtual void Execute(const std::string& script) = 0;
  // A transaction of the dialect's.
  virtual void Begin() { Execute(dialect().begin); }
  virtual void Commit() { Execute("COMMIT"); }
  virtual void Rollback() { Execute("ROLLBACK"); }
  // Begins a transaction of the dialect's and sets a savepoint: where the engine can, with the next
  // statement that is waited for, in one trip.
  virtual void BeginWithSavepoint(const std::string& name) = 0;
  // Keeps what the transaction did since the savepoint and sets it again there: where the engine can, with
  // the next statement that is waited for, in one trip.
  virtual void RenewSavepoint(const std::string& name) = 0;
  // Undoes what was done since the savepoint, which stays; what was to go ahead for that part goes nowhere.
  virtual void RollbackToSavepoint(const std::string& name) = 0;
  // Whether the connection has been lost, and whether it could be had again, which may take several calls:
  // the statements prepared on it are gone.
  virtual bool IsLost() const { return false; }
  virtual bool Reconnect() { return true; }
  // Called now and then while a wait for the database goes on for longer than it takes one that answers; it
  // must not use the database.
  virtual void WhileWaiting(std::function<void()> call) {}
  // From now on, each wait for the database ends at `deadline` too, as one that passes its bound does;
  // none once it is empty.
  virtual void EndWaitsBy(std::optional<std::chrono::steady_clock::time_point> deadline) {}
};

inline void Bind(Cursor& cursor, int index, std::string_view value) { cursor.Bind(index, value); }
inline void Bind(Cursor& cursor, int index, const std::string& value) {
  cursor.Bind(index, std::string_view(value));
}
inline void Bind(Cursor& cursor, int index, const char* value) {
  cursor.Bind(index, std::string_view(value));
}
template <class Number>
  requires std::is_integral_v<Number> || std::is_enum_v<Number>
void Bind(Cursor& cursor, int index, Number value) {
  cursor.Bind(index, static_cast<int64_t>(value));
}

// Rows written together go in statements of 1, 2, 4 ... 64 rows, so that there are only so many texts to
// prepare: this is how many of `rows` the next statement takes.
size_t RowsInOneStatement(size_t rows);
// The statement with `rows` lists of `columns` values in place of its {}: "(?, ?), (?, ?)".
std::string ManyRows(std::string_view statement, int columns, size_t rows);

// Rows that a store keeps back while a request runs, so that they go to the database together rather than
// one statement each: written before the transaction commits and before its savepoint is set again, and
// dropped when either is rolled back. Outside a transaction the store writes them at once.
class HeldRows {
 public:
  virtual ~HeldRows() = default;
  virtual void Write() = 0;
  virtual void Drop() noexcept = 0;
};

// The backend's accounts, brought up to the newest schema: an SQLite file of the data folder, set up by
// nothing, or a PostgreSQL database that several servers share. A commit is durable when it returns. It is
// used from one thread at a time.
class Database {
 public:
  // A statement prepared once for its text, and lent for one use: it is reset and goes back to the database
  // when this ends. A statement that is in use is not lent again; its text gets another.
  class Statement {
   public:
    Statement(Statement&& other) noexcept = default;
    Statement& operator=(Statement&&) = delete;
    ~Statement();

    Cursor* operator->() const { return cursor_.get(); }
    Cursor& operator*() const { return *cursor_; }

   private:
    friend class Database;
    using Idle = std::vector<std::unique_ptr<Cursor>>;
    Statement(Database& database, Idle& idle, std::unique_ptr<Cursor> cursor)
        : database_(&database), idle_(&idle), cursor_(std::move(cursor)), connection_(database.connection_) {}

    Database* database_;
    // Where it goes back to: those of its text.
    Idle* idle_;
    std::unique_ptr<Cursor> cursor_;
    // Of the connection that prepared it: one that has been lost takes its statements with it.
    int connection_;
  };

  // With an empty connection string, the SQLite file of the folder, or memory when the folder is empty too.
  // Otherwise a PostgreSQL connection string (a postgresql:// URL or key=value pairs, with the usual PG*
  // variables for what it leaves out). Throws when it cannot be opened or a newer server has written it.
  // `wait` bounds each wait for PostgreSQL: a connection, a statement, a commit; past it the connection is
  // taken for lost.
  explicit Database(const Path& folder, const std::string& connection = {},
                    std::chrono::milliseconds wait = kToolDatabaseWait);
  ~Database();

  bool IsPostgres() const;
  // Whether other servers may share it: see Dialect::isShared.
  bool IsShared() const;

  // The values take the places of the statement's parameters, in order: ? for the next, ?N for the n-th.
  template <class... Values>
  Statement Query(std::string_view sql, const Values&... values) {
    Statement statement = Prepared(sql);
    [[maybe_unused]] int index = 0;
    (Bind(*statement, ++index, values), ...);
    return statement;
  }

  template <class... Values>
  int Run(std::string_view sql, const Values&... values) {
    return Query(sql, values...)->Exec();
  }

  // A statement that writes and whose changes nothing reads: see Cursor::ExecLater.
  template <class... Values>
  void RunLater(std::string_view sql, const Values&... values) {
    Query(sql, values...)->ExecLater();
  }

  // One transaction, whole or absent: on PostgreSQL it is serializable. The work runs again from its start
  // after a transient failure, so it must leave nothing behind but what it wrote here; after the last try,
  // and for a lost connection, the error goes to the caller, and nothing was committed unless it says so.
  void InTransaction(const std::function<void()>& work, int tries = 1);
  void Begin();
  void Commit();
  void Rollback() noexcept;
  // A transaction that begins with a savepoint: a part of it that can be undone alone. The transaction
  // begins, and the savepoint is set again, with the next part's first statement, where the engine can.
  void BeginWithSavepoint(const std::string& name);
  // Keeps what was done since the savepoint, and sets it again here.
  void Renew(const std::string& name);
  // The savepoint stays, and what follows can be undone to it again.
  void RollbackTo(const std::string& name);
  bool IsInTransaction() const { return isInTransaction_; }
  // Rows held by a store go with the transaction: see HeldRows. The holder stays until it lets go.
  void Hold(HeldRows& rows) { held_.push_back(&rows); }
  void LetGo(HeldRows& rows) noexcept { std::erase(held_, &rows); }
  // Writes what is held now, as a request does once it is done, so that a failure there is the request's.
  void WriteHeld();
  // Whether a statement that writes has been asked for since the transaction began or its savepoint was
  // last set or rolled back to.
  bool HasWrittenInPart() const { return hasWrittenInPart_; }
  // The most requests that go in one transaction.
  size_t RequestsPerTransaction() const { return engine_->dialect().requestsPerTransaction; }

  // See Engine::WhileWaiting.
  void WhileWaiting(std::function<void()> call) { engine_->WhileWaiting(std::move(call)); }
  // When what arrives now is to have been answered, as a database with a bound on its waits holds it to:
  // empty where the waits have none.
  std::optional<std::chrono::steady_clock::time_point> AnswerDeadline() const;
  // The work of a request that must be answered by `deadline`, and the commit that it waits for: their
  // waits end there, until the transaction ends. Its rollbacks wait as long as their bound.
  void EndRequestBy(std::optional<std::chrono::steady_clock::time_point> deadline);

  // The number of the next request that the ledger books.
  int64_t NextRequestNumber();
  // Moves the numbering of the requests on past those that the ledger holds: see
  // Dialect::prepareRequestNumbers.
  void NumberRequestsAfterBooked();
  // Holds the schema's lock while the work runs, outside any transaction: no server starts on the database
  // meanwhile, and one that starts after it reads what the work committed.
  void WithSchemaLocked(const std::function<void()>& work);
  // Within a transaction: the text goes to every server that listens on the database once it has been
  // committed, and nowhere if it is not. Nothing happens on a database that only one server uses.
  void Announce(const std::string& text);
  // Null on a database that only one server uses.
  std::unique_ptr<Listener> Listen();

  // What the engine's own check finds damaged, or nothing. PostgreSQL checks its pages as it reads them.
  std::string Damage();
  // The tables, by name.
  std::vector<std::string> Tables();
  int SchemaVersion();

 private:
  void Migrate();
  // From the schema's version to the newest, in one transaction.
  void MigrateFrom(int schema);
  void DropHeld() noexcept;
  Statement Prepared(std::string_view sql);
  // Each use after a lost connection tries to have it again.
  Engine& engine();

  // Kept for the listener's connection.
  std::string connectionString_;
  std::chrono::milliseconds wait_;
  std::unique_ptr<Engine> engine_;
  int connection_ = 0;
  // By their text, which is the program's own, so that there are only so many; found by a text that need not
  // be copied to be looked for.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  using IdleByText = std::unordered_map<std::string, Statement::Idle, TextHash, std::equal_to<>>;
  IdleByText idle_;
  // The entries of `idle_` found last, by where their texts lay: nearly every text is a constant of the
  // program's, asked for from the same place each time, so that its address and a comparison take the place
  // of hashing it. A text that comes to lie where another did is told apart by the comparison.
  struct Recent {
    const char* text = nullptr;
    IdleByText::value_type* entry = nullptr;
  };
  std::array<Recent, 64> recent_{};
  std::vector<HeldRows*> held_;
  bool isInTransaction_ = false;
  bool hasWrittenInPart_ = false;
};

std::unique_ptr<Engine> OpenSqlite(const Path& folder);
std::unique_ptr<Engine> OpenPostgres(const std::string& connection, std::chrono::milliseconds wait);
// Throws when it cannot connect at first.
std::unique_ptr<Listener> ListenOnPostgres(const std::string& connection, const std::string& listen,
                                           std::chrono::milliseconds wait);

// Called before each statement that writes goes to PostgreSQL, and once more when a commit has been sent and
// not yet answered: for the tests that kill a process at each of its writes.
void SetPostgresWriteHook(void (*hook)(bool isCommitSent));

}  // namespace gemward::server
