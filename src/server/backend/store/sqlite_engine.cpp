// The default engine: one SQLite file in the data folder, through SQLiteCpp.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include "server/backend/store/database.h"

namespace gemward::server {
namespace {

constexpr int kBusyMilliseconds = 5000;

template <class Work>
auto Guarded(Work&& work) {
  try {
    return work();
  } catch (const SQLite::Exception& failure) {
    throw DatabaseError(DatabaseError::Kind::Other, failure.what());
  }
}

class SqliteCursor final : public Cursor {
 public:
  SqliteCursor(SQLite::Database& connection, const std::string& sql)
      : connection_(connection), statement_(Guarded([&] { return SQLite::Statement(connection, sql); })) {}

  void Bind(int index, int64_t value) override {
    Guarded([&] { statement_.bind(index, static_cast<int64_t>(value)); });
  }
  void Bind(int index, const std::string& value) override {
    Guarded([&] { statement_.bind(index, value); });
  }
  bool Step() override {
    return Guarded([&] {
      const bool hasRow = statement_.executeStep();
      if (!hasRow) changes_ = connection_.getChanges();
      return hasRow;
    });
  }
  int Changes() const override { return changes_; }
  int Columns() const override { return statement_.getColumnCount(); }
  std::string ColumnName(int column) const override {
    return Guarded([&] { return std::string(statement_.getColumnName(column)); });
  }
  bool IsNull(int column) const override {
    return Guarded([&] { return statement_.isColumnNull(column); });
  }
  int64_t Int64(int column) const override {
    return Guarded([&] { return static_cast<int64_t>(statement_.getColumn(column).getInt64()); });
  }
  std::string Text(int column) const override {
    return Guarded([&] { return statement_.getColumn(column).getString(); });
  }
  void Reset() noexcept override {
    statement_.tryReset();
    statement_.clearBindings();
    changes_ = 0;
  }

 private:
  SQLite::Database& connection_;
  mutable SQLite::Statement statement_;
  int changes_ = 0;
};

// The file is made here because SQLite would let everyone read it. Its journal inherits the access.
std::string PrepareFile(const Path& folder) {
  if (folder.empty()) return ":memory:";
  if (!MakeOwnerOnlyFolder(folder))
    throw std::runtime_error(fmt::format("{} cannot be made", folder.string()));
  const Path file = folder / "accounts.db";
  if (!std::filesystem::exists(file) && !WriteFile(file, "", FileAccess::OwnerOnly))
    throw std::runtime_error(fmt::format("{} cannot be created", file.string()));
  return file.string();
}

class SqliteEngine final : public Engine {
 public:
  // One thread at a time uses the connection, so SQLite need not lock it for each call.
  explicit SqliteEngine(const Path& folder)
      : connection_(Guarded([&] {
          return SQLite::Database(PrepareFile(folder), SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX,
                                  kBusyMilliseconds);
        })) {
    Execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON");
  }

  const Dialect& dialect() const override { return kSqliteDialect; }
  std::unique_ptr<Cursor> Prepare(const std::string& sql) override {
    return std::make_unique<SqliteCursor>(connection_, sql);
  }
  void Execute(const std::string& script) override {
    Guarded([&] { connection_.exec(script); });
  }

 private:
  SQLite::Database connection_;
};

}  // namespace

std::unique_ptr<Engine> OpenSqlite(const Path& folder) { return std::make_unique<SqliteEngine>(folder); }

}  // namespace gemward::server
