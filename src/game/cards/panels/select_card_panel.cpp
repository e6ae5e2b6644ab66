/*
 * Runs a choice of cards: OpenPanel fills the row and locks the battle, gestures move the row or
 * toggle cards, and Close lifts the lock and hands over the result. The active node marks a choice
 * as running, even while the player has its content hidden. The gesture handlers are added once
 * and stay added, so they check TakesGestures before they touch the row or the selection. A cancel
 * gives the callback an empty list, which confirming cannot produce.
 */
#include "game/cards/panels/select_card_panel.h"

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/scene/camera.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "game/cards/card.h"
#include "game/cards/panels/card_preview_controller.h"
#include "game/cards/panels/card_row.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/end_turn_button.h"
#include "game/match/input/player_controller.h"
#include "game/match/mana/mana_zone.h"
#include "game/ui/controls/overlay_canvas_btn_controller.h"
#include "game/ui/input/extended_input_module.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

using InputLayer = PlayerController::InputLayer;

void SetInputLayer(InputLayer layer) { GameSceneMgr::instance->playerController->SetInputLayer(layer); }

}  // namespace

REGISTER_TYPE(SelectCardPanel);

void SelectCardPanel::Describe(Binder& binder) {
  FIELDS(content_, showButton_, confirmButton_, row_, titleText_, selectCountText_, cardPreview_,
         cardSelectedIcon_, dragAreaHeightMin_, dragAreaHeightMax_);
  METHOD(ConfirmResult);
  METHOD(Cancel);
  METHOD(TempHidePanel);
}

void SelectCardPanel::Start() {
  ExtendedInputModule& input = *ExtendedInputModule::instance;
  input.onTap.Add(this, &SelectCardPanel::OnTap);
  input.onLongPress.Add(this, &SelectCardPanel::OnLongPress);
  input.onDragBegin.Add(this, &SelectCardPanel::OnDragBegin);
  input.onDrag.Add(this, &SelectCardPanel::OnDrag);
  input.onDragEnd.Add(this, &SelectCardPanel::OnDragEnd);
}

void SelectCardPanel::OpenPanel(const std::vector<CardDataPtr>& cardDataList, int selectCount, bool fadeInAni,
                                Callback callback) {
  // Both refusals return before the callback is stored, so it is not called, and a running choice
  // stays as it was.
  if (isSelecting()) return LogError("SelectCardPanel is in use");
  if (cardDataList.empty()) return LogError("Empty CardDataList");
  callback_ = std::move(callback);
  selectCount_ = selectCount;
  node().SetActive(true);
  titleText_->SetText(
      Translate(selectCount == 1 ? "GameScene/ChooseCard_Text" : "GameScene/ChooseCards_Text", selectCount));
  LockBattle(true);
  // Brings the content back if the last choice was closed while hidden, and sets the input layer.
  TempHidePanel(false);
  row_->SetupCardCellData(cardDataList);
  UpdateCardsHighlightState();
  StartRoutine(FadeInCoroutine(fadeInAni));
}

Routine SelectCardPanel::FadeInCoroutine(bool fadeInAni) {
  if (fadeInAni) co_await row_->FlyIn();
  // Input stays off until the frame is over, so a tap that opens the panel does not also pick a
  // card in that frame.
  co_await EndOfFrame();
  enableInput_ = true;
}

void SelectCardPanel::LockBattle(bool isLocked) {
  const GameSceneMgr& match = *GameSceneMgr::instance;
  match.manazone->collider->SetEnabled(!isLocked);
  // Unlocking does not bring the button back once the turn has ended.
  match.endTurnButton->SetInteractable(!isLocked && !match.turnEnded);
  if (const auto buttons = match.overlayCanvas->GetInChildren<OverlayCanvasBtnController>()) {
    isLocked ? buttons->FadeOut(0) : buttons->FadeIn(0);
  }
}

void SelectCardPanel::Cancel() { Close({}); }

void SelectCardPanel::CancelWithoutCallback() {
  // Dropped first, so that Close ends the choice without telling the caller.
  callback_ = nullptr;
  Cancel();
}

void SelectCardPanel::ConfirmResult() {
  if (selectedCard_.empty()) return;
  std::vector<CardDataPtr> result;
  result.reserve(selectedCard_.size());
  // The data is taken out before Close destroys the cards.
  for (const Ref<Card>& card : selectedCard_) result.push_back(card->myCardData);
  SoundManager::instance->PlaySFX("confirm");
  Close(std::move(result));
}

void SelectCardPanel::Close(std::vector<CardDataPtr> result) {
  if (!isSelecting()) return;
  cardPreview_->HideHandCardPreview();
  selectedCard_.clear();
  row_->SetupCardCellData({});
  enableInput_ = false;
  node().SetActive(false);
  LockBattle(false);
  SetInputLayer(InputLayer::BattleGround);
  // Comes last, when the panel is inactive and callback_ empty, so that the callback can open the
  // next choice at once.
  if (const Callback callback = std::exchange(callback_, nullptr)) callback(std::move(result));
}

// Hiding keeps the battle locked and the selection as it is, so the player can come back to the
// same choice.
void SelectCardPanel::TempHidePanel(bool hide) {
  cardPreview_->HideHandCardPreview();
  content_->SetActive(!hide);
  showButton_->SetActive(hide);
  SetInputLayer(hide ? InputLayer::PanelPreview : InputLayer::Panel);
}

bool SelectCardPanel::TakesGestures() const {
  return enableInput_ && content_->activeSelf() && !row_->isFocusing();
}

int SelectCardPanel::IndexUnder(const InputEventData& input) const {
  if (!input.rayHitObj) return -1;
  const auto found = std::ranges::find(row_->cards(), input.rayHitObj->Get<Card>());
  return found == row_->cards().end() ? -1 : static_cast<int>(found - row_->cards().begin());
}

void SelectCardPanel::OnTap(const InputEventData& input) {
  if (!TakesGestures()) return;
  cardPreview_->HideHandCardPreview();
  const int index = IndexUnder(input);
  // Only the middle card can be selected; a tap on another one brings it there first.
  if (index == row_->currIndex()) return SelectCard(row_->cards()[index]);
  if (index != -1) row_->FocusCardByIndex(index);
}

void SelectCardPanel::OnLongPress(const InputEventData& input) {
  if (!TakesGestures() || IndexUnder(input) != row_->currIndex()) return;
  cardPreview_->PanelShowCardPreview(row_->cards()[row_->currIndex()]->myCardData, 0);
}

void SelectCardPanel::OnDragBegin(const InputEventData& input) {
  dragPreWorldPoint_ = Camera::ScreenToWorld(input.currPos);
  if (TakesGestures()) cardPreview_->HideHandCardPreview();
}

void SelectCardPanel::OnDrag(const InputEventData& input) {
  const Vec3 point = Camera::ScreenToWorld(input.currPos);
  // The last point moves on even where the row is not dragged. If the pointer goes from x 1 to 3
  // outside the height range and then to 3.5 inside it, the row moves by 0.5, not 2.5.
  const float distance = point.x - std::exchange(dragPreWorldPoint_, point).x;
  if (TakesGestures() && point.y >= dragAreaHeightMin_ && point.y <= dragAreaHeightMax_) row_->Drag(distance);
}

void SelectCardPanel::OnDragEnd(const InputEventData& input) {
  if (TakesGestures()) row_->EndDrag();
}

void SelectCardPanel::SelectCard(const Ref<Card>& card) {
  SoundManager::instance->PlaySFX("toggle");
  // A second tap takes the card off again. Beyond the limit the oldest choice goes: with a limit
  // of 2 and A and B chosen, a tap on C leaves B and C.
  if (std::erase(selectedCard_, card) == 0) selectedCard_.push_back(card);
  if (std::ssize(selectedCard_) > selectCount_) selectedCard_.erase(selectedCard_.begin());
  UpdateCardsHighlightState();
}

void SelectCardPanel::UpdateCardsHighlightState() {
  selectCountText_->SetText(fmt::format("{}/{}", selectedCard_.size(), selectCount_));
  // One card is enough to confirm, even where more may be chosen.
  confirmButton_->interactable = !selectedCard_.empty();
  for (const Ref<Card>& card : row_->cards()) {
    const bool isSelected = std::ranges::count(selectedCard_, card) > 0;
    card->SetHighlightState(isSelected ? Card::HighlightState::Selected : Card::HighlightState::None);
    // Made only where there is none yet, so that repeated calls do not stack icons.
    if (isSelected && !card->extraObj) card->extraObj = Instantiate(cardSelectedIcon_, card->node());
    if (!isSelected && card->extraObj) card->extraObj->DestroyImmediate();
  }
}

}  // namespace gemward
