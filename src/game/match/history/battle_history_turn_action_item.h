#pragma once

#include <map>

#include "game/match/history/turn_data.h"

namespace gemward {

class Image;
class Text;

// One row of the history.
class BattleHistoryTurnActionItem : public Component {
 public:
  void Describe(Binder& binder) override;

  void SetContent(const std::string& label, const TurnActionData& action);

 private:
  Ref<Image> ownerColorLine_;
  Ref<Image> actionTypeIcon_;
  Ref<Image> actionIcon_;
  Ref<Text> contentText_;
  PerSide<Color> ownerColors_;
  std::map<TurnActionIconType, Sprite> typeIcons_;
  // Rows are reused, and an icon that arrives for an earlier entry is dropped.
  CardDataPtr shownCard_;
};

}  // namespace gemward
