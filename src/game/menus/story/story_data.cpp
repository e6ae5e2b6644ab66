#include "game/menus/story/story_data.h"

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"

namespace gemward {

REGISTER_TYPE(StoryStageData);
REGISTER_TYPE(StoryRegionData);

void StageData::LevelData::Describe(Binder& binder) {
  FIELDS(level, stamina, champID, winExp, firstRewards, winRewards, loseRewards, requiredStoriesIds);
}

void StageData::Describe(Binder& binder) {
  FIELDS(id, name, picture, enable, inPreparation, needSelectDeck, levels);
}

std::string StageData::Subtitle() const {
  return Localization::Get().Find(TermOf("InfoSubTitle")).value_or("");
}

void StoryStageData::Describe(Binder& binder) { FIELDS(stagesData); }

void StoryRegionData::Describe(Binder& binder) { FIELDS(storyRegionsData); }

const StoryStageData* StoryRegionData::StagesOf(const std::string& region) const {
  const auto lists = storyRegionsData.find(region);
  return lists == storyRegionsData.end() || lists->second.empty() ? nullptr : lists->second.front().get();
}

}  // namespace gemward
