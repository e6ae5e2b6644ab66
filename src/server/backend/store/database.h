#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/files.h"

namespace gemward::server {

// The backend's SQLite file, brought up to the newest schema. A commit is on the disk when it returns. It is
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

    SQLite::Statement* operator->() const { return statement_.get(); }
    SQLite::Statement& operator*() const { return *statement_; }

   private:
    friend class Database;
    Statement(Database& database, std::unique_ptr<SQLite::Statement> statement)
        : database_(&database), statement_(std::move(statement)) {}

    Database* database_;
    std::unique_ptr<SQLite::Statement> statement_;
  };

  // An empty folder keeps it in memory. Throws when it cannot be opened or a newer server has written it.
  explicit Database(const Path& folder);

  // The values take the places of the statement's parameters, in order.
  template <class... Values>
  Statement Query(const std::string& sql, const Values&... values) {
    Statement statement = Prepared(sql);
    [[maybe_unused]] int index = 0;
    (statement->bind(++index, values), ...);
    return statement;
  }

  template <class... Values>
  void Run(const std::string& sql, const Values&... values) {
    Query(sql, values...)->exec();
  }

  SQLite::Database& connection() { return connection_; }

 private:
  void Migrate();
  Statement Prepared(const std::string& sql);

  SQLite::Database connection_;
  // By their text, which is the program's own, so that there are only so many.
  std::unordered_map<std::string, std::vector<std::unique_ptr<SQLite::Statement>>> idle_;
};

}  // namespace gemward::server
