/*
 * Carries out a scene change as one routine, picked by the loading mode. LoadScene records the
 * target and the data to hand over, then the routine leaves the old scene, readies the resources
 * of the new one, loads it and lifts the cover. isLoading_ stays set throughout and turns further
 * requests away. A check that fails calls GiveUp from inside the routine, which then ends at its
 * next wait, so each such check is followed by one.
 */
#include "game/data/scenes/scene_loader.h"

#include <string>
#include <utility>

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/core/clock.h"
#include "engine/scene/scenes.h"
#include "engine/widgets/canvas_group.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/common.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/scenes/loading_scene_mgr.h"

namespace gemward {

namespace {

using BackTitleReason = ConfigDataManager::BackTitleReason;

// The bars take this long to charge, however fast the scene loads.
constexpr float kChargeSeconds = 1;
constexpr float kPauseSeconds = 0.5f;

struct ReadyTest {
  Ref<Object> owner;
  std::function<bool()> isReady;
};
const PerApp<ReadyTest> readyTest;

// Needs the loading scene to be loaded, so the routines that show it await that load before they
// first call this.
LoadingSceneMgr& Loading() { return *LoadingSceneMgr::instance; }

// Before these the player has no content that could be out of date, and no session to lose.
bool IsStartUpScene(std::string_view name) { return name == kTitleScene || name == kDownloadScene; }

}  // namespace

REGISTER_TYPE(SceneLoader);

// There is one test for the whole app, and a new one replaces the last.
void SceneLoader::WaitForSceneAssets(Ref<Object> owner, std::function<bool()> isReady) {
  *readyTest = {std::move(owner), std::move(isReady)};
}

void SceneLoader::LoadScene(const std::string& sceneName, SceneChange change) {
  LogDebug("[SceneLoader] LoadScene {} {} {}", Scenes::Get().activeName(), sceneName, isLoading_);
  if (std::exchange(isLoading_, true)) return;
  // The name may be lastSceneName itself, as when a scene goes back to the one it came from.
  target_ = sceneName;
  lastSceneName = Scenes::Get().activeName();
  // canBack and the two JSON objects are taken before the rest of the change is moved into
  // change_, which keeps the mode, the texts and the flags for the routine.
  backToLastScene = change.canBack;
  myUserPrefs_ = std::move(change.userPrefs);
  loadSceneData_ = std::move(change.loadSceneData);
  change_ = std::move(change);

  // Indexed by the value of LoadingMode, so the order here must match the enum.
  constexpr Routine (SceneLoader::*kModes[])() = {&SceneLoader::JustLoadScene, &SceneLoader::ChargingLoading,
                                                  &SceneLoader::BreathingLoading, &SceneLoader::ShortLoading};
  running_ = StartRoutine((this->*kModes[static_cast<int>(change_.loadingMode)])());
}

// Undoes what a routine may leave behind when it is cut short: the set isLoading_, the clock that
// JustLoadScene stops, and the held input. target_ stays, and ReadyResources still reads it after
// this.
void SceneLoader::GiveUp() {
  running_.Stop();
  isLoading_ = false;
  Clock::Get().timeScale = 1;
  Common::ReleaseInput();
}

// GiveUp comes first, since LoadScene would ignore the title while another change runs. A second
// call before the title arrives finds releaseOnTitle_ set and adds no second listener.
void SceneLoader::ReturnToTitle() {
  GiveUp();
  // The scene that is left runs to the end of the frame, and may still draw a card or show one: its content
  // goes when the title replaces it, before the title starts.
  if (!releaseOnTitle_) {
    releaseOnTitle_ = Scenes::Get().onLoaded.Add(this, [this](const std::string& name) {
      if (name != kTitleScene) return;
      Scenes::Get().onLoaded.Remove(*std::exchange(releaseOnTitle_, std::nullopt));
      AssetBundleManager::instance->ReleaseResources();
    });
  }
  // With resetLoadedResource off, ReadyResources returns at once, and the release is left to the
  // listener above.
  LoadScene(kTitleScene, {.loadingMode = LoadingMode::Just, .resetLoadedResource = false});
}

Routine SceneLoader::JustLoadScene() {
  co_await CheckBackToTitle();
  // The old scene stays on the screen in this mode, so its clock stands still while the resources
  // come. If they fail, GiveUp sets the clock going again.
  const float timeScale = std::exchange(Clock::Get().timeScale, 0);
  co_await ReadyResources();
  Clock::Get().timeScale = timeScale;
  Scenes::Get().Load(target_);
  Common::ReleaseInput();
  isLoading_ = false;
  CheckMultipleLogin();
}

Routine SceneLoader::ChargingLoading() {
  co_await ShowLoadingScreen();
  co_await Loading().FadeIn(*Loading().fadeImage);
  co_await ReadyResources();
  // The load starts here but may not activate yet, so the new scene cannot appear before the bars
  // are full.
  const Load load = BeginLoad();
  co_await Tween::Run(Loading(), kChargeSeconds, [](float progress) {
    Loading().SetProgress(progress);
  }).Ease(Ease::Linear);
  co_await Activate(load);
  // The veil has been opaque since ShowLoadingScreen faded it out, merely inactive. Once this
  // cover is opaque too, the two can be swapped unseen, and CloseLoadingScene lifts the veil from
  // the new scene.
  co_await Loading().FadeOut(*Loading().fadeImage);
  Loading().ShowLoadingScreen(false);
  co_await CloseLoadingScene();
}

Routine SceneLoader::BreathingLoading() {
  co_await ShowLoadingScreen();
  co_await ReadyResources();
  Loading().StartBreathing();
  co_await Loading().FadeIn(*Loading().fadeImage);
  const Load load = BeginLoad();
  // A load that may not activate stops short of completion, so awaiting it here would never end.
  // The wait is for the ready mark instead.
  co_await Until([load] { return load->progress >= SceneLoad::kReadyProgress; });
  Loading().SetProgress(1);
  co_await Seconds(kPauseSeconds);
  co_await Loading().FadeOut(*Loading().fadeImage);
  Loading().ShowLoadingScreen(false);
  // Unlike in ChargingLoading, the veil is already back when the scene activates, so the wait for
  // its assets passes behind the veil and not behind the bars.
  co_await Activate(load);
  co_await CloseLoadingScene();
}

Routine SceneLoader::ShortLoading() {
  co_await Scenes::Get().Load(kLoadingScene, SceneMode::Additive);
  Loading().SetLoadingText(change_.loadingText);
  // The picture may be slow to come, and the veil does not wait for it.
  if (change_.showLoadingImage) Loading().StartRoutine(Loading().LoadLoadingScreenImage());
  co_await Loading().FadeOut(*Loading().inOutFadeImage);
  co_await LeaveCurrentScene();
  co_await ReadyResources();
  co_await Activate(BeginLoad());
  co_await Seconds(kPauseSeconds);
  co_await CloseLoadingScene();
}

Routine SceneLoader::ShowLoadingScreen() {
  co_await Scenes::Get().Load(kLoadingScene, SceneMode::Additive);
  Loading().StartRoutine(Loading().LoadAsset());
  co_await Loading().FadeOut(*Loading().inOutFadeImage);
  Loading().ShowLoadingScreen(true);
  co_await LeaveCurrentScene();
}

// Call it once a cover is opaque, as the old scene goes at once. The loading scene must be loaded
// by then, so that one scene remains.
Routine SceneLoader::LeaveCurrentScene() {
  Scenes::Get().Unload(lastSceneName);
  co_await NextFrame();
  Common::ReleaseInput();
  co_await CheckBackToTitle();
}

Routine SceneLoader::CheckBackToTitle() {
  // No check is made on the way out of the start-up scenes, nor on the way to the title or into a
  // match.
  if (IsStartUpScene(lastSceneName) || lastSceneName == kLoadingScene) co_return;
  if (target_ == kTitleScene || target_ == kGameScene) co_return;
  co_await ConfigDataManager::instance->CheckNeedToBackTitle([this](bool isNeeded, BackTitleReason reason) {
    if (!isNeeded) return;
    // Giving up before the popup opens clears isLoading_, so the popup can lead to a change of
    // scene.
    GiveUp();
    ConfigDataManager::instance->ShowBackTitlePopup(reason);
  });
  // This is where a change that has been given up stops.
  co_await NextFrame();
}

Routine SceneLoader::ReadyResources() {
  if (!change_.resetLoadedResource) co_return;
  AssetBundleManager::instance->UnloadLoadedResource();
  co_await AssetBundleManager::instance->ReadySceneResource(target_, [this](const std::string& error) {
    if (error.empty()) return;
    GiveUp();
    // JustLoadScene brings in no loading scene, so the popup may have to come from the
    // configuration manager.
    if (!LoadingSceneMgr::instance)
      return ConfigDataManager::instance->ShowBackTitlePopup(BackTitleReason::None);
    Loading().SetLoadFailPopup(target_ == kGameScene);
  });
  // As above.
  co_await NextFrame();
}

SceneLoader::Load SceneLoader::BeginLoad() const {
  Load load = Scenes::Get().Load(target_, SceneMode::Additive);
  load->allowActivation = false;
  return load;
}

Routine SceneLoader::Activate(Load load) {
  load->allowActivation = true;
  co_await load;
  co_await WaitSceneAssetReady();
}

// The test is looked up anew at each poll. One left by an earlier scene holds nothing up once its
// owner is gone, and without an owner the wait ends.
Routine SceneLoader::WaitSceneAssetReady() {
  co_await NextFrame();
  co_await Until([] { return !readyTest->owner || readyTest->isReady(); });
}

Routine SceneLoader::CloseLoadingScene() {
  co_await Loading().FadeIn(*Loading().inOutFadeImage);
  Scenes::Get().Unload(kLoadingScene);
  co_await NextFrame();
  isLoading_ = false;
  CheckMultipleLogin();
  // The event is emptied before it is raised, so a listener added during the call waits for the
  // next change. isLoading_ is already clear, so a listener may start that change itself.
  std::exchange(OnUnloadLoadingScene, {})();
}

void SceneLoader::CheckMultipleLogin() {
  if (IsStartUpScene(target_)) return;
  // The target is compared now because another change may have replaced it by the time the answer
  // comes. A match is not interrupted by the popup, but the listeners still get the result.
  ConfigDataManager::instance->CheckHaveMultipleLogin(
      [this, isBattle = target_ == kGameScene](bool isMultiple) {
        if (isMultiple && !isBattle)
          ConfigDataManager::instance->ShowBackTitlePopup(BackTitleReason::MultiLogin);
        std::exchange(OnMultiLoginCheckedOnLoad, {})(isMultiple);
      });
}

}  // namespace gemward
