#pragma once

#include <functional>

#include "game/match/history/turn_data.h"

namespace gemward {

class Text;

// One turn of the history. Its latest main action is on top, and each is followed by its consequences.
class BattleHistoryTurnPanel : public Component {
 public:
  void Describe(Binder& binder) override;

  // Adds the rows that the turn has gained since the last call.
  void SetUpData(const TurnData& data);

  std::function<void(const TurnActionData&)> onActionItemClicked;

 private:
  void AddRow(const TurnActionData& action);

  Ref<Text> titleText_;
  Ref<Node> rows_;
  Template actionItemTemplate_;
  Template subActionItemTemplate_;
  int curMainIndex_ = 0;
  int subCount_ = 0;  // of the latest main action
};

}  // namespace gemward
