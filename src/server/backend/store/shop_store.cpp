#include "server/backend/store/shop_store.h"

#include "server/backend/store/database.h"

namespace gemward::server {

Json ShopStore::Get(int account, std::string_view key) {
  Database::Statement query = database_.Query("SELECT value FROM shop_records WHERE account = ? AND key = ?",
                                              account, std::string(key));
  if (!query->executeStep()) return nullptr;
  return ParseJson(query->getColumn(0).getString()).value_or(nullptr);
}

void ShopStore::Put(int account, std::string_view key, const Json& value) {
  database_.Run("REPLACE INTO shop_records VALUES (?, ?, ?)", account, std::string(key), ToText(value));
}

}  // namespace gemward::server
