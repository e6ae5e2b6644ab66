/*
 * Walks a tutorial match through the steps of tutorialRoomData, which must be set before Init.
 * currStep_ is the place in the list, and isOpen_ tells whether that step still waits to be done.
 * While it is open, Update asks HasStepEnded each frame; FinishStep then stops the hand, shows a
 * popup if one is due, locks input and goes through NextStep to OpenNextStep. Opening a step sets
 * the room's flags and starts PlayMove for the computer or HandAnimation for the player. These
 * routines also fill in the card, attacker and target that HasStepEnded and the Permits functions
 * read.
 */
#include "game/match/tutorial/tutorial_game_manager.h"

#include "base/log.h"
#include "engine/assets/assets.h"
#include "engine/assets/binder.h"
#include "engine/core/app.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/canvas_group.h"
#include "game/ai/single_play_mode_manager.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/cards/card.h"
#include "game/cards/hand/hands_controller.h"
#include "game/data/profile/game_save_manager.h"
#include "game/match/dialogue/dialogue_panel_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/end_turn_button.h"
#include "game/match/hud/swap_card_panel.h"
#include "game/match/input/dim_selecting_panel.h"
#include "game/match/input/pawn_active_skill_button.h"
#include "game/match/input/player_controller.h"
#include "game/match/mana/mana_zone.h"
#include "game/match/play/play_rules.h"
#include "game/match/tutorial/tutor_hand_controller.h"
#include "game/match/tutorial/tutorial_focus_box_controller.h"
#include "game/match/tutorial/tutorial_popup_panel_controller.h"
#include "game/menus/story/story_manager.h"
#include "game/menus/tutorial/tutorial_step_manager.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/match/game_room_manager.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/online/platform/flurry_manager.h"
#include "game/skills/action_manager.h"
#include "game/skills/champions/champ_skill_button.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "game/ui/popups/back_button_manager.h"

namespace gemward {
namespace {

using Step = TutorialStep;
using Gesture = Step::Gesture;
using EndsOn = Step::EndsOn;
using Copy = Step::Copy;
using Aim = Step::Aim;
using Type = TutorHandController::FingerAnimType;
using InputLayer = PlayerController::InputLayer;

constexpr float kMoveDelaySeconds = 1.5f;
constexpr float kPassSeconds = 1.2f;
constexpr float kRegestureSeconds = 1.0f;
constexpr float kActiveButtonSettleSeconds = 0.3f;
// Counted from 0, so this is the third card of the swap panel.
constexpr int kSwappedSlot = 2;

GameSceneMgr& Match() { return *GameSceneMgr::instance; }
GameRoomManager& Room() { return *GameRoomManager::instance; }

// An empty wanted id accepts any card. The pointer is read at once, so it must not be null.
bool Is(const std::string& cardId, const char* wanted) { return *wanted == '\0' || cardId == wanted; }

// Gives null if no item passes. Among the ids a, b, a, a search for a gives index 0 with
// Copy::First and index 2 otherwise, since the second loop runs from the back.
template <class List, class Test>
typename List::value_type Pick(const List& list, Copy copy, Test test) {
  if (copy == Copy::First) {
    for (const auto& item : list)
      if (test(item)) return item;
  } else {
    for (auto item = list.rbegin(); item != list.rend(); ++item)
      if (test(*item)) return *item;
  }
  return nullptr;
}

Ref<Card> FindCard(Side side, const char* cardId, Copy copy) {
  return Pick(Match().hand(side).cards(), copy,
              [cardId](const Ref<Card>& card) { return card && Is(card->myCardData->cardId, cardId); });
}

Ref<Pawn> FindPawn(Side side, const char* cardId, Copy copy) {
  return Pick(Board::instance->GetPawns(side), copy,
              [&](const Ref<Pawn>& pawn) { return pawn && Is(pawn->GetId(), cardId); });
}

// One that can attack that target now: a pawn that has just rushed in may not attack a champion.
Ref<Pawn> FindAttacker(Side side, const char* cardId, Copy copy, const Ref<Creature>& target) {
  return Pick(Board::instance->GetPawns(side), copy, [&](const Ref<Pawn>& pawn) {
    return pawn && Is(pawn->GetId(), cardId) && pawn->GetCanAtk() && target &&
           std::ranges::count(Board::instance->GetAttackableTargets(*pawn), target) > 0;
  });
}

bool IsInHand(const Ref<Card>& card) {
  return card && card->isMine && Match().hand(Side::Mine).IsContainCard(card);
}

// Where a card is dropped to be played: onto the local row, this far to the left of the card.
Vec3 PlayPoint(const Card& card, float offset) {
  // The height comes from the place just past the last local pawn: with 3 pawns, index 3. A card
  // at x 5 with an offset of 2 is aimed at x 3, and z stays the card's own.
  const Vec3 from = card.node().position();
  const Board& board = *Board::instance;
  const float rowY = board.GetPawnPositionByIndexBeforePlace(board.GetPawnCount(Side::Mine), Side::Mine).y;
  return {from.x - offset, rowY, from.z};
}

}  // namespace

REGISTER_TYPE(TutorialGameManager);

// Undoes the block that Init puts on the back button; the flag is not this object's, so it would
// outlast the match.
void TutorialGameManager::OnDestroy() { *BackButtonManager::isBlocked = false; }

// An index outside the list gives a default step, so a routine can bind a reference without a
// check. Both scripts keep their steps in static vectors, so the reference stays good through the
// routine's waits.
const Step& TutorialGameManager::StepAt(int index) const {
  static const Step kNothing;
  const std::vector<Step>& steps = tutorialRoomData->steps();
  return index >= 0 && index < std::ssize(steps) ? steps[index] : kNothing;
}

const Step* TutorialGameManager::currentStep() const {
  const std::vector<Step>& steps = tutorialRoomData->steps();
  return currStep_ >= 0 && currStep_ < std::ssize(steps) ? &steps[currStep_] : nullptr;
}

// ---- The start

void TutorialGameManager::Init() {
  *BackButtonManager::isBlocked = true;
  GameSceneMgr& match = Match();
  hand_ = Instantiate<TutorHandController>(Assets::Get().builtIn().LoadTemplate("TutorHand"),
                                           match.overlayCanvas);
  if (match.swapCardPanel) match.swapCardPanel->isTimed = false;
  // Neither the history nor the way to concede belongs in a tutorial.
  if (const Ref<CanvasGroup> buttons = match.overlayButtonCanvas()) buttons->node().SetActive(false);
  // Step 0 is opened here and not by OpenNextStep. OnBeforeChampIntro ends it, and the intro stays
  // paused until step 1 opens, so a popup or dialogue of step 0 comes before the intro.
  currStep_ = 0;
  isOpen_ = true;
  Room().pauseStartChampIntro = true;
  Lock();
  isOpen_ = true;
  const StoryManager& story = *StoryManager::instance;
  if (IsDevelopBuild() || story.IsWonStory(story.currentStoryID, 1)) CreateSkipButton();
  FlurryManager::LogEvent(FlurryManager::KEY_ENTER_TUTORIAL,
                          {{"TutorialID", std::to_string(tutorialRoomData->tutorialID())}});
}

void TutorialGameManager::CreateSkipButton() {
  Node& button =
      Instantiate(Assets::Get().builtIn().LoadTemplate("TutorialSkipButton"), Match().overlayCanvas);
  skipButton_ = button;
  button.Get<Button>()->onClick.Add(this, [this] { Skip(); });
}

void TutorialGameManager::OnInitedBothChamp() {
  const PerSide<int> health = tutorialRoomData->startingHealth();
  for (const Side side : kSides) Match().champion(side).SetCurrentHp(health[side]);
}

void TutorialGameManager::OnBeforeChampIntro() {
  // HasStepEnded is always false for EndsOn::ChampIntro, so without this call the script would
  // stay at step 0. Once a later step is open, the call does nothing.
  if (currStep_ <= 0 && isOpen_) FinishStep(currStep_);
}

// ---- The loop of steps

void TutorialGameManager::Update() {
  if (!GameSceneMgr::instance) return;
  // Once the match is over nothing is asked for: the hand does not stay over the result.
  if (Match().HasEnded()) {
    currHandAni_.Stop();
    if (hand_ && hand_->isShown()) hand_->Hide();
    return;
  }
  // Closed while a popup, a dialogue or a delay stands between two steps, so that the same step is
  // not finished again.
  if (!isOpen_) return;
  if (const Step* step = currentStep(); step && HasStepEnded(*step)) FinishStep(currStep_);
}

// Reads the state of the match, so it can be asked every frame. The tests for a played card, an
// attack, a skill and a move also want IsIdle, so that the next step does not open while the
// action still plays out.
bool TutorialGameManager::HasStepEnded(const Step& step) const {
  const GameSceneMgr& match = Match();
  // The swap panel goes once the starting hands are in.
  const Ref<SwapCardPanel> panel = match.swapCardPanel;
  switch (step.endsOn) {
    case EndsOn::Never:
    case EndsOn::ChampIntro: return false;
    case EndsOn::SwapPanelOpen: return panel && panel->isChoosing();
    case EndsOn::CardSwapped: return panel && panel->swapCount() > swapsWhenOpened_ && panel->isChoosing();
    case EndsOn::HandsSettled:
      return match.myGameState != GameSceneMgr::GameState::None &&
             match.myGameState != GameSceneMgr::GameState::StartingGame;
    // Looks at whoever owns the turn, so one kind of step serves the player's turns and the
    // computer's.
    case EndsOn::TurnDrawn: return match.isStartDrawn[match.turnOwner()] && match.CanAct(match.turnOwner());
    // The unique id is used because another copy with the same card id may still be in hand. Until
    // HandAnimation has chosen the card, stepCardId_ is -1 and the step cannot end. A choice of
    // target must be over too.
    case EndsOn::CardPlayed:
      return stepCardId_ >= 0 && !match.hand(Side::Mine).GetCardInHandByUniqueId(stepCardId_) &&
             !match.playerController->dimSelectingPanel->isSelectingTarget() && match.IsIdle();
    // The round must pass the one that the step opened in: opened in round 3, it ends in round 4
    // or later, in a turn of either side.
    case EndsOn::TurnStarted:
      return match.roundNum > openedInRound_ && (match.myGameState == GameSceneMgr::GameState::MyTurn ||
                                                 match.myGameState == GameSceneMgr::GameState::EnemyTurn);
    // Done when the attacker is gone or can attack no more. Before one is chosen, hasAttacker_
    // keeps the empty attacker_ from passing for a dead one.
    case EndsOn::Attacked: return hasAttacker_ && (!attacker_ || !attacker_->GetCanAtk()) && match.IsIdle();
    case EndsOn::SkillUsed: return ChampSkillManager::instance->hasUsedSkill(Side::Mine) && match.IsIdle();
    case EndsOn::ActiveUsed:
      return hasAttacker_ && (!attacker_ || attacker_->evolveCounter() < 1) && match.IsIdle();
    case EndsOn::MoveDone: return moveDone_ && match.IsIdle();
  }
  return false;
}

// A step with a popup comes through here twice. The first pass closes the step, shows the popup
// and returns; closing the popup calls this again, and the second pass, finding the popup read,
// locks and moves on.
void TutorialGameManager::FinishStep(int stepId) {
  if (stepId != currStep_) return;
  isOpen_ = false;
  FlurryManager::LogEvent(FlurryManager::KEY_TUTORIAL_STEP,
                          {{"TutorialID", std::string(GetTutorialType())}, {"Step", std::to_string(stepId)}});
  currHandAni_.Stop();
  if (hand_) hand_->Hide();
  onStepFinished();
  if (ShouldShowPopup(stepId)) {
    // The room's flags stay as the step set them until Lock runs in the second pass, so here the
    // input layer is what keeps the board from responding.
    Match().playerController->SetInputLayer(InputLayer::Panel);
    Match().playerController->ForceUndragSelectedHandCard();
    return ShowPopup(stepId);
  }
  LogDebug("[TutorialGameManager] FinishStep({})", stepId);
  Lock();
  NextStep(stepId);
}

// Popups are filed one number below the step they follow, dialogues under the step's own number:
// after step 5 come the popup with key 4 and then the dialogue with key 5.
bool TutorialGameManager::ShouldShowPopup(int stepID) const {
  return tutorialRoomData->dictTutorPopupData.contains(stepID - 1) &&
         std::ranges::count(hasReadPopupList_, stepID) == 0;
}

void TutorialGameManager::ShowPopup(int stepID) {
  const TutorPopupData popup = tutorialRoomData->dictTutorPopupData.at(stepID - 1);
  // Noted at once, so that the call from OnClosePopupMenu finds it read; otherwise the same popup
  // would come back each time it was closed.
  hasReadPopupList_.push_back(stepID);
  DelayFunction(popup.delay, [popup] {
    const auto panel = Instantiate<TutorialPopupPanelController>(
        Assets::Get().builtIn().LoadTemplate("TutorialPopup"), Match().overlayCanvas);
    panel->ShowContent(popup.titleKey, popup.content);
  });
}

void TutorialGameManager::OnClosePopupMenu() {
  const Ref<SwapCardPanel> swapPanel = Match().swapCardPanel;
  // A popup can close while the swap panel is still up, and that panel needs the Panel layer, not
  // the board's.
  const bool isSwapping = swapPanel && swapPanel->node().activeInHierarchy();
  Match().playerController->SetInputLayer(isSwapping ? InputLayer::Panel : InputLayer::BattleGround);
  FinishStep(currStep_);
}

void TutorialGameManager::NextStep(int stepId) {
  if (ShouldShowDialogue(stepId)) return ShowDialoguePanel(stepId);
  OpenNextStep();
}

void TutorialGameManager::ShowDialoguePanel(int stepId) {
  const DialogueData dialogue = tutorialRoomData->dictDialogueData.at(stepId);
  DelayFunction(dialogue.delay, [this, dialogue] {
    DialoguePanelController::Show(dialogue, WhileAlive(this, [this] { OnDialogueClose(); }), false);
  });
}

void TutorialGameManager::OnDialogueClose() { OpenNextStep(); }

void TutorialGameManager::DelayFunction(float delay, Action action) {
  if (!action) return;
  if (delay <= 0) return action();
  After(delay, std::move(action));
}

// Nothing responds until the next step opens what it asks for.
void TutorialGameManager::Lock() {
  SetFlags(Step::kNothing);
  // What the last step's routine filled in is cleared together, for a leftover would count in the
  // next step: an old moveDone_ could end a computer's move before it was made, and an old
  // unlockedCard_ could still be dragged.
  unlockedCard_ = nullptr;
  stepCardId_ = -1;
  attacker_ = nullptr;
  hasAttacker_ = false;
  allowedTarget_ = nullptr;
  forceSummonPawnIndex = -1;
  moveDone_ = false;
  if (focusBox_) focusBox_->Hide();
  if (!GameSceneMgr::instance || !Match().swapCardPanel) return;
  SwapCardPanel& panel = *Match().swapCardPanel;
  panel.canDrag = false;
  panel.SetCanConfirm(false);
}

// Each bit that a step leaves out closes its flag. The champion's skill is closed here for every
// step, and HandAnimation opens it after the gesture's wait; emotes are never opened here.
void TutorialGameManager::SetFlags(unsigned opens) {
  GameRoomManager& room = Room();
  room.allowPlayerEndTurn = opens & Step::kEndTurn;
  room.allowPlayerUseChampSkill = false;
  room.allowPlayerDragCard = opens & Step::kDragCard;
  room.allowPlayerAddMana = opens & Step::kAddMana;
  room.allowPlayerUseCard = opens & Step::kUseCard;
  room.allowPlayerEvolveMinion = opens & Step::kEvolveMinion;
  room.allowPlayerSummonMinion = opens & Step::kSummonMinion;
  room.allowPlayerUseMagicCard = opens & Step::kUseMagicCard;
  room.allowPlayerMinionAttack = opens & Step::kMinionAttack;
  room.allowPlayerUseMinionActive = opens & Step::kUseMinionActive;
  room.allowPlayerEmote = false;
}

void TutorialGameManager::OpenNextStep() {
  ++currStep_;
  LogDebug("[{}] NextStep: {}", GetTutorialType(), currStep_);
  const Step* step = currentStep();
  // Past the last step all stays locked and isOpen_ stays false, so Update asks for nothing more.
  if (!step) return;
  GameSceneMgr& match = Match();
  openedInRound_ = match.roundNum;
  swapsWhenOpened_ = match.swapCardPanel ? match.swapCardPanel->swapCount() : 0;
  isOpen_ = true;
  if (currStep_ == 1) Room().pauseStartChampIntro = false;
  SetFlags(step->opens);
  if (step->opens & Step::kEndTurn) {
    match.endTurnButton->SetInteractable(match.IsMyTurn());
    match.endTurnButton->SetHighLight(match.IsMyTurn());
  }
  // With a move set, this returns before the hand is started, so a step has one or the other. The
  // number is captured by value, so that PlayMove can tell if the step has changed during the
  // delay.
  if (step->move != Step::Move::None)
    return DelayFunction(kMoveDelaySeconds, [this, at = currStep_] { StartRoutine(PlayMove(at)); });
  if (step->gesture != Gesture::None) BeginHandAnimation(currStep_);
}

void TutorialGameManager::BeginHandAnimation(int step) { currHandAni_ = StartRoutine(HandAnimation(step)); }

// ---- The computer's moves

// A move waits for the match to come to rest, so that it is never refused for being early.
Routine TutorialGameManager::PlayMove(int step) {
  SinglePlayModeManager& host = *SinglePlayModeManager::instance;
  // Wakes on a change of step as well, so that an outdated move ends here and is not played in a
  // later step.
  co_await Until([&host, this, step] { return currStep_ != step || host.CanAct(); });
  if (currStep_ != step) co_return;
  const Step& move = StepAt(step);
  switch (move.move) {
    case Step::Move::None: break;
    case Step::Move::Mana:
      host.PutHandCardIntoManaBar(FindCard(Side::Enemy, move.cardId, Copy::First));
      break;
    case Step::Move::Summon: {
      const auto usable = host.GetUsableCard(SinglePlayModeManager::HandsCardType::Minion);
      const Ref<Card> card = Pick(usable, Copy::First, [&move](const Ref<Card>& card) {
        return Is(card->myCardData->cardId, move.cardId);
      });
      if (card) host.SummonPawnByCard(card, 0, {});
      break;
    }
    case Step::Move::Attack: {
      // The target is settled first, because FindAttacker only takes a pawn that can attack it
      // now.
      Ref<Creature> target;
      if (move.aim == Aim::MyChampion) target = Ref<Creature>(Match().champion(Side::Mine));
      if (move.aim == Aim::MyPawn) target = FindPawn(Side::Mine, move.targetId, move.targetCopy);
      const Ref<Pawn> attacker = FindAttacker(Side::Enemy, move.cardId, move.copy, target);
      if (attacker) host.CreatureAttack(attacker, target);
      break;
    }
    case Step::Move::EndTurn: host.OpponentEndTurn(); break;
  }
  // Whatever the move set off has been queued by the next frame.
  co_await NextFrame();
  // Set even if no card or attacker was found, so that the script goes on. Without the frame's
  // wait, IsIdle could still be true from before the move and end the step too soon.
  moveDone_ = true;
}

// ---- The pointing hand

Routine TutorialGameManager::HandAnimation(int step) {
  const Step& at = StepAt(step);
  GameSceneMgr& match = Match();
  const auto isCurrent = [this, step] { return currStep_ == step && isOpen_; };
  switch (at.gesture) {
    case Gesture::None: co_return;
    case Gesture::Swap: co_return co_await SwapGesture(step);
    case Gesture::Confirm: {
      SwapCardPanel& panel = *match.swapCardPanel;
      panel.SetCanConfirm(true);
      hand_->MoveHandToUIPosition(panel.confirmButton(), Type::Click);
      co_await Until([&panel, isCurrent] { return !isCurrent() || !panel.isChoosing(); });
      hand_->Hide();
      co_return;
    }
    case Gesture::EndTurn:
      co_await Seconds(at.wait);
      co_return hand_->MoveHandToUIPosition(match.endTurnButton->node(), Type::Click);
    case Gesture::ChampionSkill: {
      co_await Seconds(at.wait);
      Room().allowPlayerUseChampSkill = true;
      ChampSkillManager::instance->CheckCanUseChampionSkill();
      const ChampSkill& skill = ChampSkillManager::instance->skill(Side::Mine);
      co_return hand_->MoveHandToWorldPosition(skill.champSkillButton->node().position(), Type::Click);
    }
    case Gesture::Attack: {
      co_await Seconds(at.wait);
      if (!at.cardId[0]) co_await Until([] { return ActionManager::instance->isQueueEmpty(); });
      if (at.aim == Aim::EnemyChampion) allowedTarget_ = Ref<Creature>(match.champion(Side::Enemy));
      if (at.aim == Aim::FirstEnemyPawn) allowedTarget_ = FindPawn(Side::Enemy, "", Copy::First);
      // Needs allowedTarget_ to be set already. The script must ask for an attack that can be made
      // at this moment, since hasAttacker_ is what lets the step end.
      attacker_ = FindAttacker(Side::Mine, at.cardId, at.copy, allowedTarget_);
      hasAttacker_ = static_cast<bool>(attacker_);
      if (!attacker_ || !allowedTarget_) co_return;
      hand_->MoveHandBetweenTwoWorldPositions(attacker_->node().position(), allowedTarget_->node().position(),
                                              kPassSeconds);
      co_return;
    }
    case Gesture::Active: {
      co_await Seconds(at.wait);
      attacker_ = FindPawn(Side::Mine, at.cardId, at.copy);
      hasAttacker_ = static_cast<bool>(attacker_);
      if (!attacker_) co_return;
      co_return co_await ActiveGesture(step, attacker_);
    }
    case Gesture::Mana:
    case Gesture::Summon:
    case Gesture::Evolve: break;
  }

  // The card gestures: the card is found, and after the wait it alone can be dragged.
  const Ref<Card> card = FindCard(Side::Mine, at.cardId, at.copy);
  if (!card) co_return;
  // Noted before the wait, while the card itself is unlocked after it, and only if the step is
  // still open and the card still in hand.
  stepCardId_ = card->cardUniqueId();
  co_await Seconds(at.wait);
  if (!isCurrent() || !IsInHand(card)) co_return;
  unlockedCard_ = card;
  if (at.gesture == Gesture::Mana) co_return co_await ManaGesture(step, card);
  if (at.gesture == Gesture::Summon) co_return co_await SummonGesture(step, card);
  co_await EvolveGesture(step, card);
}

Routine TutorialGameManager::SwapGesture(int step) {
  SwapCardPanel& panel = *Match().swapCardPanel;
  const char* cardId = StepAt(step).cardId;
  panel.canDrag = true;
  panel.draggableSlot = kSwappedSlot;
  const auto thirdCard = [&panel]() -> Ref<Card> {
    return std::ssize(panel.cloneCards()) > kSwappedSlot ? panel.cloneCards()[kSwappedSlot] : nullptr;
  };
  // The slot is read again every frame, because a swap changes the card in it. Once it no longer
  // holds the step's card, the hand has nothing more to show and the routine ends; the step itself
  // ends through HasStepEnded.
  while (currStep_ == step && isOpen_) {
    const Ref<Card> card = thirdCard();
    if (!card || card->myCardData->cardId != cardId) {
      hand_->Hide();
      co_return;
    }
    if (panel.isDragging()) {
      hand_->Hide();
    } else if (!hand_->isMoving()) {
      hand_->MoveHandBetweenTwoWorldPositions(card->node().position(), panel.replaceIcon().position(),
                                              kPassSeconds);
    }
    co_await NextFrame();
  }
}

// Press the card, and once it is held, drag it to the mana zone.
Routine TutorialGameManager::ManaGesture(int step, Ref<Card> card) {
  while (currStep_ == step && isOpen_ && IsInHand(card)) {
    if (!card->isSelectedInHand) {
      if (!hand_->isShown() || hand_->isMoving() || hand_->currAniType() != Type::Press)
        hand_->MoveHandToWorldPosition(card->node().position(), Type::Press);
    } else if (!card->isCardFollowingTouch && !hand_->isMoving()) {
      hand_->MoveHandBetweenTwoWorldPositions(card->node().position(), Match().manazone->node().position(),
                                              kPassSeconds);
    }
    co_await NextFrame();
  }
}

Routine TutorialGameManager::SummonGesture(int step, Ref<Card> card) {
  const float offset = StepAt(step).offset;
  while (currStep_ == step && isOpen_ && IsInHand(card)) {
    // Dragging hides the hand, and a pass is started only when the hand is hidden, so a card that
    // is let go and stays in hand brings the gesture back.
    if (card->isCardFollowingTouch) {
      hand_->Hide();
    } else if (!hand_->isShown()) {
      hand_->MoveHandBetweenTwoWorldPositions(card->node().position(), PlayPoint(*card, offset),
                                              kPassSeconds);
    }
    co_await NextFrame();
  }
}

// Dragging the card opens the choice of a pawn, and then the hand points at the one to evolve.
Routine TutorialGameManager::EvolveGesture(int step, Ref<Card> card) {
  const Step& at = StepAt(step);
  const Ref<DimSelectingPanel> choice = Match().playerController->dimSelectingPanel;
  while (currStep_ == step && isOpen_ && IsInHand(card)) {
    const Ref<Pawn> target = FindPawn(Side::Mine, at.targetId, at.targetCopy);
    if (!target) co_return;
    if (choice->isSelectingTarget()) {
      // Set only once the choice is open; from then on PermitsChoice accepts just this pawn.
      allowedTarget_ = target;
      if (!hand_->isShown() || hand_->currAniType() != Type::Click)
        hand_->MoveHandToWorldPosition(target->node().position(), Type::Click);
    } else if (!hand_->isMoving()) {
      hand_->MoveHandBetweenTwoWorldPositions(card->node().position(), PlayPoint(*card, 0), kPassSeconds);
    }
    co_await NextFrame();
  }
}

// A change of gesture waits a moment with the hand out of sight.
Routine TutorialGameManager::Regesture(TutorHandController::FingerAnimType type, Vec3 position) {
  // The skill's button and the pawn it is aimed at both take Click, so only the position tells
  // that the hand must move on. An unchanged gesture returns at once and is not started anew every
  // frame.
  if (hand_->isShown() && hand_->currAniType() == type && gesturedAt_ == position) co_return;
  hand_->Hide();
  gesturedAt_ = position;
  co_await Seconds(kRegestureSeconds);
  hand_->MoveHandToWorldPosition(position, type);
}

// Hold the pawn, tap its skill's button, then the pawn that the skill is aimed at.
Routine TutorialGameManager::ActiveGesture(int step, Ref<Pawn> pawn) {
  const Step& at = StepAt(step);
  const Ref<DimSelectingPanel> choice = Match().playerController->dimSelectingPanel;
  const Ref<PawnActiveSkillButton> button = Match().playerController->activeSkillButton();
  while (currStep_ == step && isOpen_ && pawn && pawn->evolveCounter() >= 1) {
    if (choice->isSelectingTarget()) {
      if (at.aim == Aim::FirstEnemyPawn) allowedTarget_ = FindPawn(Side::Enemy, "", Copy::First);
      if (allowedTarget_) co_await Regesture(Type::Click, allowedTarget_->node().position());
    } else if (button && button->isShowingButton()) {
      co_await Seconds(kActiveButtonSettleSeconds);
      co_await Regesture(Type::Click, button->node().position());
    } else {
      co_await Regesture(Type::Hold, pawn->node().position());
    }
    co_await NextFrame();
  }
}

// ---- What the player may touch

bool TutorialGameManager::PermitsDrag(const Card& card) {
  // The computer's cards are not held back. For the player the very same card object must match,
  // so a second copy with the same id stays locked.
  return !instance || !card.isMine || (instance->unlockedCard_ && instance->unlockedCard_.get() == &card);
}

bool TutorialGameManager::PermitsAttacker(const Pawn& pawn) {
  return !instance || !pawn.isMine || (instance->attacker_ && instance->attacker_.get() == &pawn);
}

bool TutorialGameManager::PermitsTarget(const Creature& target) {
  return !instance || (instance->allowedTarget_ && instance->allowedTarget_.get() == &target);
}

bool TutorialGameManager::PermitsChoice(const Node& target) {
  // With no target set this accepts all, where PermitsTarget refuses all. The summon gesture sets
  // none, so a choice opened during it stays free.
  return !instance || !instance->allowedTarget_ || &instance->allowedTarget_->node() == &target;
}

int TutorialGameManager::ForcedSummonSlot() { return instance ? instance->forceSummonPawnIndex : -1; }

// ---- The end

// Only a win moves the tutorial on; after anything else the same match is offered again.
void TutorialGameManager::OnResultEffectPlayed() {
  // The profile must still stand at stateBefore. In a replay it stands elsewhere, and saving
  // stateAfter could set the player's progress back.
  const int before = tutorialRoomData->stateBefore();
  const bool isWon = Match().finalResult == GameSceneMgr::EndGameState::Win;
  if (!isWon || GameSaveManager::instance->playerProfile.tutorialState != before) return Leave();
  TutorialStepManager::instance->SaveTutorialStateToGS(tutorialRoomData->stateAfter(),
                                                       WhileAlive(this, [this] { Leave(); }));
}

void TutorialGameManager::Leave() {
  // The first call sets the flag and goes on, and later ones return, so the scene is left once.
  if (std::exchange(isLeaving_, true)) return;
  Match().LeaveGameScene();
}

void TutorialGameManager::Skip() {
  const StoryManager& story = *StoryManager::instance;
  // A replay has nothing to earn and leaves without a report. Otherwise the story is reported as
  // won, and OnSkipReported goes on from the answer.
  if (GameSaveManager::instance->playerProfile.tutorialState != tutorialRoomData->stateBefore()) {
    return LeaveRoomAndScene();
  }
  GameSparksManager::instance->UpdatePlayerAfterStory(story.currentStoryID, story.currentStoryLevel, true, 0,
                                                      {this, &TutorialGameManager::OnSkipReported});
}

void TutorialGameManager::OnSkipReported(bool success, JsonView) {
  if (!success) return LeaveRoomAndScene();
  StoryManager::instance->ClearCurrentStory();
  TutorialStepManager::instance->SaveTutorialStateToGS(tutorialRoomData->stateAfter(),
                                                       WhileAlive(this, [this] { LeaveRoomAndScene(); }));
}

void TutorialGameManager::LeaveRoomAndScene() {
  // A skip breaks off a match that may still be running, so the room is left before the scene;
  // OnResultEffectPlayed uses Leave alone.
  GameTurnMgr::instance->LeaveRoom(true);
  Leave();
}

}  // namespace gemward
