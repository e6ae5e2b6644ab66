#pragma once

#include "engine/widgets/carousel.h"
#include "game/menus/story/story_data.h"

namespace gemward {

// The list of a region's open stages. It bends as it scrolls.
class StoryScrollView : public Carousel {
 public:
  void Describe(Binder& binder) override;

  // Shows the list's open stages, and brings the last of them into view. None shows an empty list.
  void UpdateData(const StoryStageData* list);

  // With the stage's id and the list that it is in.
  Event<const std::string&, const StoryStageData&> OnCellClicked;

 private:
  void FillCell(Node& cell, int index) override;
  void OnCellPlaced(Node& cell, float position) override;

  Ref<Node> noStoryText_;
  float bend_ = 0;  // how far a cell moves sideways on its way through the view
  const StoryStageData* list_ = nullptr;
  std::shared_ptr<const StorySpriteAtlas> atlas_;
  std::vector<StageData> stages_;
};

}  // namespace gemward
