#include "server/backend/store/request_store.h"

#include "server/backend/store/database.h"

namespace gemward::server {

std::optional<RequestStore::Kept> RequestStore::Find(int account, const std::string& id) {
  Database::Statement query =
      database_.Query("SELECT digest, reply FROM requests WHERE account = ? AND id = ?", account, id);
  if (!query->Step()) return std::nullopt;
  return Kept{query->Text(0), query->Text(1)};
}

void RequestStore::Claim(int account, const std::string& id, const std::string& digest, int64_t at) {
  database_.RunLater("INSERT INTO requests (account, id, digest, at, reply) VALUES (?, ?, ?, ?, '')", account,
                     id, digest, at);
}

// A row that another transaction wrote meanwhile fails this one: on PostgreSQL, which has read that there
// was none, as a conflict, after which the request runs again and finds it.
void RequestStore::Keep(int account, const std::string& id, const std::string& digest, int64_t at,
                        const std::string& reply) {
  database_.RunLater(
      "INSERT INTO requests (account, id, digest, at, reply) VALUES (?, ?, ?, ?, ?) "
      "ON CONFLICT (account, id) DO UPDATE SET reply = excluded.reply",
      account, id, digest, at, reply);
}

void RequestStore::Prune(int64_t now) {
  database_.Run("DELETE FROM requests WHERE at < ?", now - kKeptSeconds);
}

}  // namespace gemward::server
