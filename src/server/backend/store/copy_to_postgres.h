#pragma once

#include <string>

#include "base/files.h"

namespace gemward::server {

struct CopiedAccounts {
  int64_t accounts = 0;
  int64_t rows = 0;
  int tables = 0;
};

// Moves the accounts of a data folder's SQLite file into a PostgreSQL database, for a server that is to keep
// them there from now on: every table of the schema, row for row with their ids, in one transaction that is
// whole or absent. The numbers that PostgreSQL hands out (ledger rows, matches, tokens) go on after the
// highest copied. It takes the folder's lock, so that no server writes what would then be left behind, and
// refuses a database that holds anything already. Throws when it cannot be done; nothing is copied then.
CopiedAccounts CopyAccountsToPostgres(const Path& dataFolder, const std::string& connection);

}  // namespace gemward::server
