#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace gemward::server {

class Database;

// What became of each request that a player's game named by an id of its own, so that the same request sent
// again, after an answer that left its outcome in doubt, is answered from here rather than done twice. A
// request's row is written in the request's own transaction, so that the two are whole or absent together;
// one sent again claims its row before it runs, so that it waits for a first try whose commit is still
// under way rather than running beside it. Moments are in seconds since 1970.
class RequestStore {
 public:
  // How long a request is remembered: far longer than a game goes on sending one again.
  static constexpr int64_t kKeptSeconds = 24 * 60 * 60;

  struct Kept {
    // Of what the request asked for, so that another request under the same id is told apart.
    std::string digest;
    // The reply's JSON text; empty while the request has been claimed and has yet to be answered.
    std::string reply;
  };

  explicit RequestStore(Database& database) : database_(database) {}

  // Within a transaction.
  std::optional<Kept> Find(int account, const std::string& id);
  // Within a transaction: the row of a request that has yet to be answered.
  void Claim(int account, const std::string& id, const std::string& digest, int64_t at);
  // Within the request's transaction: its reply, over its claim where it made one.
  void Keep(int account, const std::string& id, const std::string& digest, int64_t at,
            const std::string& reply);
  // Forgets the requests that are older than they are kept.
  void Prune(int64_t now);

 private:
  Database& database_;
};

}  // namespace gemward::server
