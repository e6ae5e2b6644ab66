/*
 * Binds the list of modes and their sprite names to asset data, and looks up sprites by name in
 * the atlas.
 */
#include "game/menus/main/modes_data.h"

#include "engine/assets/binder.h"
#include "game/data/util/lookup.h"

namespace gemward {

REGISTER_TYPE(ModesData);

void ModeData::Describe(Binder& binder) { FIELDS(id, name, modeSpriteName, enable); }

void ModesData::Describe(Binder& binder) {
  FIELDS(modesData, modeSpriteAtlas, btnOnSpriteName, disableSpriteName);
}

Sprite ModesData::AtlasSprite(const std::string& name) const { return ValueOr(modeSpriteAtlas, name); }

}  // namespace gemward
