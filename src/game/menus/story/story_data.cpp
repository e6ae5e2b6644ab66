/*
 * Holds the lookups over the story's assets: from a region's name to its stages, from those to
 * their picture atlas, and from a stage to its picture and subtitle. A miss gives null or an empty
 * value, so callers have to check what they get.
 */
#include "game/menus/story/story_data.h"

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "game/data/common.h"
#include "game/data/util/lookup.h"

namespace gemward {

REGISTER_TYPE(StorySpriteAtlas);
REGISTER_TYPE(StoryStageData);
REGISTER_TYPE(StoryRegionData);

void StageData::LevelData::Describe(Binder& binder) {
  FIELDS(level, stamina, champID, winExp, firstRewards, winRewards, loseRewards, requiredStoriesIds);
}

void StageData::Describe(Binder& binder) {
  FIELDS(id, name, storySpriteName, enable, inPreparation, needSelectDeck, levels);
}

std::string StageData::Subtitle() const {
  // Find leaves a missing term recognizable, which becomes an empty text here.
  return Localization::Get().Find(TermOf("InfoSubTitle")).value_or("");
}

void StorySpriteAtlas::Describe(Binder& binder) { FIELDS(sprites); }

Sprite StorySpriteAtlas::GetSprite(const std::string& name) const { return ValueOr(sprites, name); }

Sprite StoryStageData::GetSprite(const StorySpriteAtlas* atlas, const StageData* stage) {
  if (!atlas || !stage) return nullptr;
  const std::string language(LanguageCode(Localization::Get().language()));
  // With "Forest" as the name and the codes "fr" and "en", "Forest_fr" is tried first and
  // "Forest_en" after it.
  if (Sprite sprite = atlas->GetSprite(stage->storySpriteName + "_" + language)) return sprite;
  return atlas->GetSprite(stage->storySpriteName + "_" + std::string(LanguageCode(Language::English)));
}

void StoryStageData::Describe(Binder& binder) { FIELDS(stagesData, storySpriteAtlasName); }

std::shared_ptr<const StorySpriteAtlas> StoryStageData::FindSpriteAtlas() const {
  return Common::GetTranslatedObject<StorySpriteAtlas>(kAtlasTerms + storySpriteAtlasName);
}

void StoryRegionData::Describe(Binder& binder) { FIELDS(storyRegionsData); }

const StoryStageData* StoryRegionData::StagesOf(const std::string& region) const {
  const auto lists = storyRegionsData.find(region);
  // The emptiness check must come before front(), which is undefined on an empty vector. The
  // pointer returned is borrowed from this asset and must not outlive it.
  return lists == storyRegionsData.end() || lists->second.empty() ? nullptr : lists->second.front().get();
}

}  // namespace gemward
