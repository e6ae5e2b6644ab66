/*
 * Answers match hooks by comparing the director's stage and step with a table the caller passes,
 * and forwards a match to the director. Without a director, each hook returns before dereferencing
 * `instance`.
 */
#include "game/match/tutorial/tutorial_director.h"

#include <algorithm>

namespace gemward::tutorial {

bool IsRunning() { return static_cast<bool>(TutorialDirector::instance); }

bool IsAt(std::initializer_list<StageSteps> table) {
  if (!IsRunning()) return false;
  const TutorialDirector& director = *TutorialDirector::instance;
  const Stage stage = director.GetTutorialType();
  const int step = director.GetCurrStepIndex();
  // Stage and step must match in the same entry; an empty table matches nothing.
  return std::ranges::any_of(table, [&](const StageSteps& entry) {
    return entry.stage == stage && std::ranges::find(entry.steps, step) != entry.steps.end();
  });
}

void FinishStepAt(std::initializer_list<StageSteps> table) {
  if (IsAt(table)) TutorialDirector::instance->FinishStep(TutorialDirector::instance->GetCurrStepIndex());
}

void HideOldStageHand() {
  if (IsRunning() && TutorialDirector::instance->GetTutorialType() == Stage::TutorialStage1_Old)
    TutorialDirector::instance->HideHand();
}

}  // namespace gemward::tutorial
