/*
 * Lists a champion's fields for the binder; only the asset ChampionsData is registered, with the
 * champions as elements of its list.
 */
#include "game/data/champions/champion_data.h"

#include "engine/assets/binder.h"

namespace gemward {

REGISTER_TYPE(ChampionsData);

void ChampionData::Describe(Binder& binder) {
  FIELDS(expansionNo, id, name, mainNature, natureCanUse, noOfNature, champSkillDesc, manaBaseCost);
  FIELDS(portrait, deckThumbnail, selectionThumbnail, deckSelectionThumbnail, battleThumbnail, skillThumbnail,
         skillPreviewThumbnail);
  // Bound as optional, unlike the names in the next list, where deckStructureObj has no
  // counterpart.
  OPTIONAL_FIELDS(championSkillObj, battleCharacterObj, cutinObj, deckStructureObj);
  FIELDS(championSkillObjName, battleCharacterObjName, cutinObjName, cutInSfxName);
}

void ChampionsData::Describe(Binder& binder) { FIELDS(championsData); }

}  // namespace gemward
