#pragma once

#include <cstdint>

#include "base/files.h"

namespace gemward::server {

class Database;

struct BackedUp {
  int64_t accounts = 0;
  uintmax_t bytes = 0;
};

// Copies the accounts of a data folder into the file as they stood at one moment, while a server may be
// serving and writing them: the copy is read in one transaction of SQLite's own, beside the server's, and
// takes no hold on the folder. The file is what a data folder keeps its accounts under, so that a new folder
// that holds it serves them. It is its owner's alone, and it replaces an older file only once it is whole.
// Throws when the copy cannot be made, when the file would be in the data folder itself, and when a server of
// the folder serves its accounts from PostgreSQL, where the folder's file holds them only as they were
// before.
BackedUp BackUpAccounts(const Path& dataFolder, const Path& file);

// At the start of a server of the data folder, on the accounts that it is to serve. On PostgreSQL: refuses
// when the folder's own file holds accounts that the database has not got, whose players would come back as
// new guests, and marks the folder as served from a database, so that a backup of it refuses. On SQLite:
// takes that mark away, as the folder's file is the accounts again.
void CheckFolderOfAccounts(const Path& dataFolder, Database& accounts);

}  // namespace gemward::server
