// The default engine: one SQLite file in the data folder.

#include <SQLiteCpp/Database.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include "server/backend/store/database.h"
#include "server/backend/store/sqlite_call_log.h"

namespace gemward::server {
namespace {

// How long SQLite waits for a lock that another connection holds before the call fails as busy.
constexpr int kBusyMilliseconds = 5000;

// Turns the exceptions of SQLiteCpp into the DatabaseError that callers of an engine handle.
// Others, such as the runtime_error of PrepareFile, pass through unchanged.
template <class Work>
auto Guarded(Work&& work) {
  try {
    return work();
  } catch (const SQLite::Exception& failure) {
    throw DatabaseError(DatabaseError::Kind::Other, failure.what());
  }
}

// The message is that of the connection's latest call, so this must come before any other call on
// it.
[[noreturn]] void Fail(sqlite3* connection) {
  throw DatabaseError(DatabaseError::Kind::Other, sqlite3_errmsg(connection));
}

// A statement, prepared once, on SQLite's own calls; each of them is logged where the process logs them.
class SqliteCursor final : public Cursor {
 public:
  SqliteCursor(sqlite3* connection, uint32_t connectionNumber, const std::string& sql)
      : connection_(connection), log_(SqliteCallLog::Get()) {
    // The length counts the closing zero byte, which spares SQLite a copy of the text. With no
    // pointer for the tail, only the first statement of the text is compiled; scripts go through
    // Execute.
    if (sqlite3_prepare_v2(connection, sql.c_str(), static_cast<int>(sql.size()) + 1, &statement_, nullptr) !=
        SQLITE_OK) {
      // The destructor does not run for a constructor that throws, so the handle is released here;
      // finalizing a null one does nothing.
      sqlite3_finalize(statement_);
      Fail(connection);
    }
    // Logged only once the statement exists, so its number always belongs to one that was
    // prepared.
    if (log_) log_->Prepare(connectionNumber, number_ = log_->NextStatement(), sql);
  }
  ~SqliteCursor() override {
    if (log_) log_->Finalize(number_);
    sqlite3_finalize(statement_);
  }
  SqliteCursor(const SqliteCursor&) = delete;
  SqliteCursor& operator=(const SqliteCursor&) = delete;

  void Bind(int index, int64_t value) override {
    if (log_) log_->Bind(number_, index, value);
    if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) Fail(connection_);
  }
  void Bind(int index, std::string_view value) override {
    if (log_) log_->Bind(number_, index, value);
    // SQLITE_TRANSIENT makes SQLite copy the bytes before it returns, so the caller's text need
    // not live until the step. The length is passed because a string_view need not end in a zero
    // byte.
    if (sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
      Fail(connection_);
  }
  bool Step() override {
    const int outcome = sqlite3_step(statement_);
    // The record holds the outcome, so it is made after the step, yet before Fail can throw:
    // failed steps are logged too.
    if (log_)
      log_->Step(number_, outcome == SQLITE_ROW    ? SqliteStep::Row
                          : outcome == SQLITE_DONE ? SqliteStep::Done
                                                   : SqliteStep::Failed);
    if (outcome == SQLITE_ROW) return true;
    if (outcome != SQLITE_DONE) Fail(connection_);
    // SQLite keeps this number for the connection, not the statement, so it is saved before
    // another statement can change it. It has a meaning only for statements that write.
    changes_ = sqlite3_changes(connection_);
    return false;
  }
  int Changes() const override { return changes_; }
  int Columns() const override { return sqlite3_column_count(statement_); }
  std::string ColumnName(int column) const override {
    const char* name = sqlite3_column_name(statement_, column);
    return name ? name : "";
  }
  bool IsNull(int column) const override {
    if (log_) log_->Read(number_, column, SqliteRead::IsNull);
    // Ask this before reading the value: once Int64 or Text has converted a column, SQLite no
    // longer defines its type.
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
  }
  int64_t Int64(int column) const override {
    if (log_) log_->Read(number_, column, SqliteRead::Int);
    return sqlite3_column_int64(statement_, column);
  }
  std::string Text(int column) const override {
    if (log_) log_->Read(number_, column, SqliteRead::Text);
    // The text is fetched before its length, because fetching may convert the value and the length
    // must be that of the result. Zero bytes inside the text are kept, and NULL becomes an empty
    // string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text ? std::string(text, sqlite3_column_bytes(statement_, column)) : std::string();
  }
  void Reset() noexcept override {
    if (log_) log_->Reset(number_);
    // The code that sqlite3_reset returns only repeats the failure of the last step, which Step
    // has already thrown, so it is ignored.
    sqlite3_reset(statement_);
    // A reset alone keeps the bound values, which would then leak into the next use.
    sqlite3_clear_bindings(statement_);
    changes_ = 0;
  }

  // Runs it to its end and makes it ready for the next use, whatever happens.
  void Run() {
    // Its destructor resets the cursor when Exec returns and when it throws, so a failed COMMIT,
    // for example, can be run again.
    struct Resetting {
      SqliteCursor& cursor;
      ~Resetting() { cursor.Reset(); }
    } resetting{*this};
    Exec();
  }

 private:
  sqlite3* connection_;
  SqliteCallLog* log_;
  uint32_t number_ = 0;
  sqlite3_stmt* statement_ = nullptr;
  int changes_ = 0;
};

// The file is made here because SQLite would let everyone read it. Its journal inherits the access.
std::string PrepareFile(const Path& folder) {
  // Without a folder the database lives in memory and vanishes with its connection.
  if (folder.empty()) return ":memory:";
  if (!MakeOwnerOnlyFolder(folder))
    throw std::runtime_error(fmt::format("{} cannot be made", folder.string()));
  const Path file = folder / "accounts.db";
  // An existing file is left as it is. An empty one is a valid new database to SQLite.
  if (!std::filesystem::exists(file) && !WriteFile(file, "", FileAccess::OwnerOnly))
    throw std::runtime_error(fmt::format("{} cannot be created", file.string()));
  return file.string();
}

// Owns one connection and the prepared statements that steer its transactions. Cursors from
// Prepare hold the raw connection, so they must be destroyed before the engine.
class SqliteEngine final : public Engine {
 public:
  // One thread at a time uses the connection, so SQLite need not lock it for each call.
  explicit SqliteEngine(const Path& folder)
      : connection_(Guarded([&] {
          // There is no OPEN_CREATE, so the file must exist by now; PrepareFile sees to that as
          // the argument is evaluated.
          return SQLite::Database(PrepareFile(folder), SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX,
                                  kBusyMilliseconds);
        })),
        log_(SqliteCallLog::Get()),
        number_(log_ ? log_->NextConnection() : 0) {
    if (log_) log_->Open(number_);
    // These must run outside a transaction, where SQLite would refuse the change to WAL and ignore
    // the one to foreign keys. FULL syncs the journal at each commit, so a committed transaction
    // outlasts a power cut.
    Execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON");
    begin_ = Prepared(dialect().begin);
    commit_ = Prepared("COMMIT");
    rollback_ = Prepared("ROLLBACK");
  }
  ~SqliteEngine() override {
    // The statements go before the connection that made them.
    savepoints_.clear();
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    // Flushed last, so that the file also gets the Finalize records of the statements released
    // above.
    if (log_) log_->Flush();
  }

  const Dialect& dialect() const override { return kSqliteDialect; }
  std::unique_ptr<Cursor> Prepare(const std::string& sql) override { return Prepared(sql); }
  void Execute(const std::string& script) override {
    if (log_) log_->Execute(number_, script);
    Guarded([&] { connection_.exec(script); });
  }

  // A request's transaction and its savepoints are statements of their own too, each prepared once: said as
  // a text, each would be parsed again for every request.
  void Begin() override {
    // The mark comes before the records of BEGIN itself, so the whole transaction lies behind it.
    if (log_) log_->Mark();
    begin_->Run();
  }
  void Commit() override { commit_->Run(); }
  void Rollback() override { rollback_->Run(); }
  void BeginWithSavepoint(const std::string& name) override {
    Begin();
    SavepointNamed(name).set->Run();
  }
  void RenewSavepoint(const std::string& name) override {
    Savepoint& savepoint = SavepointNamed(name);
    // Releasing keeps the work done so far within the transaction, and setting the savepoint again
    // moves the point of return here: a later RollbackToSavepoint undoes only what follows. The
    // savepoint must be open, or the release fails.
    savepoint.release->Run();
    savepoint.set->Run();
  }
  // The savepoint stays open after this, so it can be rolled back to again or renewed.
  void RollbackToSavepoint(const std::string& name) override { SavepointNamed(name).rollbackTo->Run(); }

 private:
  struct Savepoint {
    std::string name;
    std::unique_ptr<SqliteCursor> set, release, rollbackTo;
  };

  std::unique_ptr<SqliteCursor> Prepared(const std::string& sql) {
    return std::make_unique<SqliteCursor>(connection_.getHandle(), number_, sql);
  }

  // The program's own names, of which there are a few.
  Savepoint& SavepointNamed(const std::string& name) {
    for (Savepoint& savepoint : savepoints_)
      if (savepoint.name == name) return savepoint;
    // A name cannot be bound as a value, so it becomes part of the SQL and must be a valid
    // identifier. Adding an entry may move the others, so a reference from an earlier lookup must
    // not be used after this.
    return savepoints_.emplace_back(Savepoint{name, Prepared("SAVEPOINT " + name),
                                              Prepared("RELEASE SAVEPOINT " + name),
                                              Prepared("ROLLBACK TO SAVEPOINT " + name)});
  }

  // Declared before the statements, so that it is also destroyed after them.
  SQLite::Database connection_;
  SqliteCallLog* log_;
  uint32_t number_;
  std::unique_ptr<SqliteCursor> begin_, commit_, rollback_;
  std::vector<Savepoint> savepoints_;
};

}  // namespace

std::unique_ptr<Engine> OpenSqlite(const Path& folder) { return std::make_unique<SqliteEngine>(folder); }

}  // namespace gemward::server
