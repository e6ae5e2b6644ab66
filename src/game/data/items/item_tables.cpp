/*
 * Lists the fields of three sprite tables for the asset binder, and finds a profile icon by
 * building its text key from the number.
 */
#include "game/data/items/item_tables.h"

#include "engine/assets/binder.h"
#include "game/data/util/lookup.h"

namespace gemward {

REGISTER_TYPE(ProfileIconData);
REGISTER_TYPE(EmoteListData);
REGISTER_TYPE(ItemIconData);

void ProfileIconData::Describe(Binder& binder) { FIELDS(profileIconDict); }

// Id 7 looks up "icon_7".
Sprite ProfileIconData::IconOf(int iconId) const {
  return ValueOr(profileIconDict, fmt::format("icon_{}", iconId));
}

void EmoteListData::Describe(Binder& binder) { FIELDS(emoteDict); }

void ItemIconData::ItemIconMap::Describe(Binder& binder) { FIELDS(id, sprite); }

void ItemIconData::Describe(Binder& binder) { FIELDS(itemIconDict); }

}  // namespace gemward
