/*
 * Keeps one servers row for each running server and one presence row for each account signed in
 * there. An account is online only through a join of the two, so presence rows stop counting once
 * their server's row is stale or gone.
 */
#include "server/backend/store/presence_store.h"

#include "server/backend/store/database.h"

namespace gemward::server {

bool PresenceStore::Beat(int64_t now) {
  // At now = 100 a row seen at 69 goes and one seen at 70 stays, the same edge as in IsOnline.
  database_.Run("DELETE FROM servers WHERE seen_at < ? AND id <> ?", now - kLapseSeconds, server_);
  if (database_.Run("UPDATE servers SET seen_at = ? WHERE id = ?", now, server_) > 0) return true;
  database_.Run("INSERT INTO servers (id, seen_at) VALUES (?, ?)", server_, now);
  return false;
}

void PresenceStore::Set(int account, bool isOnline) {
  if (isOnline) {
    database_.Run("INSERT INTO presence (server, account) VALUES (?, ?) ON CONFLICT DO NOTHING", server_,
                  account);
  } else {
    database_.Run("DELETE FROM presence WHERE server = ? AND account = ?", server_, account);
  }
}

bool PresenceStore::IsOnline(int account, int64_t now) {
  Database::Statement query = database_.Query(
      "SELECT 1 FROM presence JOIN servers ON servers.id = presence.server "
      "WHERE presence.account = ? AND servers.seen_at >= ?",
      account, now - kLapseSeconds);
  return query->Step();
}

void PresenceStore::Leave() { database_.Run("DELETE FROM servers WHERE id = ?", server_); }

}  // namespace gemward::server
