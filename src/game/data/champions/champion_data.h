#pragma once

#include "engine/assets/asset_types.h"
#include "game/data/cards/card_data.h"

namespace gemward {

// The definition of a champion: the hero that a deck is built around.
struct ChampionData {
  void Describe(Binder& binder);

  // The term of one of its texts, such as "Name", "ShortName" or "Skill".
  std::string TermOf(std::string_view text) const { return "Hero/" + id + "_" + std::string(text); }

  int expansionNo = 0;
  std::string id;
  std::string name;
  std::vector<CardData::Nature> mainNature;    // what its decks must hold
  std::vector<CardData::Nature> natureCanUse;  // what they may hold
  int noOfNature = 0;                          // how many natures at most

  Sprite portrait;
  Sprite deckThumbnail;
  Sprite selectionThumbnail;
  Sprite deckSelectionThumbnail;
  Sprite battleThumbnail;
  Sprite skillThumbnail;
  Sprite skillPreviewThumbnail;

  std::string champSkillDesc;
  int manaBaseCost = 0;

  Template championSkillObj;
  Template battleCharacterObj;
  Template cutinObj;
  Template deckStructureObj;
  // What to load from the bundle "champions" where the template above is empty.
  std::string championSkillObjName;
  std::string battleCharacterObjName;
  std::string cutinObjName;
  std::string cutInSfxName;
};

using ChampionDataPtr = std::shared_ptr<const ChampionData>;

// A list of champions as a data asset.
class ChampionsData : public DataAsset {
 public:
  void Describe(Binder& binder) override;

  std::vector<ChampionData> championsData;
};

}  // namespace gemward
