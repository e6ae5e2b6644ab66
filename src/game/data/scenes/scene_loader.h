#pragma once

#include <optional>

#include "base/json.h"
#include "engine/scene/component.h"

namespace gemward {

struct SceneLoad;

inline constexpr char kTitleScene[] = "TitleScene";
inline constexpr char kDownloadScene[] = "DownloadAssetBundleScene";
inline constexpr char kLoadingScene[] = "LoadingScene";
inline constexpr char kMainScene[] = "MainScene";
inline constexpr char kGameScene[] = "GameScene";
inline constexpr char kShopScene[] = "ShopScene";
inline constexpr char kStoryScene[] = "StoryScene";

enum class LoadingMode {
  Just,       // nothing is shown
  Charging,   // the loading screen, with bars that fill
  Breathing,  // the loading screen, with bars that pulse
  Short,      // a veil, perhaps with a text and a picture
};

// How a scene change looks, and what it hands to the next scene.
struct SceneChange {
  LoadingMode loadingMode = LoadingMode::Charging;
  JsonObject userPrefs;
  bool canBack = false;
  bool resetLoadedResource = true;
  std::string loadingText;  // translated
  bool showLoadingImage = false;
  JsonObject loadSceneData;
};

// Runs every change of scene.
class SceneLoader : public Component {
 public:
  static inline Instance<SceneLoader> instance;

  // For the Awake of a scene's manager: the loading screen stays until this is true or the owner is gone.
  static void WaitForSceneAssets(Ref<Object> owner, std::function<bool()> isReady);

  // Ignored while another change runs.
  void LoadScene(const std::string& sceneName, SceneChange change = {});
  // Stops the change that runs, and leaves on the screen whatever is there.
  void GiveUp();
  // Gives up any change that runs, releases all downloaded content and loads the title.
  void ReturnToTitle();

  bool isLoading() const { return isLoading_; }
  JsonView GetUserPrefs() const { return myUserPrefs_; }
  JsonView GetLoadSceneData() const { return loadSceneData_; }
  void ClearLoadSceneData() { loadSceneData_ = JsonObject(); }

  bool backToLastScene = false;
  std::string lastSceneName = kTitleScene;

  // Each is raised once after the next change, and then forgets its listeners.
  Event<> OnUnloadLoadingScene;
  Event<bool> OnMultiLoginCheckedOnLoad;

 private:
  using Load = std::shared_ptr<SceneLoad>;

  void Awake() override { instance.ClaimPersistent(this); }

  Routine JustLoadScene();
  Routine ChargingLoading();
  Routine BreathingLoading();
  Routine ShortLoading();

  Routine ShowLoadingScreen();
  Routine LeaveCurrentScene();
  // These two stop the change, behind a popup, when it cannot go on.
  Routine CheckBackToTitle();
  Routine ReadyResources();
  Load BeginLoad() const;
  Routine Activate(Load load);
  Routine WaitSceneAssetReady();
  Routine CloseLoadingScene();
  void CheckMultipleLogin();

  bool isLoading_ = false;
  std::string target_;
  SceneChange change_;
  RoutineHandle running_;
  // The listener that releases the downloaded content once the title has come in.
  std::optional<int> releaseOnTitle_;
  Json myUserPrefs_ = JsonObject();
  Json loadSceneData_ = JsonObject();
};

}  // namespace gemward
