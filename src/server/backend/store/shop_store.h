#pragma once

#include <string_view>

#include "base/json.h"

namespace gemward::server {

class Database;

// What the shop remembers of each player: the rotations of the shops, the packs bought, today's counters and
// the times of the next adverts. Each is one JSON record under a key of the shop's choosing.
class ShopStore {
 public:
  explicit ShopStore(Database& database) : database_(database) {}

  // Null when there is none.
  Json Get(int account, std::string_view key);
  void Put(int account, std::string_view key, const Json& value);

 private:
  Database& database_;
};

}  // namespace gemward::server
