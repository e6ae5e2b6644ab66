#pragma once

#include "engine/scene/component.h"
#include "game/match/side.h"
#include "game/match/tutorial/tutor_hand_controller.h"
#include "game/match/tutorial/tutorial_room_data.h"

namespace gemward {

class Card;
class Creature;
class Pawn;
class TutorialFocusBoxController;

// Leads a tutorial match step by step. The room's script says what each step opens and what ends it; the
// director opens the step, points at what is to be done, plays the computer's scripted moves, sees the step
// end, and then shows the step's popup and dialogue before it opens the next. Between steps the player can do
// nothing, and within one only what the step opens, to the one card or pawn that it names.
class TutorialGameManager : public Component {
 public:
  using Step = TutorialStep;

  static inline Instance<TutorialGameManager> instance;

  // The battle scene calls these: at game start, once both champions are set up, and just before they are
  // shown.
  void Init();
  void OnInitedBothChamp();
  void OnBeforeChampIntro();
  // In place of the result page: saves the state that the win earns, and leaves.
  void OnResultEffectPlayed();

  std::string_view GetTutorialType() const { return tutorialRoomData->kindName(); }
  int GetCurrStepIndex() const { return currStep_; }
  // Absent past the last.
  const Step* currentStep() const;
  // The step waits for the player or the computer to do what it asks.
  bool isStepOpen() const { return isOpen_; }

  // Takes a step that has ended on to its popup, its dialogue and the next step. Another number is ignored.
  void FinishStep(int stepId);
  void NextStep(int stepId);
  bool ShouldShowPopup(int stepID) const;
  void ShowPopup(int stepID);
  bool ShouldShowDialogue(int stepID) const { return tutorialRoomData->dictDialogueData.contains(stepID); }
  void ShowDialoguePanel(int stepId);
  // A delay of 0 or less runs the action at once.
  void DelayFunction(float delay, Action action);
  void OnClosePopupMenu();
  void OnDialogueClose();
  // Leaves the match. The first time through, it counts as won.
  void Skip();

  // What the local player may take hold of. Outside a tutorial, all of it.
  static bool PermitsDrag(const Card& card);
  static bool PermitsAttacker(const Pawn& pawn);
  static bool PermitsTarget(const Creature& target);
  // In a choice of targets: the one that the step points at, once it points at one.
  static bool PermitsChoice(const Node& target);
  // Whether a card let go over the vortex may be played rather than turned into a gem. In a tutorial the
  // vortex only takes gems, and only in a step that asks for one.
  static bool PermitsPlayOverManaZone() { return !instance; }
  // Where the player's next minion must go, or -1 for anywhere.
  static int ForcedSummonSlot();

  Ref<TutorHandController> handController() const { return hand_; }

  std::shared_ptr<TutorialRoomData> tutorialRoomData;
  int forceSummonPawnIndex = -1;
  // Raised for every finished step.
  Event<> onStepFinished;

 private:
  void Awake() override { instance = this; }
  void OnDestroy() override;
  void Update() override;

  const Step& StepAt(int index) const;
  void Lock();
  void OpenNextStep();
  void SetFlags(unsigned opens);
  bool HasStepEnded(const Step& step) const;
  void BeginHandAnimation(int step);
  Routine HandAnimation(int step);
  Routine ManaGesture(int step, Ref<Card> card);
  Routine SummonGesture(int step, Ref<Card> card);
  Routine EvolveGesture(int step, Ref<Card> card);
  Routine ActiveGesture(int step, Ref<Pawn> pawn);
  Routine SwapGesture(int step);
  Routine Regesture(TutorHandController::FingerAnimType type, Vec3 position);
  Routine PlayMove(int step);
  void CreateSkipButton();
  void Leave();
  void LeaveRoomAndScene();
  void OnSkipReported(bool success, JsonView reply);

  Ref<TutorHandController> hand_;
  Ref<TutorialFocusBoxController> focusBox_;
  Ref<Node> skipButton_;
  std::vector<int> hasReadPopupList_;
  RoutineHandle currHandAni_;
  int currStep_ = 0;
  bool isOpen_ = false;
  // What the open step is about, and what was so when it opened.
  Ref<Card> unlockedCard_;
  int stepCardId_ = -1;
  Ref<Pawn> attacker_;
  // Told apart from an attacker that has died in its attack.
  bool hasAttacker_ = false;
  Ref<Creature> allowedTarget_;
  int openedInRound_ = 0;
  int swapsWhenOpened_ = 0;
  bool moveDone_ = false;
  // Where the active skill's gesture points.
  Vec3 gesturedAt_{0};
  bool isLeaving_ = false;
};

}  // namespace gemward
