#pragma once

#include "base/files.h"

namespace gemward::server {

// Copies the accounts of a data folder into the file as they stood at one moment, while a server may be
// serving and writing them: the copy is read in one transaction of SQLite's own, beside the server's, and
// takes no hold on the folder. The file is what a data folder keeps its accounts under, so that a new folder
// that holds it serves them. It is its owner's alone, and it replaces an older file only once it is whole.
// Throws when the copy cannot be made, and when the file would be in the data folder itself.
void BackUpAccounts(const Path& dataFolder, const Path& file);

}  // namespace gemward::server
