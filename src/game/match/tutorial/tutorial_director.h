#pragma once

#include <initializer_list>

#include "engine/core/per_app.h"
#include "engine/scene/component.h"

namespace gemward {

// The director of a tutorial battle, as the match sees it. The director sets `instance` while its battle
// runs; without one there is no tutorial and every hook does nothing.
//
// A hook reports that the step a tutorial waits for has been taken, once that has taken effect:
//
//   tutorial::FinishStepAt({{Stage::TutorialStage1, {7, 11}}, {Stage::TutorialStage2, {7}}});
class TutorialDirector : public Component {
 public:
  // The kinds of stage script.
  enum class Stage { TutorialStage1_Old, TutorialStage1, TutorialStage2 };

  static inline Instance<TutorialDirector> instance;

  // At the start of its match, once both decks are set up.
  virtual void Init() = 0;
  virtual Stage GetTutorialType() const = 0;
  virtual int GetCurrStepIndex() const = 0;
  virtual void FinishStep(int stepId) = 0;
  // The slot of the local row into which the player's next minion must go; -1 for any.
  virtual int forceSummonPawnIndex() const { return -1; }
  // Hides the pointing hand, if it shows.
  virtual void HideHand() {}
};

namespace tutorial {

using Stage = TutorialDirector::Stage;

struct StageSteps {
  Stage stage;
  std::initializer_list<int> steps;
};

bool IsRunning();
// Whether the running tutorial is at one of the steps given for its stage.
bool IsAt(std::initializer_list<StageSteps> table);
// Finishes the current step if the tutorial is at one of the steps given for its stage.
void FinishStepAt(std::initializer_list<StageSteps> table);
// Hides the pointing hand of the superseded first stage.
void HideOldStageHand();

}  // namespace tutorial
}  // namespace gemward
