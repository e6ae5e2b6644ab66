// From one engine to the other, so this is the one place that speaks both SQLite's and PostgreSQL's own
// catalogues beside the dialects.

#include "server/backend/store/copy_to_postgres.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "base/folder_lock.h"
#include "base/log.h"
#include "server/backend/store/database.h"

namespace gemward::server {
namespace {

constexpr const char* kAccountsFile = "accounts.db";
// Rows sent in one statement. libpq reads the description of a prepared statement's parameters, four bytes
// for each, only up to 30,000 bytes, and fails the connection beyond it.
constexpr int kMostRowsTogether = 1000;
constexpr int kMostValuesTogether = 4000;

std::string Quoted(const std::string& name) {
  std::string quoted = "\"";
  for (const char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// The tables of the accounts, without SQLite's own.
std::set<std::string> TablesOf(Database& database) {
  std::set<std::string> names;
  for (std::string& name : database.Tables())
    if (!name.starts_with("sqlite_")) names.insert(std::move(name));
  return names;
}

// So that each row finds the rows that it refers to already there.
std::vector<std::string> ReferredFirst(Database& to, const std::set<std::string>& tables) {
  std::map<std::string, std::set<std::string>> refersTo;
  for (const std::string& table : tables) refersTo[table];
  Database::Statement references = to.Query(
      "SELECT c.relname, r.relname FROM pg_constraint k JOIN pg_class c ON c.oid = k.conrelid "
      "JOIN pg_class r ON r.oid = k.confrelid "
      "WHERE k.contype = 'f' AND c.relnamespace = to_regnamespace(current_schema())");
  while (references->Step()) {
    const std::string table = references->Text(0);
    const std::string referred = references->Text(1);
    if (table != referred && tables.contains(table)) refersTo[table].insert(referred);
  }
  std::vector<std::string> order;
  std::set<std::string> placed;
  while (order.size() < tables.size()) {
    const size_t before = order.size();
    for (const auto& [table, referred] : refersTo) {
      if (placed.contains(table)) continue;
      if (std::ranges::all_of(referred, [&](const std::string& name) { return placed.contains(name); })) {
        order.push_back(table);
        placed.insert(table);
      }
    }
    if (order.size() == before) throw std::runtime_error("The tables refer to each other in a ring");
  }
  return order;
}

// Statements of many rows at once, each of which is one round trip to PostgreSQL.
class RowWriter {
 public:
  RowWriter(Database& to, const std::string& table, std::vector<std::string> columns)
      : to_(to),
        table_(table),
        columns_(std::move(columns)),
        rowsTogether_(
            std::clamp(kMostValuesTogether / static_cast<int>(columns_.size()), 1, kMostRowsTogether)) {}

  void Add(std::vector<std::optional<std::string>> row) {
    rows_.push_back(std::move(row));
    if (std::ssize(rows_) == rowsTogether_) Flush();
  }

  void Flush() {
    if (rows_.empty()) return;
    std::vector<std::string> names;
    names.reserve(columns_.size());
    for (const std::string& column : columns_) names.push_back(Quoted(column));
    const std::string row =
        fmt::format("({})", fmt::join(std::vector<std::string>(columns_.size(), "?"), ", "));
    const std::string sql =
        fmt::format("INSERT INTO {} ({}) VALUES {}", Quoted(table_), fmt::join(names, ", "),
                    fmt::join(std::vector<std::string>(rows_.size(), row), ", "));
    Database::Statement insert = to_.Query(sql);
    int index = 0;
    for (const std::vector<std::optional<std::string>>& values : rows_) {
      for (const std::optional<std::string>& value : values) {
        ++index;
        // What is not bound is null.
        if (value) insert->Bind(index, *value);
      }
    }
    written_ += insert->Exec();
    rows_.clear();
  }

  int64_t written() const { return written_; }

 private:
  Database& to_;
  std::string table_;
  std::vector<std::string> columns_;
  int rowsTogether_;
  std::vector<std::vector<std::optional<std::string>>> rows_;
  int64_t written_ = 0;
};

// Returns the rows copied. Every value goes as text, which PostgreSQL reads as its column's type.
int64_t CopyTable(Database& from, Database& to, const std::string& table) {
  Database::Statement rows = from.Query(fmt::format("SELECT * FROM {}", Quoted(table)));
  std::optional<RowWriter> writer;
  int64_t read = 0;
  while (rows->Step()) {
    if (!writer) {
      std::vector<std::string> columns;
      columns.reserve(rows->Columns());
      for (int column = 0; column < rows->Columns(); ++column) columns.push_back(rows->ColumnName(column));
      writer.emplace(to, table, std::move(columns));
    }
    std::vector<std::optional<std::string>> row;
    row.reserve(rows->Columns());
    for (int column = 0; column < rows->Columns(); ++column)
      row.push_back(rows->IsNull(column) ? std::nullopt : std::optional(rows->Text(column)));
    writer->Add(std::move(row));
    ++read;
  }
  if (!writer) return 0;
  writer->Flush();
  if (writer->written() != read)
    throw std::runtime_error(
        fmt::format("{} of the {} rows of {} were written", writer->written(), read, table));
  return read;
}

// The columns that number their rows by themselves go on after the highest number copied.
void MoveNumbersOn(Database& to) {
  std::vector<std::pair<std::string, std::string>> numbered;
  {
    Database::Statement columns = to.Query(
        "SELECT table_name, column_name FROM information_schema.columns "
        "WHERE table_schema = current_schema() AND is_identity = 'YES'");
    while (columns->Step()) numbered.emplace_back(columns->Text(0), columns->Text(1));
  }
  for (const auto& [table, column] : numbered) {
    to.Query(fmt::format("SELECT setval(pg_get_serial_sequence(?, ?), "
                         "COALESCE((SELECT MAX({}) FROM {}), 0) + 1, false)",
                         Quoted(column), Quoted(table)),
             Quoted(table), column)
        ->Exec();
  }
}

}  // namespace

CopiedAccounts CopyAccountsToPostgres(const Path& dataFolder, const std::string& connection) {
  if (connection.empty()) throw std::invalid_argument("The PostgreSQL database is not named");
  if (!std::filesystem::is_regular_file(dataFolder / kAccountsFile))
    throw std::runtime_error(fmt::format("{} holds no accounts", dataFolder.string()));
  const FolderLock lock(dataFolder);
  Database from(dataFolder);
  Database to({}, connection);
  const std::set<std::string> tables = TablesOf(from);
  if (TablesOf(to) != tables)
    throw std::runtime_error("The PostgreSQL database's tables are not those of the accounts");
  const std::vector<std::string> order = ReferredFirst(to, tables);

  CopiedAccounts copied;
  // A server that starts on the database meanwhile waits for the copy, and then numbers after it.
  to.WithSchemaLocked([&] {
    from.InTransaction([&] {
      to.InTransaction([&] {
        copied = {};
        std::vector<std::string> names;
        names.reserve(order.size());
        for (const std::string& table : order) names.push_back(Quoted(table));
        // No server on the database writes in the meantime.
        to.Run(fmt::format("LOCK TABLE {} IN EXCLUSIVE MODE", fmt::join(names, ", ")));
        for (const std::string& table : order) {
          Database::Statement any = to.Query(fmt::format("SELECT 1 FROM {} LIMIT 1", Quoted(table)));
          if (any->Step())
            throw std::runtime_error(fmt::format(
                "The PostgreSQL database holds accounts already (in {}): nothing was copied", table));
        }
        for (const std::string& table : order) {
          const int64_t rows = CopyTable(from, to, table);
          if (table == "accounts") copied.accounts = rows;
          copied.rows += rows;
          ++copied.tables;
        }
        MoveNumbersOn(to);
        to.NumberRequestsAfterBooked();
      });
    });
  });
  return copied;
}

}  // namespace gemward::server
