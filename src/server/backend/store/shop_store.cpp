/*
 * Stores each shop record as JSON text in one row per account and key, written whole by Put and
 * parsed again by Get.
 */
#include "server/backend/store/shop_store.h"

#include "server/backend/store/database.h"

namespace gemward::server {

Json ShopStore::Get(int account, std::string_view key) {
  Database::Statement query =
      database_.Query("SELECT value FROM shop_records WHERE account = ? AND key = ?", account, key);
  if (!query->Step()) return nullptr;
  // Text that does not parse gives null too, just like a missing record.
  return ParseJson(query->Text(0)).value_or(nullptr);
}

void ShopStore::Put(int account, std::string_view key, const Json& value) {
  // Nothing is merged: fields absent from the new value are gone.
  database_.RunLater(
      "INSERT INTO shop_records (account, key, value) VALUES (?, ?, ?) "
      "ON CONFLICT (account, key) DO UPDATE SET value = excluded.value",
      account, key, ToText(value));
}

}  // namespace gemward::server
