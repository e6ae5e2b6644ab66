/*
 * Runs the story map from loading to the start of a match. Start fetches the records, then loads
 * music, map and region data in turn, and hooks up the region points. From there the player goes
 * down through region, stage list, chapter panel and deck selection to LoadStory, and the back
 * button goes up again one layer at a time. The flags openRegion_, isViewingChapter_ and
 * isSelectingDeck_ say which layers are open, while isDoingAnim_ makes clicks and back wait for a
 * transition; a path that sets it must lead to a place that clears it.
 */
#include "game/menus/story/story_scene_mgr.h"

#include <algorithm>
#include <vector>

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/core/app.h"
#include "engine/motion/animator.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/champions/champ_data_manager.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/config/game_config_data.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/menus/story/chapter/story_chapter.h"
#include "game/menus/story/map/map_controller.h"
#include "game/menus/story/map/story_region_point.h"
#include "game/menus/story/map/story_scroll_view.h"
#include "game/menus/story/stamina/stamina_recover_dialogue.h"
#include "game/menus/story/story_manager.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/sound/sound_manager.h"
#include "game/ui/sound/ui_sound.h"

namespace gemward {
namespace {

constexpr char kAgeMap[] = "Age1";
constexpr float kMusicVolume = 0.45f;

PlayerProfile& Profile() { return GameSaveManager::instance->playerProfile; }

}  // namespace

REGISTER_TYPE(StorySceneMgr);

void StorySceneMgr::Describe(Binder& binder) {
  FIELDS(mapCanvas_, storyScrollView_, stageList_, storyChapter_, chapterPanel_, storyChapterAnim_,
         storyDialog_, storyDialogText_, storyMapTitleText_, staminaRecoverDialogueTemplate_, dialogueCanvas_,
         deckSelection_, bgmName_);
  METHOD(CloseDeckSelection);
  METHOD(PlayOnClick);
  METHOD(OnBackButtonClick);
  METHOD(BackToMainScene);
  METHOD(ShowRecoverStaminaPopup);
}

void StorySceneMgr::Awake() {
  instance = this;
  // The loading screen waits for this flag, so the end of loading and a failed fetch both have to
  // set it.
  SceneLoader::WaitForSceneAssets(this, [this] { return isSceneAssetReady_; });
  storyScrollView_->OnCellClicked.Add(
      this, [this](const std::string& id, const StoryStageData& list) { SelectChapter(id, list); });
}

// The records come first, so that every stage is judged by the latest of them.
void StorySceneMgr::Start() { FetchRecords(); }

// A login of this account on another device ends the visit to the map.
void StorySceneMgr::OnEnable() {
  GameSparksManager::OnMultiLoginDetected->Add(this, [] {
    ConfigDataManager::instance->ShowBackTitlePopup(ConfigDataManager::BackTitleReason::MultiLogin);
  });
}

// Undoes OnEnable by owner. Without it, enabling the scene again would add a second handler, and
// one login would be reported twice.
void StorySceneMgr::OnDisable() { GameSparksManager::OnMultiLoginDetected->RemoveOwner(this); }

void StorySceneMgr::FetchRecords() {
  // The reply may come after the player has left the scene, so both callbacks are bound to its
  // lifetime.
  StoryManager::instance->GetStoryRecord(
      WhileAlive(this, [this] { StartRoutine(LoadSceneAssets()); }),
      WhileAlive(this, [this](const std::string& message) { OnFetchFailed(message); }));
}

// Without its records the scene cannot show anything, so the player may try again or go back. The loading
// screen goes, so that the question can be seen.
void StorySceneMgr::OnFetchFailed(const std::string& message) {
  isSceneAssetReady_ = true;
  ConfigDataManager::instance->ShowOverlayYesNoPopup(message + "\n" + Translate("StoryMap/Record_Retry_Text"),
                                                     WhileAlive(this, [this] { FetchRecords(); }),
                                                     WhileAlive(this, [this] { BackToMainScene(); }));
}

Routine StorySceneMgr::LoadSceneAssets() {
  AssetBundleManager& bundles = *AssetBundleManager::instance;
  // Music that is already playing goes on without a restart, and its bundle isn't asked for.
  if (!SoundManager::instance->IsPlayingBGM(bgmName_)) {
    const auto music = bundles.LoadAssetFromBundle<Sound>(bgmName_, "audio_bgm");
    co_await music;
    if (const Sound bgm = music.asset()) SoundManager::instance->PlayBGM(bgm, kMusicVolume, false);
  }
  const auto map = bundles.LoadAssetFromBundle<Template>(kAgeMap, kStoryBundle);
  co_await map;
  if (const Template age = map.asset()) mapController_ = Instantiate<MapController>(age, mapCanvas_);
  const auto regions = bundles.LoadAssetFromBundle<StoryRegionData>(StoryRegionData::kFirstAge, kStoryBundle);
  co_await regions;
  allStoryData_ = regions.asset();
  // The regions need both the map's points and the stage data. If either failed to load, the
  // points get no click action, but the loading screen still goes.
  if (mapController_ && allStoryData_) SetUpRegions();
  storyMapTitleText_->SetTerm("StoryMap/" + std::string(kAgeMap) + "_Name");
  isSceneAssetReady_ = true;
}

void StorySceneMgr::SetUpRegions() {
  const StoryManager& story = *StoryManager::instance;
  for (const Ref<StoryRegionPoint>& region : mapController_->regionPoints) {
    const StoryStageData* stages = allStoryData_->StagesOf(region->regionName());
    // A region without a stage list is never marked new. The mark is worked out once, from the
    // records just fetched, and is not updated by later clicks.
    const bool isNew = stages && story.HasNewStage(*stages);
    region->Setup(WhileAlive(this,
                             [this, region] {
                               PlayUiSound("press");
                               // The click sounds in any case, but a region opens only from the
                               // whole map and at rest; otherwise two zooms could run at once.
                               if (!isDoingAnim_ && !openRegion_) StartRoutine(OpenRegion(region));
                             }),
                  isNew);
  }
}

void StorySceneMgr::ShowStoryText(const std::string& term) {
  storyDialog_->SetActive(true);
  storyDialogText_->SetTerm(term);
}

// The region is taken by value, because the coroutine still needs it after the zoom. The flag is
// set before the first wait, which shuts out a second click. The region counts as open, and back
// is listened for, only once the zoom has ended.
Routine StorySceneMgr::OpenRegion(Ref<StoryRegionPoint> region) {
  isDoingAnim_ = true;
  const std::string name = "StoryMap/" + mapController_->ageName + "_" + region->regionName();
  ShowStoryText(name + "_Story");
  storyMapTitleText_->SetTerm(name + "_Name");
  co_await mapController_->ZoomIn(region);
  openRegion_ = region;
  BackButtonManager::AddListenerToInstance(this);
  storyScrollView_->UpdateData(allStoryData_->StagesOf(region->regionName()));
  stageList_->SetActive(true);
  isDoingAnim_ = false;
}

Routine StorySceneMgr::CloseRegion() {
  isDoingAnim_ = true;
  stageList_->SetActive(false);
  storyDialog_->SetActive(false);
  storyMapTitleText_->SetTerm("StoryMap/" + mapController_->ageName + "_Name");
  // The member is emptied before the zoom, while the local copy still tells ZoomOut where to start
  // from. A new region can't be opened in between, because isDoingAnim_ holds until the end.
  const Ref<StoryRegionPoint> region = std::exchange(openRegion_, nullptr);
  co_await mapController_->ZoomOut(region);
  BackButtonManager::RemoveListenerToInstance(this);
  isDoingAnim_ = false;
}

void StorySceneMgr::SelectChapter(const std::string& id, const StoryStageData& list) {
  PlayUiSound("press");
  if (isDoingAnim_) return;
  const auto found = std::ranges::find(list.stagesData, id, &StageData::id);
  if (found == list.stagesData.end()) return;
  const StageData& stage = *found;
  // Guards the call of front() below, which needs at least one level.
  if (stage.levels.empty()) return LogWarning("[StorySceneMgr] No level data for {}", stage.id);
  const StageData::LevelData& first = stage.levels.front();
  // A tutorial skips the chapter panel and the deck selection and goes straight to its first
  // level.
  if (StageData::IsTutorial(stage.id)) return LoadStory(stage.id, first.level, first.stamina);
  isViewingChapter_ = true;
  chapterPanel_->SetActive(true);
  // Copied, so the callback that the panel keeps doesn't depend on a reference to the stage.
  const bool needSelectDeck = stage.needSelectDeck;
  storyChapter_->SetUp(
      [this, needSelectDeck](const std::string& id, int level, int stamina) {
        if (needSelectDeck) return OpenDeckSelection(id, level, stamina);
        LoadStory(id, level, stamina);
      },
      stage, list);
  ShowStoryText(stage.TermOf("Desc"));
  isDoingAnim_ = true;
  storyChapterAnim_->Play("ShowChapter");
}

// Finishes what OnBackButtonClick began with "HideChapter": input is let through again, and the
// dialog returns from the stage's description to the region's story.
void StorySceneMgr::OnChapterHide() {
  isDoingAnim_ = false;
  if (openRegion_)
    ShowStoryText("StoryMap/" + mapController_->ageName + "_" + openRegion_->regionName() + "_Story");
  isViewingChapter_ = false;
}

// The backend charges the stamina; here it is only compared, so that a level that cannot be paid for is not
// asked for.
void StorySceneMgr::LoadStory(const std::string& id, int level, int stamina) {
  // Stamina equal to the cost is enough: with 10 in hand a level for 10 goes on and one for 11 is
  // refused. A development build leaves the comparison out.
  if (!IsDevelopBuild() && Profile().GetPlayerCurrentStamina() < stamina) {
    PopupManager::instance->ShowNotice(Translate("StoryMap/Stamina_Not_Enough"), {},
                                       Translate("Story/Notice_Text"));
    return;
  }
  StoryManager& story = *StoryManager::instance;
  // Must come before the next call, which charges whatever the current story is.
  story.SetCurrentStory(id, level);
  // The listener goes only when the charge has succeeded, so after a refusal the back button still
  // works on the map.
  story.UpdatePlayerByStoryMode(
      WhileAlive(this, [this] { BackButtonManager::RemoveListenerToInstance(this); }));
}

void StorySceneMgr::ShowRecoverStaminaPopup() {
  // Checked before the dialogue is created, since OpenMenu would refuse to open and leave an
  // unused instance on the canvas.
  if (Profile().IsStaminaFull()) {
    PopupManager::instance->ShowNotice(Translate("Story/Story_FullStamina_Text"));
    return;
  }
  Instantiate<StaminaRecoverDialogue>(staminaRecoverDialogueTemplate_, dialogueCanvas_)->OpenMenu();
}

// The chosen level is kept in members until PlayOnClick, as the deck is picked in between. Closing
// the selection doesn't clear them; the next opening overwrites them.
void StorySceneMgr::OpenDeckSelection(const std::string& id, int level, int stamina) {
  currentStoryID_ = id;
  currentStoryLevel_ = level;
  currentStoryStamina_ = stamina;
  isSelectingDeck_ = true;
  deckSelection_->SetActive(true);
}

void StorySceneMgr::CloseDeckSelection() {
  isSelectingDeck_ = false;
  deckSelection_->SetActive(false);
}

void StorySceneMgr::SetSelectedDeckInfo(DeckInfoPtr deck) {
  selectedDeckInfo_ = std::move(deck);
  // Has to read the member, since the parameter has been moved from and is empty by now. The id
  // goes to the profile because StoryManager looks the deck up there when it starts the match. The
  // deck passed in must not be null.
  Profile().SetCurrentChoosingDeckID(selectedDeckInfo_->deckId);
}

void StorySceneMgr::PlayOnClick() {
  const auto refuse = [](const std::string& text) { PopupManager::instance->ShowNotice(text); };
  if (!selectedDeckInfo_) return refuse(Translate("MainScene/StartMatch_NoDeck_text"));
  using State = DeckInfo::DeckReadyState;
  // In a development build a chosen deck counts as ready without a check, but one must still have
  // been chosen.
  const State state = IsDevelopBuild() ? State::Ready : selectedDeckInfo_->IsDeckReadyToPlay();
  if (state == State::Ready) return LoadStory(currentStoryID_, currentStoryLevel_, currentStoryStamina_);
  refuse(selectedDeckInfo_->ReadyStateMessage(state));
}

void StorySceneMgr::OnBackButtonClick() {
  PlayUiSound("cornerBtn");
  if (isDoingAnim_) return;
  // The order of these checks is the order of the layers, topmost first. With deck selection open
  // over a chapter of an open region, the first press closes the selection, the second hides the
  // chapter, the third zooms out and the fourth leaves the map.
  if (isSelectingDeck_) return CloseDeckSelection();
  if (storyChapter_->GetIsChampionSkillPopUpOn()) return storyChapter_->ToggleChampSkillPopup(false);
  if (isViewingChapter_) {
    // The panel's hiding ends in OnChapterHide.
    isDoingAnim_ = true;
    storyChapterAnim_->Play("HideChapter");
    if (openRegion_)
      storyMapTitleText_->SetTerm("StoryMap/" + mapController_->ageName + "_" + openRegion_->regionName() +
                                  "_Name");
    return;
  }
  if (openRegion_) {
    StartRoutine(CloseRegion());
    return;
  }
  // The whole map has nothing more to close: back leaves it, as the home button does.
  SceneLoader::instance->LoadScene(kMainScene, {.loadingMode = LoadingMode::Short});
}

// Leaves at once from whatever layer is open, without waiting for a transition. It also serves as
// the "no" answer when the records could not be fetched.
void StorySceneMgr::BackToMainScene() {
  PlayUiSound("cornerBtn");
  SceneLoader::instance->LoadScene(kMainScene, {.loadingMode = LoadingMode::Short});
}

}  // namespace gemward
