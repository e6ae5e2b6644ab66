#pragma once

#include "engine/scene/component.h"
#include "game/data/decks/deck_info.h"
#include "game/menus/story/story_data.h"
#include "game/ui/popups/back_button_manager.h"

namespace gemward {

class Animator;
class MapController;
class StoryChapter;
class StoryRegionPoint;
class StoryScrollView;
class Text;

// The story's home: the map of the age, the stage list of the open region, the chapter panel of a stage and
// the stamina bar. It fetches the player's records before it judges any stage, and starts the chosen level.
class StorySceneMgr : public Component, public IBackButtonFunction {
 public:
  static inline Instance<StorySceneMgr> instance;

  void Describe(Binder& binder) override;

  void OnBackButtonClick() override;
  void BackToMainScene();
  // Opens the chapter panel of the list's stage with that id; a tutorial starts at once.
  void SelectChapter(const std::string& id, const StoryStageData& list);
  // At the end of the chapter panel's hiding.
  void OnChapterHide();
  // Checks the stamina, then has the level charged and started.
  void LoadStory(const std::string& id, int level, int stamina);
  void ShowRecoverStaminaPopup();

  // The deck choice of a stage that asks for one. The picker chooses through SetSelectedDeckInfo.
  void OpenDeckSelection(const std::string& id, int level, int stamina);
  void CloseDeckSelection();
  void SetSelectedDeckInfo(DeckInfoPtr deck);
  // Checks the chosen deck, then starts the level.
  void PlayOnClick();

  bool isSceneAssetReady() const { return isSceneAssetReady_; }
  // While it is set, the clicks on the map, the list and the chapter do nothing.
  void SetIsDoingAnim(bool isDoingAnim) { isDoingAnim_ = isDoingAnim; }

 private:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void FetchRecords();
  void OnFetchFailed(const std::string& message);
  Routine LoadSceneAssets();
  void SetUpRegions();
  Routine OpenRegion(Ref<StoryRegionPoint> region);
  Routine CloseRegion();
  void ShowStoryText(const std::string& term);

  Ref<Node> mapCanvas_;
  Ref<StoryScrollView> storyScrollView_;
  Ref<Node> stageList_;
  Ref<StoryChapter> storyChapter_;
  Ref<Node> chapterPanel_;
  Ref<Animator> storyChapterAnim_;
  Ref<Node> storyDialog_;
  Ref<Text> storyDialogText_;
  Ref<Text> storyMapTitleText_;
  Template staminaRecoverDialogueTemplate_;
  Ref<Node> dialogueCanvas_;
  Ref<Node> deckSelection_;
  std::string bgmName_;

  Ref<MapController> mapController_;
  std::shared_ptr<StoryRegionData> allStoryData_;
  Ref<StoryRegionPoint> openRegion_;
  bool isViewingChapter_ = false;
  bool isSelectingDeck_ = false;
  std::string currentStoryID_;
  int currentStoryLevel_ = 0;
  int currentStoryStamina_ = 0;
  DeckInfoPtr selectedDeckInfo_;
  bool isDoingAnim_ = false;
  bool isSceneAssetReady_ = false;
};

}  // namespace gemward
