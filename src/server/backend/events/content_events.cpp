// The tables and settings that are the same for every player.

#include "server/backend/events/events.h"

namespace gemward::server {
namespace {

constexpr size_t kMaxConfigNames = 64;

JsonObject GetRanks(EventContext& event) { return {{"rankTable", event.rules.rankTable}}; }
JsonObject GetLevels(EventContext& event) { return {{"expTable", event.rules.expTable}}; }
JsonObject GetBattleConfig(EventContext& event) { return event.rules.battleConfig; }
JsonObject GetAliases(EventContext& event) { return {{"aliasData", event.rules.aliases}}; }
JsonObject GetAnnouncement(EventContext& event) { return event.rules.announcement; }

// Always with the two values that tell a client whether it has to go back to the title.
JsonObject GetConfig(EventContext& event) {
  std::vector<std::string> names = event.attributes.Texts("paramList", kMaxConfigNames);
  names.insert(names.end(), {"assetBundleSuffix", "snapshotVersion"});
  JsonObject values;
  for (const std::string& name : names)
    if (const Json* value = event.rules.battleConfig.if_contains(name)) values[name] = *value;
  return values;
}

constexpr EventEntry kEvents[] = {
    {"GetRankData", GetRanks},      {"GetEXPData", GetLevels},   {"GetBattleConfigData", GetBattleConfig},
    {"GET_ALIAS_DATA", GetAliases}, {"CONFIG", GetAnnouncement}, {"GetConfigData", GetConfig},
};

}  // namespace

std::span<const EventEntry> ContentEvents() { return kEvents; }

}  // namespace gemward::server
