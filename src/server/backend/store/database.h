#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <string>

#include "base/files.h"

namespace gemward::server {

// The backend's SQLite file, brought up to the newest schema. A commit is on the disk when it returns.
class Database {
 public:
  // An empty folder keeps it in memory. Throws when it cannot be opened or a newer server has written it.
  explicit Database(const Path& folder);

  // The values take the places of the statement's parameters, in order.
  template <class... Values>
  SQLite::Statement Query(const std::string& sql, const Values&... values) {
    SQLite::Statement statement(connection_, sql);
    [[maybe_unused]] int index = 0;
    (statement.bind(++index, values), ...);
    return statement;
  }

  template <class... Values>
  void Run(const std::string& sql, const Values&... values) {
    Query(sql, values...).exec();
  }

  SQLite::Database& connection() { return connection_; }

 private:
  void Migrate();

  SQLite::Database connection_;
};

}  // namespace gemward::server
