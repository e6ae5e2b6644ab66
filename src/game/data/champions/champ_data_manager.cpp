/*
 * Keeps one shared, constant definition per champion id, plus a list of the players' champions in
 * the order they were added. Init empties both before filling them, so it can run again with new
 * data.
 */
#include "game/data/champions/champ_data_manager.h"

#include "engine/assets/binder.h"
#include "game/data/util/lookup.h"

namespace gemward {

REGISTER_TYPE(ChampDataManager);

void ChampDataManager::Init(const ChampionsData& championsData, const ChampionsData* botChampionsData) {
  ReleaseResource();
  for (const ChampionData& champion : championsData.championsData) AddChampionData(champion);
  if (!botChampionsData) return;
  // Must come after the players' champions: an id first taken by a bot would stay out of
  // playerChampions_.
  for (const ChampionData& champion : botChampionsData->championsData) AddChampionData(champion, true);
}

ChampionDataPtr ChampDataManager::AddChampionData(ChampionData champion, bool isBot) {
  const auto definition = std::make_shared<const ChampionData>(std::move(champion));
  const auto [entry, isNew] = champDict_.emplace(definition->id, definition);
  if (isNew && !isBot) playerChampions_.push_back(definition);
  // For an id already known this is the earlier definition, and the new one is dropped.
  return entry->second;
}

void ChampDataManager::ReleaseResource() {
  playerChampions_.clear();
  champDict_.clear();
}

ChampionDataPtr ChampDataManager::GetChampionDataById(const std::string& id) const {
  return ValueOr(champDict_, id);
}

}  // namespace gemward
