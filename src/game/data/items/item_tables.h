#pragma once

#include <map>

#include "engine/assets/asset_types.h"
#include "game/data/items/item_type.h"

namespace gemward {

// The players' icons, keyed "icon_" and the icon's id.
class ProfileIconData : public DataAsset {
 public:
  void Describe(Binder& binder) override;

  // Empty for an unknown id.
  Sprite IconOf(int iconId) const;

  std::map<std::string, Sprite> profileIconDict;
};

// The emotes' pictures by key.
class EmoteListData : public DataAsset {
 public:
  void Describe(Binder& binder) override;

  std::map<std::string, Sprite> emoteDict;
};

// The icons of items, by type and id.
class ItemIconData : public DataAsset {
 public:
  struct ItemIconMap {
    void Describe(Binder& binder);

    int id = 0;
    Sprite sprite;
  };

  void Describe(Binder& binder) override;

  std::map<ItemType, std::vector<ItemIconMap>> itemIconDict;
};

}  // namespace gemward
