/*
 * Finds the handler for a request's key by searching the families' tables in turn, and gives the
 * events whole seconds to count in.
 */
#include "server/backend/events/events.h"

namespace gemward::server {

int64_t Seconds(net::Time time) {
  // Floor rounds down before 1970 too, where a plain cast would round towards zero.
  return std::chrono::floor<std::chrono::seconds>(time).time_since_epoch().count();
}

const EventEntry* FindEvent(std::string_view key) {
  for (const auto family : {AccountEvents(), ContentEvents(), CraftEvents(), DeckEvents(), FriendEvents(),
                            MatchEvents(), ProfileEvents(), ShopEvents(), StoryEvents(), GiftEvents(),
                            CalendarEvents(), MissionEvents(), SeasonTrackEvents()})
    for (const EventEntry& entry : family)
      if (entry.key == key) return &entry;
  return nullptr;
}

}  // namespace gemward::server
