#pragma once

#include <functional>

#include "server/backend/backend_bench.h"

namespace gemward::server {

// One request to be cut short at each of its writes in turn, as a kill -9 or a crash would cut it.
struct CrashCase {
  // Brings the accounts to where the request starts, in a backend over the folder that is then closed.
  std::function<void(BackendBench&)> prepare;
  // Runs in a backend started again over what `prepare` left: it signs in as it must, calls `arm`, and sends
  // the one request. Writes count from `arm` on.
  std::function<void(BackendBench&, const std::function<void()>& arm)> request;
  // The content of both backends.
  std::function<BackendOptions()> options = SmallOptions;
};

// Runs the request in a child process that is killed at its first write, then again at its second, and so
// on until one run finishes untouched. Its events go with ids of their own, as the game's do. A write is a
// row that a statement changes, a write to one of the database's files, or a sync of one; on PostgreSQL, a
// statement that writes, and a commit sent but not yet answered. After each kill a backend is started over
// the files it left, and it must find them intact, its ledger agreeing with its balances, and everything as
// it was before the request or as the untouched run left it. Returns how many kills were tried.
int CrashAtEachWrite(const CrashCase& crash);

}  // namespace gemward::server
