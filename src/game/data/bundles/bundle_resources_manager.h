#pragma once

#include "engine/assets/bundle.h"
#include "engine/core/routine.h"
#include "game/data/bundles/battle_theme_data.h"
#include "game/data/items/item_tables.h"

namespace gemward {

// Holds the shared tables that are read from bundles: those of items for good, those of the battle while one
// is loaded. A table that its bundle lacks is empty.
class BundleResourcesManager : public Component {
 public:
  static inline Instance<BundleResourcesManager> instance;

  void InitItemsAsset(const Bundle& itemBundle);
  void InitGameSceneAsset(const Bundle& battleBundle);
  // A story or tutorial battle waits for this before its scene is ready. Such a battle has no tables of its
  // own to load, so it takes one frame.
  Routine InitStoryInGameAsset();
  // Drops the battle's tables.
  void ReleaseResource() { battleTables_.clear(); }

  // PawnVisualData, PawnStatusIconData, CardBackData or BattleGameBGMData.
  template <class T>
  std::shared_ptr<T> BattleTable() const {
    for (const auto& table : battleTables_) {
      if (auto found = std::dynamic_pointer_cast<T>(table)) return found;
    }
    return nullptr;
  }
  // Empty when the item is not listed.
  Sprite GetIconByItem(ItemType type, int id) const;

  std::shared_ptr<BattleThemeData> battleThemeData;
  std::shared_ptr<EmoteListData> emoteListData;
  std::shared_ptr<ProfileIconData> profileIconData;
  std::shared_ptr<ItemIconData> itemIconData;

 private:
  void Awake() override { instance.ClaimPersistent(this); }

  std::vector<std::shared_ptr<DataAsset>> battleTables_;
};

}  // namespace gemward
