/*
 * Lets the player pick targets from a dimmed battle. ShowPanel lifts the candidates over the shade
 * and takes the presses away from PlayerController, OnClick gathers the taps, and FinishTargeting
 * undoes it all and hands the picks to the callback. Cancel takes the same way out with no picks,
 * so a choice is answered once however it ends.
 */
#include "game/match/input/dim_selecting_panel.h"

#include "engine/assets/binder.h"
#include "engine/widgets/pointer.h"
#include "engine/widgets/text.h"
#include "game/board/creature.h"
#include "game/cards/card.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/input/dim_dimension_effect.h"
#include "game/match/input/player_controller.h"
#include "game/match/tutorial/tutorial_game_manager.h"
#include "game/ui/controls/overlay_canvas_btn_controller.h"
#include "game/ui/input/extended_input_module.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

using InputLayer = PlayerController::InputLayer;

constexpr float kButtonsSlideSeconds = 0.2f;
constexpr float kPreviewMoveSeconds = 0.3f;

template <class T>
Ref<T> ComponentOf(const Ref<Node>& node) {
  // A node may be gone by the time its highlight is changed, hence the null test.
  return node ? node->Get<T>() : nullptr;
}

}  // namespace

REGISTER_TYPE(DimSelectingPanel);

void DimSelectingPanel::Describe(Binder& binder) {
  FIELDS(dimDimensionEffect_, overlayButtons_, previewCardAnchorPos_, myHandAreaHighlight, prompt_);
}

void DimSelectingPanel::Start() {
  ExtendedInputModule::instance->onClick.Add(this, &DimSelectingPanel::OnClick);
}

bool DimSelectingPanel::takesTaps() const {
  return isSelectingTarget_ && dimDimensionEffect_->currState() == DimDimensionEffect::EffectState::Playing;
}

void DimSelectingPanel::ShowPanel(Choice choice) {
  // Closes a choice that is still open, whose callback then gets an empty list. This must come
  // before choice_ is replaced, or the old callback would be lost.
  Cancel();
  choice_ = std::move(choice);
  selectedTargetList_.clear();
  isSelectingTarget_ = true;
  overlayButtons_->FadeOut(kButtonsSlideSeconds);
  GameSceneMgr::instance->playerController->SetInputLayer(InputLayer::Panel);

  dimDimensionEffect_->StartEffect();
  for (const Ref<Node>& target : choice_.targets) dimDimensionEffect_->AddObjectToDimension(*target);
  for (const Ref<Node>& extra : choice_.extraNonTargets) {
    if (const auto card = extra->Get<Card>()) card->TempSetHighlightState(CardHighlightState::Selected);
    dimDimensionEffect_->AddObjectToDimension(*extra);
  }
  myHandAreaHighlight->SetActive(choice_.canChooseHand);
  // Added after the loop above, so it can be tapped but is not itself handed to the shade.
  if (choice_.canChooseHand) choice_.targets.push_back(myHandAreaHighlight);
  if (choice_.previewCard) ShowAside(*choice_.previewCard);
  ShowChosen();
}

void DimSelectingPanel::ShowAside(Card& card) {
  card.node().MoveTo(previewCardAnchorPos_->position(), kPreviewMoveSeconds);
  card.node().ScaleTo(previewCardAnchorPos_->localScale, kPreviewMoveSeconds);
  card.node().RotateTo(Vec3(0), kPreviewMoveSeconds);
  card.SetHighlightState(CardHighlightState::Shadow);
  dimDimensionEffect_->AddObjectToDimension(card.node());
}

void DimSelectingPanel::OnClick(const InputEventData& input) {
  if (!takesTaps() || Pointer::IsOverUi()) return;
  const Ref<Node> hit = input.rayHitObj;
  if (!hit) {
    if (selectedTargetList_.empty()) return Cancel();
    selectedTargetList_.pop_back();
  } else if (std::ranges::count(choice_.targets, hit) == 0 || !TutorialGameManager::PermitsChoice(*hit)) {
    return;
  } else if (std::erase(selectedTargetList_, hit) == 0) {
    // With a targetCount of 2, tapping A twice leaves nothing chosen, since the second tap erases
    // the first; A and then B finishes with both, in that order.
    selectedTargetList_.push_back(hit);
    if (std::ssize(selectedTargetList_) >= choice_.targetCount) return FinishTargeting(selectedTargetList_);
  }
  SoundManager::instance->PlaySFX("toggle");
  ShowChosen();
}

void DimSelectingPanel::ShowChosen() {
  using enum CreatureHighlightState;
  for (const Ref<Node>& target : choice_.targets) {
    const bool isChosen = std::ranges::count(selectedTargetList_, target) > 0;
    if (const auto creature = ComponentOf<Creature>(target)) {
      creature->TempSetHighlightState(isChosen ? Selected : CanBeSelected);
    }
  }
  prompt_->SetText(choice_.targetCount > 1 ? Translate("GameScene/ChooseTargets_Text",
                                                       selectedTargetList_.size(), choice_.targetCount)
                                           : Translate("GameScene/ChooseTarget_Text"));
}

void DimSelectingPanel::FinishTargeting(Nodes result) {
  // Makes Cancel do nothing on a closed panel, and lets the callback run at most once per
  // ShowPanel.
  if (!std::exchange(isSelectingTarget_, false)) return;
  // Taken out of choice_ so that the callback may open the panel again: ShowPanel replaces
  // choice_, and would destroy the very function that is running.
  const Choice choice = std::exchange(choice_, {});
  for (const Ref<Node>& target : choice.targets) {
    if (const auto creature = ComponentOf<Creature>(target)) creature->ResetTempSetHighlightState();
  }
  for (const Ref<Node>& extra : choice.extraNonTargets) {
    if (const auto card = ComponentOf<Card>(extra)) card->TempSetHighlightState(CardHighlightState::Shadow);
  }
  // Stops the moves that ShowAside began, which could still pull the card to the anchor after the
  // callback has sent it elsewhere.
  if (choice.previewCard) choice.previewCard->node().KillTweens();
  myHandAreaHighlight->SetActive(false);
  dimDimensionEffect_->StopEffect();
  overlayButtons_->FadeIn(kButtonsSlideSeconds);
  GameSceneMgr::instance->playerController->SetInputLayer(InputLayer::BattleGround);
  // Comes last: if the callback opens another choice, the fade and the input layer set for that
  // one must not be undone by the lines above.
  if (choice.finishCallback) choice.finishCallback(std::move(result));
}

}  // namespace gemward
