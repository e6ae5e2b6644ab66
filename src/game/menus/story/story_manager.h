#pragma once

#include "base/json.h"
#include "engine/scene/component.h"
#include "game/menus/story/story_data.h"

namespace gemward {

class StoryGameLoader;
class YesNoPopupMenu;

// Holds the player's progress in the story and the level that is being played. It starts story and tutorial
// matches, and offers to resume a level whose match was cut off.
class StoryManager : public Component {
 public:
  static constexpr int kNoLevel = -1;
  static inline Instance<StoryManager> instance;

  // Exactly one of the two is called, with the reason for a failure.
  void GetStoryRecord(Action onDone = {}, std::function<void(const std::string& message)> onFailed = {});

  // Has the backend charge the current level, and then starts its match.
  void UpdatePlayerByStoryMode(Action onStarted = {});
  // These two load the current level's match without a charge.
  void StartStoryMode();
  void StartTutorialMode();
  void SetCurrentStory(std::string id, int level);
  void ClearCurrentStory() { SetCurrentStory({}, kNoLevel); }
  // From now on there is nothing to resume.
  static void ForgetRecoverStory();

  bool IsPlayedStory(const std::string& id, int level) const { return RecordOf(id, level).playCount > 0; }
  bool IsWonStory(const std::string& id, int level) const { return RecordOf(id, level).winCount > 0; }
  bool IsWonOneLevelStory(const std::string& id) const;
  // One played level of those that are open is enough.
  bool IsPlayedEveryPlayableLevelStory(const std::string& id,
                                       const std::vector<StageData::LevelData>& levels) const;
  bool IsOpen(const StageData::LevelData& level) const;
  bool IsOpen(const StageData& stage) const;
  bool IsNew(const StageData& stage) const;
  bool HasNewStage(const StoryStageData& list) const;
  bool HasNewStage(const StoryRegionData& age) const;
  // By the battle configuration's "disableStoryList".
  static bool IsUnderMaintenance(const std::string& id);

  // Forgets the player.
  void Reset();

  std::string currentStoryID;
  int currentStoryLevel = kNoLevel;

 private:
  struct LevelRecord {
    int winCount = 0;
    int playCount = 0;
  };
  using StoryRecord = std::map<int, LevelRecord>;

  void Awake() override;

  LevelRecord RecordOf(const std::string& id, int level) const;
  void ReadRecords(JsonView stories);
  void OfferResume(JsonView currentStory);
  void OnLevelCharged(JsonView reply);

  Ref<StoryGameLoader> storyGameLoader_;
  std::map<std::string, StoryRecord> storyRecordDict_;
  Ref<YesNoPopupMenu> resumeOffer_;
};

}  // namespace gemward
