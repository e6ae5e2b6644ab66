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

  // A closed level shows only its name.
  void Show(const StageData::LevelData& level, bool isOpen, bool isNew);

  Ref<Toggle> difToggle;

 private:
  Ref<Text> difText_;
  Ref<Node> difCost_;
  Ref<Text> difCostValueText_;
  Ref<Node> newText_;
  Ref<Node> lockImage_;
};

}  // namespace gemward
