#pragma once

#include "engine/scene/component.h"
#include "game/menus/story/story_data.h"

namespace gemward {

class Text;
class Toggle;

// Shows a level's name and cost. In the chapter panel it is also the toggle that chooses the level.
class StoryDifficulty : public Component {
 public:
  void Describe(Binder& binder) override;

  // A closed level shows only its name, greyed, and its toggle cannot be clicked. The "new" label shows only
  // on an open level.
  void Show(const StageData::LevelData& level, bool isOpen, bool isNew);

  Ref<Toggle> difToggle;
  Color openColor = kWhite;
  Color closedColor;

 private:
  Ref<Text> difText_;
  Ref<Node> difCost_;
  Ref<Text> difCostValueText_;
  Ref<Node> newText_;
  Ref<Node> lockImage_;
};

}  // namespace gemward
