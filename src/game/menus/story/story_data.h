#pragma once

#include <map>
#include <vector>

#include "engine/assets/asset_types.h"
#include "game/data/items/reward_data.h"

namespace gemward {

inline constexpr char kStoryBundle[] = "story_scene_asset";

// A chapter of the story. Its costs and rewards are shown from here, and decided by the backend.
struct StageData {
  // One difficulty.
  struct LevelData {
    void Describe(Binder& binder);

    int level = 1;
    int stamina = 0;
    std::string champID;  // the opponent's
    int winExp = 0;       // only the backend reads it
    std::vector<RewardData> firstRewards;
    std::vector<RewardData> winRewards;
    std::vector<RewardData> loseRewards;
    // A win of any one of these levels opens it. Without any it is open from the start.
    std::map<std::string, int> requiredStoriesIds;
  };

  // Whether the id names a tutorial match.
  static bool IsTutorial(std::string_view id) { return id.find("Tutorial") != std::string_view::npos; }

  void Describe(Binder& binder);

  // The term of one of its texts, such as "Title" or "Desc".
  std::string TermOf(std::string_view text) const { return "StoryMap/" + id + "_" + std::string(text); }
  // Translated. Empty for a stage that has none.
  std::string Subtitle() const;

  std::string id;
  std::string name;  // of a tutorial, below "Story/"
  // Its picture in its list's atlas is this, "_" and a language code.
  std::string storySpriteName;
  bool enable = false;  // counts only while it has no level
  bool inPreparation = false;
  bool needSelectDeck = true;
  std::vector<LevelData> levels;
};

// Pictures by name.
class StorySpriteAtlas : public DataAsset {
 public:
  void Describe(Binder& binder) override;

  // Empty when it has none of that name.
  Sprite GetSprite(const std::string& name) const;

  std::map<std::string, Sprite> sprites;
};

// The stages of one point of the map, in the order shown.
class StoryStageData : public DataAsset {
 public:
  static constexpr char kAtlasTerms[] = "StorySpriteAtlas/";

  // The stage's picture in the current language, else in English. Empty without a stage or an atlas, and
  // when the atlas has neither.
  static Sprite GetSprite(const StorySpriteAtlas* atlas, const StageData* stage);

  void Describe(Binder& binder) override;

  // The atlas of the stages' pictures. Its term may name another one for each language. Null when the term
  // names none.
  std::shared_ptr<const StorySpriteAtlas> FindSpriteAtlas() const;

  std::vector<StageData> stagesData;
  std::string storySpriteAtlasName;
};

// The stages of one age, by the name of their region.
class StoryRegionData : public DataAsset {
 public:
  static constexpr char kFirstAge[] = "Age1RegionsData";

  void Describe(Binder& binder) override;

  // The list that a region shows is its first. Null for a region without any.
  const StoryStageData* StagesOf(const std::string& region) const;

  std::map<std::string, std::vector<std::shared_ptr<StoryStageData>>> storyRegionsData;
};

}  // namespace gemward
