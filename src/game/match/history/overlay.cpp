/*
 * Runs the overlay over the recorded turns and the graveyards: opening and closing, tabs, lists
 * and the card preview. The lists are filled only while the overlay is open and their tab is
 * current, so records made meanwhile only touch the data, and opening or switching tabs catches
 * up. Clicks on rows of either list end in the same preview.
 */
#include "engine/assets/binder.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/scroll_view.h"
#include "game/cards/panels/card_preview_gui.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/history/battle_graveyard_panel.h"
#include "game/match/history/battle_history_turn_panel.h"
#include "game/match/hud/battle_infomation_canvas.h"
#include "game/match/player_info.h"
#include "game/ui/controls/tag_list_controller.h"

namespace gemward {
namespace {

constexpr float kSlideSeconds = 0.3f;
constexpr float kPreviewFadeSeconds = 0.5f;

}  // namespace

REGISTER_TYPE(BattleInfomationCanvas);

void BattleInfomationCanvas::Describe(Binder& binder) {
  FIELDS(canvas_, leftPanel_, openX_, closedX_, tabs_, historyScrollRect_, graveyardScrollRect_);
  FIELDS(turnHistoryElementTemplate_, graveyardPanels_, cardPreviewGUI_, previewGroup_);
  METHOD(OpenUI);
  METHOD(CloseUI);
}

void BattleInfomationCanvas::Start() {
  GameSceneMgr::instance->onGameEnded.Add(this, &BattleInfomationCanvas::CloseUI);
  const auto opens = [this](TabContent tab) {
    return TagListController::TagContent{.OnSwitch = [this, tab](bool isOn) {
      // Ignoring the current tab avoids rebuilding the lists and hiding the preview when the tab
      // shown is switched on again.
      if (isOn && tab != currTab_) OnTabClicked(tab);
    }};
  };
  tabs_->Setup({opens(TabContent::History), opens(TabContent::Graveyard)}, true);
  for (const Side side : kSides) {
    graveyardPanels_[side]->onItemClicked = [this, side](CardDataPtr card) {
      // A graveyard card is wrapped as an action so that it can use the history's preview, with
      // `insightVal` left at 0.
      ShowPreview({.side = side, .cardData = std::move(card)});
    };
  }
}

void BattleInfomationCanvas::OpenUI() {
  // A second call does nothing, so the back button listener is added once per opening. The flag
  // must also be set before `OnTabClicked`, since both list updates return early while it is
  // false.
  if (std::exchange(isOpen_, true)) return;
  canvas_->node().SetActive(true);
  tabs_->SwitchOn(static_cast<int>(TabContent::History), true);
  // Called directly because the tab callback skips a tab that is already current, as History is at
  // the first opening.
  OnTabClicked(TabContent::History);
  Slide(1, openX_);
  BackButtonManager::AddListenerToInstance(this);
}

void BattleInfomationCanvas::CloseUI() {
  if (!std::exchange(isOpen_, false)) return;
  // The canvas is switched off only when the slide has completed, or the closing motion would not
  // be seen.
  Slide(0, closedX_).OnComplete(this, [this] { canvas_->node().SetActive(false); });
  BackButtonManager::RemoveListenerToInstance(this);
}

Tween BattleInfomationCanvas::Slide(float alpha, float x) {
  // Opening during a closing slide, or the reverse, would otherwise leave two tweens driving the
  // same alpha and position.
  slide_.Kill();
  return slide_ = Sequence(this)
                      .Append(canvas_->FadeTo(alpha, kSlideSeconds))
                      .Join(leftPanel_->AnchoredMoveTo({x, leftPanel_->anchoredPosition.y}, kSlideSeconds));
}

void BattleInfomationCanvas::OnTabClicked(TabContent tab) {
  // Has to come before the two updates, which read it to decide whether their list is on show;
  // just one of them does any work.
  currTab_ = tab;
  historyScrollRect_->node().SetActive(tab == TabContent::History);
  graveyardScrollRect_->node().SetActive(tab == TabContent::Graveyard);
  cardPreviewGUI_->HideCardPreview();
  UpdateDisplayContent();
  for (const Side side : kSides) UpdateGraveyard(side);
  (tab == TabContent::History ? historyScrollRect_ : graveyardScrollRect_)->ScrollToStart();
}

void BattleInfomationCanvas::UpdateDisplayContent() {
  if (!isOpen_ || currTab_ != TabContent::History) return;
  while (turnPanelList_.size() < turns_.size()) {
    const auto panel =
        Instantiate<BattleHistoryTurnPanel>(turnHistoryElementTemplate_, historyScrollRect_->content);
    // The newest turn goes on top, while the list keeps the order of `turns_`: turns 1, 2, 3 are
    // shown as 3, 2, 1, yet `turnPanelList_[0]` still belongs to turn 1.
    panel->node().SetAsFirstSibling();
    panel->onActionItemClicked = [this](const TurnActionData& action) { ShowPreview(action); };
    turnPanelList_.push_back(panel);
  }
  for (size_t i = 0; i < turns_.size(); ++i) turnPanelList_[i]->SetUpData(turns_[i]);
}

void BattleInfomationCanvas::UpdateGraveyard(Side side) {
  if (!isOpen_ || currTab_ != TabContent::Graveyard) return;
  graveyardPanels_[side]->UpdateContent(GameSceneMgr::instance->info(side).GetGraveyardIdList());
}

void BattleInfomationCanvas::ClearLog() {
  turns_.clear();
  mainIconType_ = TurnActionIconType::None;
  // Panels and turns are paired by index, so both lists are emptied together; a leftover panel
  // would be given the data of a new turn.
  for (const auto& panel : std::exchange(turnPanelList_, {})) panel->node().Destroy();
}

void BattleInfomationCanvas::ShowPreview(const TurnActionData& action) {
  if (action.cardData) {
    cardPreviewGUI_->ShowCardPreview(action.cardData, true, IsMine(action.side), action.insightVal, true);
  } else if (action.champData) {
    cardPreviewGUI_->ShowChampSkillPreview(*action.champData, IsMine(action.side));
  } else {
    // An entry with neither card nor champion leaves the preview as it is.
    return;
  }
  // A fade still running from the last click would work against the reset to 0 and the new fade.
  Tween::KillAll(previewGroup_);
  previewGroup_->alpha = 0;
  previewGroup_->FadeTo(1, kPreviewFadeSeconds);
}

}  // namespace gemward
