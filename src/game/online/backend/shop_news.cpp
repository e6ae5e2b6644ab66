// Whether the shop holds anything that this device has not seen.

#include <algorithm>

#include "engine/core/preferences.h"
#include "game/data/util/text.h"
#include "game/online/backend/game_sparks_manager.h"

namespace gemward {
namespace {

// Empty text becomes a list with no entries and never goes through Split, so the request then
// carries an empty array.
std::vector<std::string> StoredList(std::string_view key) {
  const std::string text = Preferences::Get().GetString(key);
  return text.empty() ? std::vector<std::string>() : Split(text, ',');
}

// Either the reply's own flag or one differing record is enough. With "6" stored under "Shop_a", a
// recordList of a: 7 is news. Nothing is stored here, so the answer stays the same until other
// code writes the new value.
bool HasNews(JsonView reply) {
  return reply["new"].Int() == 1 ||
         std::ranges::any_of(reply["recordList"].Entries(), [](const auto& record) {
           return record.second.AsString() !=
                  Preferences::Get().GetString("Shop_" + std::string(record.first));
         });
}

}  // namespace

void GameSparksManager::CheckShopNewContent(FlagDone done) {
  JsonObject seen;
  for (const std::string_view key : {"emoteCount", "iconCount", "cardBackCount"})
    seen[key] = Preferences::Get().GetInt(key);
  JsonArray& packs = seen["packList"].emplace_array();
  // An entry that does not parse is sent as 0 and not dropped, so the array keeps its length.
  for (const std::string& pack : StoredList("packList")) packs.emplace_back(ParseInt(pack).value_or(0));
  for (const std::string_view key : {"crystalList", "bundleList"}) seen[key] = ToJsonArray(StoredList(key));
  // The success test comes first, so an error record is never searched for news.
  Send("SHOP_NEW_CONTENT_CHECK", std::move(seen),
       {this, [done](bool success, JsonView reply) { done(success && HasNews(reply)); }});
}

}  // namespace gemward
