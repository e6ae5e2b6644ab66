#include <gtest/gtest.h>

#include "server/backend/store/database.h"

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
  Database database({});
  database.Run("CREATE TABLE names (serial INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)");
  for (const char* name : {"ann", "bob", "cyd"}) database.Run("INSERT INTO names (name) VALUES (?)", name);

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

  // A failed write leaves its statement fit for the next.
  EXPECT_THROW(database.Run("INSERT INTO names (name) VALUES (?)", "ann"), DatabaseError);
  database.Run("INSERT INTO names (name) VALUES (?)", "dee");
  EXPECT_EQ(NamesAfter(database, 3), std::vector<std::string>{"dee"});
}

}  // namespace
}  // namespace gemward::server
