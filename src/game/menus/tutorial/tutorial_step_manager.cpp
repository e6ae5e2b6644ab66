/*
 * Drives the first-run tutorial from one number in the player's profile. DispatchOnMainMenu turns
 * it into a popup, a menu step or the daily checks, and a popup's OK either starts a match or
 * saves the next state and then runs what follows. SaveTutorialStateToGS asks the backend first,
 * and only its success changes the profile and runs the callback. While an overlay shows, the
 * shared back button flag is set; isBlockingBack_ remembers that this manager set it, so that a
 * save or Update can lift it.
 */
#include "game/menus/tutorial/tutorial_step_manager.h"

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/widgets/hole_overlay.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/story/story_manager.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/ui/popups/back_button_manager.h"
#include "game/ui/popups/confirm_popup_menu.h"
#include "game/ui/popups/popup_manager.h"

namespace gemward {
namespace {

constexpr int kNewPlayer = 0;
constexpr int kFirstMatchDone = 1;
constexpr int kGiftBoxToOpen = 3;
constexpr int kShopToOpen = 5;
constexpr int kSecondMatchPending = 8;
constexpr int kSecondMatchDone = 9;

void Run(const Action& action) {
  if (action) action();
}

}  // namespace

REGISTER_TYPE(TutorialStepData);
REGISTER_TYPE(TutorialStepManager);

void TutorialStepData::Describe(Binder& binder) { FIELDS(tutorialOverlayData); }

void TutorialStepManager::Describe(Binder& binder) { FIELDS(tutorialStepData_); }

void TutorialStepManager::ShowTutorialOverlay(int step, Ref<Node> parent, Ref<Node> fitTarget) {
  const auto overlay = tutorialStepData_->tutorialOverlayData.find(step);
  if (overlay == tutorialStepData_->tutorialOverlayData.end() || lastOverlayObj_) return;
  *BackButtonManager::isBlocked = true;
  isBlockingBack_ = true;
  lastOverlayObj_ = Instantiate(overlay->second, std::move(parent));
  // Both the hole and its target are optional: without either, the overlay shows as its template
  // has it.
  if (const Ref<Node> unmask = lastOverlayObj_->Find("Unmask"); unmask && fitTarget) {
    unmask->Get<HoleOverlay>()->target = std::move(fitTarget);
  }
}

void TutorialStepManager::RemovePreviousOverlay(int step) {
  // Looks at the number just below the new state, not at the state being left: saving 4 removes an
  // overlay only if the data has one for 3.
  if (!tutorialStepData_->tutorialOverlayData.contains(step - 1) || !lastOverlayObj_) return;
  // The reference is emptied at once, so ShowTutorialOverlay can put up the next overlay straight
  // after the save.
  std::exchange(lastOverlayObj_, nullptr)->Destroy();
  *BackButtonManager::isBlocked = false;
  isBlockingBack_ = false;
}

void TutorialStepManager::Update() {
  if (!isBlockingBack_ || lastOverlayObj_) return;
  *BackButtonManager::isBlocked = false;
  isBlockingBack_ = false;
}

void TutorialStepManager::StartTutorialMatch(const std::string& storyId) {
  StoryManager& story = *StoryManager::instance;
  story.SetCurrentStory(storyId, 1);
  story.UpdatePlayerByStoryMode();
}

void TutorialStepManager::DispatchOnMainMenu(MenuSteps steps) {
  // A popup that the back key answers as its button does, and that cannot be closed otherwise.
  const auto tell = [&steps](std::string_view term, Action onOk) {
    const auto popup = PopupManager::instance->CreateConfirmPopup(steps.dialogueCanvas, Translate(term));
    popup->backBtnIsConfirm = true;
    popup->SetOKButtonAction([popup, onOk] {
      popup->CloseMenu();
      onOk();
    });
    popup->OpenMenu();
  };
  const auto save = [this](int state, Action then) {
    return WhileAlive(this, [this, state, then] { SaveTutorialStateToGS(state, then); });
  };
  // The numbers without a case, such as 2 or 4, fall to the default and run the daily checks, as
  // the finished state does.
  switch (GameSaveManager::instance->playerProfile.tutorialState) {
    case kNewPlayer: return tell("MainScene/TutorialEnter_text", [] { StartTutorialMatch("Tutorial1"); });
    case kFirstMatchDone:
      // The gift box step runs only after the state is saved, so a return to the menu finds state
      // 3 and shows the step without the popup.
      return tell("MainScene/TutorialState1_text", save(kGiftBoxToOpen, steps.showGiftBoxStep));
    case kGiftBoxToOpen: return Run(steps.showGiftBoxStep);
    case kShopToOpen: return Run(steps.showShopStep);
    case kSecondMatchPending:
      return tell("MainScene/TutorialEnter2_text", [] { StartTutorialMatch("Tutorial2"); });
    case kSecondMatchDone:
      return tell("MainScene/TutorialState3_text", save(kFinished, steps.runDailyChecks));
    default: return Run(steps.runDailyChecks);
  }
}

void TutorialStepManager::LocalSaveTutorialState(int step) {
  RemovePreviousOverlay(step);
  GameSaveManager::instance->playerProfile.tutorialState = step;
}

void TutorialStepManager::SaveTutorialStateToGS(int step, Action callback) {
  const auto onReply = [this, step, callback](bool success, JsonView) {
    if (!success) {
      return ConfigDataManager::instance->ShowBackTitlePopup(ConfigDataManager::BackTitleReason::None);
    }
    // The old overlay has to go before the callback runs, since the callback may show the next one
    // and a second overlay is ignored while one is up.
    LocalSaveTutorialState(step);
    if (callback) callback();
  };
  GameSparksManager::instance->UpdateReadTutorialState(step, {this, onReply});
}

}  // namespace gemward
