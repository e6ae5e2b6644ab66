#include "game/menus/tutorial/tutorial_step_manager.h"

#include "engine/assets/binder.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/online/backend/game_sparks_manager.h"

namespace gemward {

REGISTER_TYPE(TutorialStepManager);

void TutorialStepManager::LocalSaveTutorialState(int step) {
  GameSaveManager::instance->playerProfile.tutorialState = step;
}

void TutorialStepManager::SaveTutorialStateToGS(int step, Action callback) {
  const auto onReply = [this, step, callback](bool success, JsonView) {
    if (!success) {
      return ConfigDataManager::instance->ShowBackTitlePopup(ConfigDataManager::BackTitleReason::None);
    }
    LocalSaveTutorialState(step);
    if (callback) callback();
  };
  GameSparksManager::instance->UpdateReadTutorialState(step, {this, onReply});
}

}  // namespace gemward
