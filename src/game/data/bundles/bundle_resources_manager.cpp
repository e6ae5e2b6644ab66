/*
 * Takes the shared tables out of bundles that the caller has already loaded, and finds item icons
 * in them.
 */
#include "game/data/bundles/bundle_resources_manager.h"

#include "engine/assets/binder.h"
#include "game/data/util/lookup.h"

namespace gemward {

REGISTER_TYPE(BundleResourcesManager);

void BundleResourcesManager::InitItemsAsset(const Bundle& itemBundle) {
  profileIconData = itemBundle.LoadData<ProfileIconData>("ProfileIconData");
  emoteListData = itemBundle.LoadData<EmoteListData>("EmoteListData");
  itemIconData = itemBundle.LoadData<ItemIconData>("ItemIconData");
}

void BundleResourcesManager::InitGameSceneAsset(const Bundle& battleBundle) {
  // BattleTable returns the first table of a type, so those of an earlier battle have to go first.
  battleTables_.clear();
  // A null entry is harmless, since the cast in BattleTable fails on it and the search goes on.
  for (const char* name : {"PawnVisualData", "PawnStatusIconData", "CardBackData", "BattleGameBGMData"})
    battleTables_.push_back(battleBundle.LoadData(name));
}

Routine BundleResourcesManager::InitStoryInGameAsset() { co_await NextFrame(); }

Sprite BundleResourcesManager::GetIconByItem(ItemType type, int id) const {
  if (!itemIconData) return nullptr;
  for (const ItemIconData::ItemIconMap& icon : ValueOr(itemIconData->itemIconDict, type)) {
    if (icon.id == id) return icon.sprite;
  }
  return nullptr;
}

}  // namespace gemward
