#pragma once

#include <cstdint>
#include <string>

namespace gemward::server {

class Database;

// Which accounts are signed in on which of the servers that share the database, for the players who look at
// a friend on another server. Each server writes only its own rows, under a name that it takes at the start,
// and says that it still runs now and then; the rows of one that has stopped saying so lapse. Moments are in
// seconds since 1970.
class PresenceStore {
 public:
  // A server not heard from for this long has stopped, and whoever was signed in on it is not.
  static constexpr int64_t kLapseSeconds = 30;

  PresenceStore(Database& database, std::string server) : database_(database), server_(std::move(server)) {}

  // Within a transaction: says that the server runs, and removes those that have lapsed. False when its own
  // rows had been taken for lapsed, and are to be written again.
  bool Beat(int64_t now);
  // Within a transaction.
  void Set(int account, bool isOnline);
  // On any server that is still heard from.
  bool IsOnline(int account, int64_t now);
  // Within a transaction: the server's rows go, as when it stops.
  void Leave();

 private:
  Database& database_;
  std::string server_;
};

}  // namespace gemward::server
