/*
 * Finds the template name of a home character in a table filled by the binder, under keys built
 * from the character's id.
 */
#include "game/menus/main/main_character_data.h"

#include <fmt/format.h>

#include "engine/assets/binder.h"
#include "game/data/util/lookup.h"

namespace gemward {

REGISTER_TYPE(MainCharacterData);

void MainCharacterData::Describe(Binder& binder) { FIELDS(SpineDict); }

// Id 7 is looked up as "spine_7"; LoadSpine in the menu takes an empty result as no character to
// show.
std::string MainCharacterData::TemplateOf(int characterId) const {
  return ValueOr(SpineDict, fmt::format("spine_{}", characterId));
}

}  // namespace gemward
