/*
 * Turns the recorded actions of one turn into labelled rows, adding only those not yet shown. The
 * two counters carry over between calls, so actions have to arrive in recorded order.
 */
#include "game/match/history/battle_history_turn_panel.h"

#include "engine/assets/binder.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "game/match/history/battle_history_turn_action_item.h"

namespace gemward {
namespace {

// "a" to "z", then "aa" and so on.
std::string Letters(int index) {
  constexpr int kLetterCount = 26;
  // The "- 1" is needed because no letter acts as a zero: 25 gives "z", 26 gives Letters(0) + 'a',
  // which is "aa", and 52 gives "ba".
  return (index < kLetterCount ? "" : Letters(index / kLetterCount - 1)) +
         static_cast<char>('a' + index % kLetterCount);
}

}  // namespace

REGISTER_TYPE(BattleHistoryTurnPanel);

void BattleHistoryTurnPanel::Describe(Binder& binder) {
  FIELDS(titleText_, rows_, actionItemTemplate_, subActionItemTemplate_);
}

void BattleHistoryTurnPanel::SetUpData(const TurnData& data) {
  titleText_->SetText(
      Translate(IsMine(data.side) ? "GameScene/BattleLog_YourTurn" : "GameScene/BattleLog_OpponentTurn",
                data.turnNumber));
  // Every action adds one child, so the child count is the index of the first action without a
  // row. This holds only while nothing else is put under `rows_`.
  for (size_t i = rows_->childCount(); i < data.turnActionDataList.size(); ++i)
    AddRow(data.turnActionDataList[i]);
}

void BattleHistoryTurnPanel::AddRow(const TurnActionData& action) {
  Node& row = Instantiate(action.isMainAction ? actionItemTemplate_ : subActionItemTemplate_, rows_);
  std::string label;
  if (action.isMainAction) {
    row.SetAsFirstSibling();
    label = std::to_string(++curMainIndex_);
    subCount_ = 0;
  } else {
    // After main action 2, "2a" and "2b" take places 1 and 2, below row 2 and above row 1. Before
    // any main action there is no row to skip, so "0a" takes place 0.
    row.SetSiblingIndex(subCount_ + (curMainIndex_ > 0 ? 1 : 0));
    label = std::to_string(curMainIndex_) + Letters(subCount_++);
  }
  row.Get<BattleHistoryTurnActionItem>()->SetContent(label, action);
  row.Get<Button>()->onClick.Add(this, [this, action] { onActionItemClicked(action); });
}

}  // namespace gemward
