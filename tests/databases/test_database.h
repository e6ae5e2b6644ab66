#pragma once

#include <string>
#include <vector>

#include "base/files.h"

namespace gemward {

// Where the tests keep their accounts. By default in SQLite files, as a server does; with
// GEMWARD_TEST_DATABASE=postgresql, in a PostgreSQL cluster of the test process's own, made by initdb in a
// temporary folder on its first use, served on a socket in that folder, and removed when the process ends.
// Each data folder then has its own database, dropped when the test that made it ends.
bool TestsUsePostgres();
// From now on, for this process and those that it starts.
void UsePostgresInTests();

// The connection string for the folder's accounts: empty for SQLite, which keeps them in the folder. An
// empty folder gets a database of its own each time, as SQLite keeps it in memory.
std::string TestDatabaseFor(const Path& folder);

// The same in the PostgreSQL cluster, whatever the tests use otherwise: for the tests of several servers on
// one database, and of the copy to PostgreSQL. An empty folder gets a new database of its own.
std::string PostgresTestDatabaseFor(const Path& folder);

// Makes the accounts of `to` a copy of those of `from`, replacing what `to` had.
void CopyTestDatabase(const Path& from, const Path& to);

// Runs a statement of the tests' own on the PostgreSQL cluster as its superuser, in `database` (as a server
// would not, with nothing of its own done first) or else outside any of its databases, and returns the first
// column of each row.
std::vector<std::string> RunOnTestCluster(const std::string& sql, const std::string& database = {});

}  // namespace gemward
