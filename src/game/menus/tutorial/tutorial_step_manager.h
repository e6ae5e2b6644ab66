#pragma once

#include <map>

#include "engine/assets/asset_types.h"
#include "engine/scene/component.h"

namespace gemward {

// The overlay that the menus show in each tutorial state: a dark layer with a hole, whose child "Unmask" is
// fitted to the one control that the player is to press.
class TutorialStepData : public DataAsset {
 public:
  void Describe(Binder& binder) override;

  std::map<int, Template> tutorialOverlayData;
};

// Keeps the player's place in the first-run tutorial, which is one number of the profile, and saves it: to
// the backend, or for the few states between two saved ones, only on the device. The main menu asks it what
// to do first when it has loaded.
class TutorialStepManager : public Component {
 public:
  static constexpr int kFinished = 10;
  static inline Instance<TutorialStepManager> instance;

  // What the main menu does in each state. Unset actions do nothing.
  struct MenuSteps {
    // Parent of the popups.
    Ref<Node> dialogueCanvas;
    Action runDailyChecks;
    // The overlays that lead the player to the gift box and to the shop.
    Action showGiftBoxStep;
    Action showShopStep;
  };

  // Once the main menu has loaded: the tutorial's next step for the present state, or else the daily checks.
  void DispatchOnMainMenu(MenuSteps steps);
  // The tutorial matches, "Tutorial1" or "Tutorial2", are charged and started like a story level. The main
  // menu's tutorial cell calls this too.
  static void StartTutorialMatch(const std::string& storyId);

  void Describe(Binder& binder) override;

  // Ignored when the state has no overlay or one is shown already. It blocks the back key while it shows.
  void ShowTutorialOverlay(int step, Ref<Node> parent, Ref<Node> fitTarget);
  bool isShowingOverlay() const { return static_cast<bool>(lastOverlayObj_); }

  // Both saves take away the overlay of the state before, when it shows.
  void LocalSaveTutorialState(int step);
  // A refusal takes the player back to the title, and the state stays as it was.
  void SaveTutorialStateToGS(int step, Action callback = {});

 private:
  void Awake() override { instance.ClaimPersistent(this); }
  // Gives the back key back once the overlay that blocked it has gone, by a save or with its screen.
  void Update() override;
  void RemovePreviousOverlay(int step);

  std::shared_ptr<TutorialStepData> tutorialStepData_;
  // Counts as none once it has gone with its scene.
  Ref<Node> lastOverlayObj_;
  bool isBlockingBack_ = false;
};

}  // namespace gemward
